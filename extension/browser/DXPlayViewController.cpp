/*
 * Stacks the players over the results in a splitter and keeps them in step with the selection.
 * Selected assets are loaded even while the pane is folded, so showPlayView has only to reveal it
 * and start playing. The last height above 0 that the user dragged to is kept for the next
 * unfolding.
 */
#include "extension/browser/DXPlayViewController.h"

#include "app/Utils/Notifications.h"
#include "app/browser/search/DXSearchResult.h"
#include "app/players/core/DXAudioPlayViewController.h"
#include "app/players/core/DXInfoPlayViewController.h"
#include "app/players/core/DXWaveFormView.h"
#include "app/players/core/PlayerArea.h"

namespace extension {
namespace {

constexpr int kLowestHeight = 120;
constexpr int kFirstHeight = 200;
constexpr int kGreatestHeight = 500;

} // namespace

DXPlayViewController::DXPlayViewController(QWidget* results)
    : QSplitter(Qt::Vertical), m_players(new PlayerArea), m_playViewHeight(kFirstHeight)
{
    m_players->setMinimumHeight(kLowestHeight);
    m_players->setMaximumHeight(kGreatestHeight);
    m_players->infoPlayViewController().setMultipleSelectionText("Multi Selected");
    addWidget(m_players);
    addWidget(results);
    // Only the results are kept from collapsing. The players may be dragged down to 0, which
    // eventFilter turns into a proper fold.
    setCollapsible(1, false);
    setStretchFactor(1, 1);
    m_players->hide();

    handle(1)->installEventFilter(this);
    connect(this, &QSplitter::splitterMoved, this, [this] {
        // A height of 0 is the pane dragged shut. Were it stored, the pane would next unfold
        // without any height.
        if (const int height = sizes().first(); height > 0)
            m_playViewHeight = height;
    });
    for (const DXAVPlayerDragOutView* surface : m_players->surfaces())
        connect(surface, &DXAVPlayerDragOutView::clicked, this, &DXPlayViewController::clicked);
    connect(&m_players->audioPlayViewController().waveformView(), &DXWaveFormView::mouseDown, this,
            &DXPlayViewController::clicked);

    const auto clear = [this] { m_players->showAssets({}); };
    clear();
    NOTI_LIBRARY_CONNECTING.observe(this, clear);
    NOTI_SEARCH_COMPLETED.observe(this, clear);
    NOTI_SEARCH_ITEM_SELECTION_CHANGED.observe(this, [this](const ItemSelection& selection) {
        m_players->showAssets(DXSearchResult::assetsWithItems(selection.items));
    });
}

bool DXPlayViewController::isShowPlayView() const
{
    // isHidden concerns the pane's own state, whereas isVisible would also be false while a parent
    // is not on screen.
    return !m_players->isHidden();
}

void DXPlayViewController::showPlayView(bool show)
{
    if (show == isShowPlayView())
        return;
    m_players->setVisible(show);
    emit shownChanged(show);
    if (!show)
        return;
    // Comes after setVisible, since a hidden pane gets no room in a splitter. With a height of
    // 700, a handle of 5 and 200 for the players, the results get 495.
    setSizes({m_playViewHeight, height() - handleWidth() - m_playViewHeight});
    if (AssetPlayerView* player = m_players->selectedPlayer()) {
        player->setFocus();
        // The action toggles, so a player that is already running must be left alone or it would
        // pause.
        if (!player->isPlaying())
            player->playPauseAction();
    }
}

bool DXPlayViewController::passesKey(const QKeyEvent& event)
{
    // With no player on show, or one that declines the key, the results get it as usual.
    AssetPlayerView* player = isShowPlayView() ? m_players->selectedPlayer() : nullptr;
    if (!player || !player->dispatchKeyEvent(event))
        return true;
    // These still move the selection. Space must not open Quick Look, nor a letter jump to a name.
    return QList<int>{Qt::Key_Left, Qt::Key_Right, Qt::Key_Home, Qt::Key_End}.contains(event.key());
}

bool DXPlayViewController::eventFilter(QObject* watched, QEvent* event)
{
    // Waits for the button's release, because a drag that touches 0 may still be pulled open
    // again. A double click on the handle folds the pane at any height.
    const bool isDraggedShut = event->type() == QEvent::MouseButtonRelease && sizes().first() == 0;
    if (isDraggedShut || event->type() == QEvent::MouseButtonDblClick)
        showPlayView(false);
    return QSplitter::eventFilter(watched, event);
}

} // namespace extension
