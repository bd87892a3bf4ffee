/*
 * Builds the bar's buttons once and afterwards only shows, hides, enables or renames them. The
 * display buttons are tied to preferences in both directions, so a change made elsewhere shows
 * here too. The annotation tools call the pane, and the poster and still buttons go through
 * commands. refresh() reads the play view's state; it runs when the video's play status changes,
 * and must be called for other changes, such as another selected player. The constructor doesn't
 * call it, so the source button has no text before the first refresh().
 */
#include "app/players/PlayerToolbar.h"

#include "app/Utils/Commands.h"
#include "app/Utils/Notifications.h"
#include "app/Utils/Preferences.h"
#include "app/players/AnnotationPane.h"
#include "app/players/DXPlayViewController.h"
#include "app/players/core/DXVideoPlayViewController.h"
#include "controls/DXSlateLabel.h"
#include "controls/DXSlateRokButton.h"
#include "platform/Texts.h"

using PlayStatus = DXVideoPlayViewController::PlayStatus;

namespace {

// Adding the buttons to the row makes the group their parent.
QWidget* groupOf(const QList<QWidget*>& buttons)
{
    auto* group = new QWidget;
    auto* row = new QHBoxLayout(group);
    // Close enough to read as one group, apart enough that the faces of switched-on buttons don't run together.
    row->setContentsMargins({});
    row->setSpacing(2);
    for (QWidget* button : buttons)
        row->addWidget(button);
    return group;
}

/// A button that is on while the preference has `value`. A click on it while on stores `otherwise`.
template <typename T>
DXSlateRokButton* following(DXSlateRokButton* button, const Preference<T>& preference, T value, T otherwise)
{
    // Holds the preference by reference, so the preference must outlive the button.
    const auto show = [=, &preference] { button->setChecked(preference() == value); };
    button->setCheckable(true);
    preference.changed.observe(button, show);
    // Qt has already switched the button when it emits clicked, so `on` is the new state.
    QObject::connect(button, &QToolButton::clicked, [=, &preference](bool on) {
        // Showing again after storing matters when `value` and `otherwise` are equal. With the
        // alignment at 0, a click on the left button switches it off and stores 0 again; show()
        // then switches it back on.
        preference.set(on ? value : otherwise);
        show();
    });
    show();
    return button;
}

// Having nothing playable counts as the preview, so that the source button then loads the
// original.
bool isOnPreview(const DXVideoPlayViewController& video)
{
    return video.playStatus() == PlayStatus::Preview || video.playStatus() == PlayStatus::NothingPlayable;
}

} // namespace

DXSlateRokButton* continuousPlaybackButton()
{
    auto* button = new DXSlateRokButton("collection-play", LocalizedString("play.continuous"));
    following(button, preferences::continuousPlayback, true, false);
    // Connected after following(), and Qt calls slots in the order of connection, so the
    // preference is stored before the notification goes out.
    QObject::connect(button, &QToolButton::clicked, [button] { NOTI_PLAY_CONTINUOUS_PLAYBACK.post(button); });
    return button;
}

PlayerToolbar::PlayerToolbar(DXPlayViewController& playView)
    : ControlBar(Qt::TopEdge), m_playView(playView), m_title(new DXSlateLabel({}, look::Font::Strong))
{
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setElideMode(Qt::ElideMiddle);
    // The title's own width is ignored: a long name is shortened in the middle and doesn't widen
    // the bar.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row()->addWidget(m_annotationTools = makeAnnotationTools());
    row()->addWidget(m_title, 1);
    row()->addWidget(m_displayToggles = makeDisplayToggles());
    row()->addWidget(m_videoTools = makeVideoTools());
}

QWidget* PlayerToolbar::makeAnnotationTools()
{
    const auto tool = [this](const QString& icon, const QString& description, void (AnnotationPane::*action)()) {
        auto* button = new DXSlateRokButton(icon, description);
        // The pane is looked up at the click, not when the bar is built.
        connect(button, &QToolButton::clicked, this, [this, action] { (m_playView.annotationPane()->*action)(); });
        return button;
    };
    return groupOf({
        tool("bookmark-plus", LocalizedString("play.add.marker"), &AnnotationPane::addMarkerAction),
        tool("arrow-bar-right", LocalizedString("play.mark.in"), &AnnotationPane::markInAction),
        tool("arrow-bar-left", LocalizedString("play.mark.out"), &AnnotationPane::markOutAction),
        tool("distribute-horizontal", LocalizedString("play.mark.clip"), &AnnotationPane::wholeMarkAction),
        tool("key", LocalizedString("play.add.keyword"), &AnnotationPane::addKeywordAction),
        tool("star", LocalizedString("play.add.favorite"), &AnnotationPane::addFavoriteAction),
    });
}

QWidget* PlayerToolbar::makeDisplayToggles()
{
    using namespace preferences;
    const auto toggle = [](const QString& icon, const QString& description, const Preference<bool>& preference) {
        return following(new DXSlateRokButton(icon, description), preference, true, false);
    };
    // The same value twice makes the two buttons act as a choice: a click never switches the
    // chosen one off, and choosing one switches the other off through the preference.
    const auto alignment = [](const QString& icon, const QString& description, int value) {
        return following(new DXSlateRokButton(icon, description), annotationMessageAlign, value, value);
    };
    return groupOf({
        toggle("bookmark-fill", LocalizedString("play.show.markers"), showAnnotationMarker),
        toggle("key-fill", LocalizedString("play.show.keywords"), showAnnotationKeyword),
        toggle("star-fill", LocalizedString("play.show.favorites"), showAnnotationFavorite),
        toggle("chat-square-text", LocalizedString("play.show.overlay"), showAnnotationOverlay),
        alignment("text-left", LocalizedString("play.align.left"), 0),
        alignment("text-center", LocalizedString("play.align.center"), 1),
    });
}

QWidget* PlayerToolbar::makeVideoTools()
{
    auto* poster = new DXSlateRokButton("image", commands::title(CommandId::SetPosterFrame));
    auto* still = new DXSlateRokButton("camera", LocalizedString("item.savestillimage.save.image"));
    // No click is connected here: bindPlayerCommands() binds what these two commands do and when
    // they are available.
    commands::attach(poster, CommandId::SetPosterFrame);
    commands::attach(still, CommandId::SaveStillImage);

    DXVideoPlayViewController& video = m_playView.videoPlayViewController();
    m_sourceButton = new DXSlateRokButton("arrow-left-right", {});
    // The click decides by the status of that moment, so one button switches both ways.
    connect(m_sourceButton, &QToolButton::clicked, this,
            [&video] { isOnPreview(video) ? video.loadVideoOriginal() : video.loadVideoPreview(); });
    connect(&video, &DXVideoPlayViewController::playStatusChanged, this, &PlayerToolbar::refresh);
    return groupOf({poster, still, m_sourceButton});
}

void PlayerToolbar::setTitle(const QString& title)
{
    m_title->setText(title);
}

void PlayerToolbar::refresh()
{
    const DXVideoPlayViewController& video = m_playView.videoPlayViewController();
    const AssetPlayerView* player = m_playView.selectedPlayer();
    m_annotationTools->setVisible(player);
    // Without permission to edit, the tools stay visible but disabled, so the bar keeps its
    // layout.
    m_annotationTools->setEnabled(m_playView.editableAnnotation());
    m_displayToggles->setVisible(player);
    // Gone for any selected player but the video player, and when none is selected.
    m_videoTools->setVisible(player == &video);
    // The text names the source that is in use; the description names the one that a click loads.
    m_sourceButton->setText(LocalizedString(isOnPreview(video) ? "play.source.preview" : "play.source.original"));
    m_sourceButton->setDescription(
        LocalizedString(isOnPreview(video) ? "play.video.play.as.original" : "play.video.play.as.preview"));
}
