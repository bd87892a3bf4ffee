/*
 * Keeps one player on show for the selected assets and brings the toolbar, timecode window, full
 * screen and annotation state along with it. The strip holds the selection: its change
 * notification leads to followSelection, which reads the strip's items and passes their assets to
 * changePlayer, where the dependent parts are updated. The m_isCurrent flag gates that path and
 * also selectedPlayer, so the playing and editing queries built on it answer no while another view
 * is current. Keys from the players and from the strip meet in escapePressed, which deals with
 * full screen before leaving the view.
 */
#include "app/players/DXPlayViewController.h"

#include "app/Utils/Commands.h"
#include "app/browser/search/AssetPresentation.h"
#include "app/browser/search/ContentActions.h"
#include "app/browser/search/DXSearchResult.h"
#include "app/browser/views/DXThumbnailViewController.h"
#include "app/browser/views/ViewHooks.h"
#include "app/players/AnnotationPane.h"
#include "app/players/DXTimeCodeWindow.h"
#include "app/players/FullScreen.h"
#include "app/players/PlayerAnnotations.h"
#include "app/players/PlayerKeyMap.h"
#include "app/players/PlayerToolbar.h"
#include "app/players/core/DXAudioPlayViewController.h"
#include "app/players/core/DXImagePlayViewController.h"
#include "app/players/core/DXInfoPlayViewController.h"
#include "app/players/core/DXThinSlider.h"
#include "app/players/core/DXVideoPlayViewController.h"
#include "app/players/core/DXWaveFormView.h"
#include "app/players/core/PlayerArea.h"
#include "catalog-client/AssetWorkflows.h"
#include "catalog-client/core/DXAsset.h"
#include "controls/DXMultiThumbnailView.h"
#include "controls/DXSlateRokButton.h"
#include "platform/Texts.h"

using client::AssetList;

namespace {

constexpr int kStripHeight = 132;
constexpr int kDragPictureHeight = 300;
constexpr QColor kVideoOverlayColor(12, 93, 202, 190);
constexpr QColor kAudioOverlayColor(176, 104, 16, 220);

/// How the asset's preview job stands; no words when it has none. Waits for the engine.
DXVideoPlayViewController::MissingPreview checkMakingPreview(const client::AssetPtr& asset)
{
    const QList<client::DXWorkflowItem> jobs = client::AssetWorkflows(asset).loadWorkflowItems();
    // The first job with the preview workflow's ID decides; later ones in the list are not looked
    // at.
    const auto job = std::ranges::find(jobs, kPreviewWorkflowID, &client::DXWorkflowItem::workflowID);
    if (job == jobs.end())
        return {};
    switch (job->jobStatus) {
    case JobStatus::Waiting:
        return {.reason = LocalizedString("play.video.preview.ready"), .isUnderWay = true};
    case JobStatus::Working:
        return {.reason = LocalizedString("play.video.preview.making"), .isUnderWay = true};
    case JobStatus::Failed:
        return {.reason = LocalizedString("play.video.cant.make.preview")};
    // The preview exists, so the words speak of loading, and isMade sets this case apart from a
    // failed job, which has a reason but no flag.
    case JobStatus::Done:
        return {.reason = LocalizedString("play.cant.load.video"), .isMade = true};
    }
    // Reached by a status outside the four cases: there is a reason to show, but neither flag is
    // set.
    return {.reason = LocalizedString("play.cant.load.video")};
}

/// Shift is read anew for every drag.
std::unique_ptr<QMimeData> dragDataOf(const AssetList& assets)
{
    return views::dragData(assets, QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier));
}

} // namespace

// Members are initialised in the order of their declaration, and m_fullScreen relies on it:
// videoPlayViewController() reads m_players, which must exist by then. The strip's hook asks
// whether the strip should go on with a key, hence the negation: a key handled here answers false.
DXPlayViewController::DXPlayViewController()
    : m_players(new PlayerArea), m_strip(new DXThumbnailViewController(
                                     {.shouldKeyPress = [this](QKeyEvent* key) { return !stripKeyPressed(*key); }})),
      m_timeCodeWindow(new DXTimeCodeWindow(this)), m_fullScreen(new FullScreen(videoPlayViewController().playerView()))
{
    m_videoAnnotations = equip(videoPlayViewController(), kVideoOverlayColor);
    m_audioAnnotations = equip(audioPlayViewController(), kAudioOverlayColor);
    equipVideoPlayer();
    equipSurfaces();
    connect(&audioPlayViewController().waveformView(), &DXWaveFormView::selectionDragged,
            &audioPlayViewController().timeSlider(), &DXThinSlider::setMarkRange);

    // Must exist before changePlayer runs below, since that sets the toolbar's title and refreshes
    // it without a null check.
    m_toolbar = new PlayerToolbar(*this);
    m_strip->setStrip(true);
    m_strip->setFixedHeight(kStripHeight);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins({});
    column->setSpacing(0);
    column->addWidget(m_players, 1);
    column->addWidget(m_toolbar);
    column->addWidget(DXSlateColorView::divider());
    column->addWidget(m_strip);

    setupNotifications();
    // Starts from the empty state, so titles, focus proxy and toolbar are set before any selection
    // arrives.
    changePlayer({});
}

// What the desktop application adds to the bare players.

PlayerAnnotations* DXPlayViewController::equip(AssetPlayerView& player, const QColor& overlayColor)
{
    auto* annotations = new PlayerAnnotations(player, overlayColor);
    player.offerTimeDisplayModes();
    player.addButton(continuousPlaybackButton());
    // The order of the tests matters. While the view is not current the answer is true without a
    // look at the key, and Escape or F11 can close full screen before the key map is asked. Each
    // player's filter holds a key map of its own, and mutable lets handle be called on that
    // captured copy.
    player.keyFilter = [this, keys = PlayerKeyMap(player, *annotations)](const QKeyEvent& event) mutable {
        return !m_isCurrent || escapePressed(event) || keys.handle(event, m_fullScreen->isVisible());
    };
    // Both players are connected to the one window, so a time from the player that is not selected
    // is dropped, as is any time while the view is not current.
    connect(&player, &MediaPlayerView::timePrinted, this, [this, &player](const TimeReadout& readout) {
        if (&player == selectedPlayer())
            m_timeCodeWindow->updateTimeCode(readout.timecode);
    });
    // The preference is read when the end is reached, so switching it during playback still counts
    // for the item playing.
    connect(&player.player(), &DXMoviePlayer::playedToEnd, this, [] {
        if (preferences::continuousPlayback())
            content::selectNextItem();
    });
    // playable() depends on the player being ready, so toolbar and menus have to ask again at this
    // moment.
    connect(&player.player(), &DXMoviePlayer::ready, this, &DXPlayViewController::updateAnnotationToolbar);
    return annotations;
}

void DXPlayViewController::equipVideoPlayer()
{
    DXVideoPlayViewController& video = videoPlayViewController();
    video.setNamesPlayingFile(true);
    video.explainMissingPreview = checkMakingPreview;
    video.createPreview = [] { commands::run(CommandId::CreatePreview); };
    // Matches by ID, so a queued record that is another object for the same asset still counts.
    // The player may hold no asset, hence the first test.
    content::jobsQueued.observe(this, [&video](const AssetList& queued) {
        if (video.asset() &&
            std::ranges::any_of(queued, [&](const client::AssetPtr& one) { return one->id() == video.asset()->id(); }))
            video.explainMissingPreviewAgain();
    });
    auto* fullScreen = new DXSlateRokButton("fullscreen", commands::title(CommandId::PlayerFullScreen));
    commands::attach(fullScreen, CommandId::PlayerFullScreen);
    video.addButton(fullScreen);
}

void DXPlayViewController::equipSurfaces()
{
    for (DXAVPlayerDragOutView* surface : m_players->surfaces()) {
        surface->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(surface, &QWidget::customContextMenuRequested, this,
                [surface](const QPoint& point) { content::showContextMenu(surface->mapToGlobal(point)); });
        connect(surface, &DXAVPlayerDragOutView::dragStarted, this,
                [this, surface](QPointF place) { dragOut(*surface, place); });
    }
    // Nothing plays in these two, so their keys are the strip's.
    DXInfoPlayViewController& info = m_players->infoPlayViewController();
    info.keyHandler = m_players->imagePlayViewController().keyHandler = [this](const QKeyEvent& event) {
        return stripKeyPressed(event);
    };
    info.multiView().writeToPasteboard = [&info]() -> DXMultiThumbnailView::Dragged {
        std::unique_ptr<QMimeData> data = dragDataOf(info.assets());
        // Counted before data is moved into the result; without data the count is 0.
        const int count = data ? int(info.assets().size()) : 0;
        return {std::move(data), count};
    };
}

void DXPlayViewController::setupNotifications()
{
    // The strip was made first, and so has followed by the time that we hear.
    NOTI_SEARCH_ITEM_SELECTION_CHANGED.observe(this, [this] { followSelection(); });
    NOTI_WINDOWS_CLOSED.observe(this, [this] { hidePlayView(); });
    // Hiding the view ended playback and hid the timecode window, so a current view is set up
    // again as if it had just become current.
    NOTI_CONTENT_VIEW_SHOW.observe(this, [this] {
        if (m_isCurrent)
            didBecomeCurrent();
    });
    // A duplicate's record is completed in place once its copy is made: the player that found nothing looks again.
    NOTI_SEARCH_ITEMS_WORKING_STATUS_CHANGED.observe(this, [this](const ThumbnailItemList& changed) {
        const AssetList& shown = m_players->assets();
        if (shown.size() == 1 && std::ranges::any_of(changed, [&](const ThumbnailItemPtr& item) {
                return isSameAsset(item->asset(), shown.first());
            }))
            followSelection();
    });
    NOTI_PLAY_VIDEO_ERROR.observe(this, [this] { updateAnnotationToolbar(); });
    NOTI_PLAY_AUDIO_ERROR.observe(this, [this] { updateAnnotationToolbar(); });
    // Goes to changePlayer directly, not through followSelection, so the players are emptied even
    // while the view is not current.
    const auto letGo = [this] { changePlayer({}); };
    NOTI_LIBRARY_SYNCING.observe(this, letGo);
    NOTI_LIBRARY_CONNECTING.observe(this, letGo);
    NOTI_LIBRARY_NO_SELECTION.observe(this, letGo);
}

// The result view's part, which is the strip's.

ThumbnailItemList DXPlayViewController::selectedItems() const
{
    return m_strip->selectedItems();
}

QList<int> DXPlayViewController::selectedRows() const
{
    return m_strip->selectedRows();
}

void DXPlayViewController::selectRow(int row)
{
    m_strip->selectRow(row);
}

void DXPlayViewController::setSearchResult(const SearchResultPtr& result)
{
    // The strip takes the result first, because followSelection reads the selection from it.
    m_strip->setSearchResult(result);
    followSelection();
}

void DXPlayViewController::initItems()
{
    m_strip->initItems();
    changePlayer({});
}

void DXPlayViewController::didBecomeCurrent()
{
    // Set before followSelection, which does nothing while the flag is false.
    m_isCurrent = true;
    followSelection();
    if (preferences::displayTimecodeViewer() && isVisible())
        m_timeCodeWindow->showWindow();
}

void DXPlayViewController::didResignCurrent()
{
    // Cleared before the toolbar is refreshed, so that selectedPlayer() is already null when the
    // buttons and menus ask.
    m_isCurrent = false;
    hidePlayView();
    updateAnnotationToolbar();
}

void DXPlayViewController::hideEvent(QHideEvent* event)
{
    // A spontaneous hide comes from the window system, as when the window is minimised, and
    // playback goes on through it.
    if (!event->spontaneous())
        hidePlayView();
}

void DXPlayViewController::hidePlayView()
{
    videoPlayViewController().endPlay();
    audioPlayViewController().endPlay();
    m_fullScreen->close();
    // Hidden, not closed: closing would turn off the preference that didBecomeCurrent reads to
    // bring the window back.
    m_timeCodeWindow->hide();
}

void DXPlayViewController::followSelection()
{
    if (m_isCurrent)
        changePlayer(DXSearchResult::assetsWithItems(selectedItems()));
}

void DXPlayViewController::changePlayer(const AssetList& assets)
{
    // Cleared before the assets change, so the old time goes without wiping one that the new
    // player prints while it is set up.
    m_timeCodeWindow->updateTimeCode({});
    m_players->showAssets(assets);
    // Full screen borrows the video player's surface, so it cannot stay once another player or
    // none is selected. The player area is asked directly, since selectedPlayer() here is null
    // whenever the view is not current.
    if (m_players->selectedPlayer() != &videoPlayViewController())
        m_fullScreen->close();
    setFocusProxy(m_players->selectedPlayer() ? static_cast<QWidget*>(m_players->selectedPlayer()) : m_strip);

    // One asset gives its name to both titles. With three, the toolbar's title is empty and the
    // window says that several are selected; with none, both receive an empty string.
    const QString name = assets.size() == 1 ? assets.first()->name() : QString();
    m_toolbar->setTitle(name);
    m_timeCodeWindow->setTitle(assets.size() > 1 ? LocalizedString("meta.multiselected") : name);
    updateAnnotationToolbar();
}

// The players and their state.

DXVideoPlayViewController& DXPlayViewController::videoPlayViewController() const
{
    return m_players->videoPlayViewController();
}

DXAudioPlayViewController& DXPlayViewController::audioPlayViewController() const
{
    return m_players->audioPlayViewController();
}

AssetPlayerView* DXPlayViewController::selectedPlayer() const
{
    return m_isCurrent ? m_players->selectedPlayer() : nullptr;
}

bool DXPlayViewController::playable() const
{
    return selectedPlayer() && selectedPlayer()->isReady() && isVisible();
}

bool DXPlayViewController::videoPlayable() const
{
    return playable() && selectedPlayer() == &videoPlayViewController();
}

bool DXPlayViewController::isPlaying() const
{
    return selectedPlayer() && selectedPlayer()->isPlaying();
}

void DXPlayViewController::controlFullScreen()
{
    m_fullScreen->toggle();
}

void DXPlayViewController::setAnnotationPane(AnnotationPane* pane)
{
    m_videoAnnotations->setPane(pane);
    m_audioAnnotations->setPane(pane);
    updateAnnotationToolbar();
}

AnnotationPane* DXPlayViewController::annotationPane() const
{
    // setAnnotationPane gives both players the same pane, so either could answer.
    return m_videoAnnotations->pane();
}

bool DXPlayViewController::editableAnnotation() const
{
    // After a change of selection the pane may still hold the previous asset, so a ready player is
    // not enough. The earlier tests also guard the two pointers used in the last one.
    return playable() && annotationPane() && isSameAsset(annotationPane()->playableAsset(), selectedPlayer()->asset());
}

void DXPlayViewController::updateAnnotationToolbar()
{
    m_toolbar->refresh();
    commands::revalidate();
}

PlayerAnnotations& DXPlayViewController::annotationsOf(const AssetPlayerView& player) const
{
    // Whatever is not the video player gets the audio annotations, so pass only one of these two.
    return &player == &videoPlayViewController() ? *m_videoAnnotations : *m_audioAnnotations;
}

// Keys and drags.

bool DXPlayViewController::stripKeyPressed(const QKeyEvent& event)
{
    if (event.key() != Qt::Key_Space)
        return escapePressed(event);
    // A held Space is swallowed, or playback would flip between play and pause with every repeat.
    if (event.isAutoRepeat())
        return true;
    const client::AssetPtr& image = m_players->imagePlayViewController().asset();
    if (AssetPlayerView* player = selectedPlayer()) {
        // Focus moves from the strip to the player, so the keys that follow reach the player's own
        // filter.
        player->setFocus();
        player->playPauseAction();
    } else if (image && presentation::online(image) == presentation::Online::No) {
        content::goBack();
    } else {
        views::showQuickLook(preferences::quicklookVideoMode() != 0);
    }
    return true;
}

bool DXPlayViewController::escapePressed(const QKeyEvent& event)
{
    // The first Escape only closes full screen. If the key stays down, its repeats fail the
    // isAutoRepeat test below, so going back takes a second press.
    if (m_fullScreen->isVisible() && (event.key() == Qt::Key_Escape || event.key() == Qt::Key_F11))
        return m_fullScreen->close();
    return event.key() == Qt::Key_Escape && !event.isAutoRepeat() && content::goBack();
}

void DXPlayViewController::dragOut(DXAVPlayerDragOutView& surface, QPointF place)
{
    // No drag starts from full screen; the null data ends the method just below.
    std::unique_ptr<QMimeData> data = m_fullScreen->isVisible() ? nullptr : dragDataOf(m_players->assets());
    if (!data)
        return;
    const QImage picture = surface.picture().scaledToHeight(kDragPictureHeight, Qt::SmoothTransformation);
    auto* drag = new QDrag(&surface);
    drag->setMimeData(data.release());
    drag->setPixmap(QPixmap::fromImage(picture));
    // The place is a fraction of the picture, so it is scaled to the reduced size: a 1200 by 600
    // frame becomes 600 by 300, and a grab at (0.25, 0.5) puts the hot spot at (150, 150).
    drag->setHotSpot({int(picture.width() * place.x()), int(picture.height() * place.y())});
    drag->exec(Qt::CopyAction); // A move would carry the master out of the library.
}
