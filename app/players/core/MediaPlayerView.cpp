/*
 * Joins a movie player, the surface for its picture, a slider and a control bar, and keeps them in
 * step. Buttons, keys and the slider act on m_player, whose signals then refresh the controls.
 * Loading goes from open() through beginLoading() to the player's ready or failed signal, which
 * either sets the slider's range and starts playing or shows a message. Volume, mute and the way
 * of writing times live in the preferences, and this view follows their changes.
 */
#include "app/players/core/MediaPlayerView.h"

#include "app/Utils/Preferences.h"
#include "app/players/core/AudioTrackList.h"
#include "app/players/core/DXAVPlayerDragOutView.h"
#include "app/players/core/DXThinSlider.h"
#include "app/players/core/DXVolumeControl.h"
#include "app/players/core/PlayerKeys.h"
#include "controls/DXSlateColorView.h"
#include "controls/DXSlateLabel.h"
#include "controls/DXSlatePopover.h"
#include "controls/DXSlateRokButton.h"
#include "platform/Log.h"
#include "platform/Texts.h"

using Content = DXMoviePlayer::Content;

namespace {

constexpr int kSoundStepsPerSecond = 100;

const Preference<int>& modePreference(bool isSound)
{
    return isSound ? preferences::audioPlayerTimeDisplayMode : preferences::videoPlayerTimeDisplayMode;
}

/// Of a steady width, so that nothing beside it moves while it counts.
DXSlateLabel* timeLabel(const QString& name, const QString& widest, DXSlateLabel::Tone tone)
{
    auto* label = new DXSlateLabel({}, look::Font::Timecode, tone);
    label->setAccessibleName(name);
    // Measured from the widest text the label is meant to hold, with half a spacing to spare.
    label->setFixedWidth(label->fontMetrics().horizontalAdvance(widest) + look::kSpacing / 2);
    return label;
}

} // namespace

MediaPlayerView::MediaPlayerView(Content content, QWidget* parent)
    : QWidget(parent), m_content(content), m_surface(new DXAVPlayerDragOutView), m_slider(new DXThinSlider)
{
    // Focus given to this view lands on the picture, whose key handler runs the transport keys.
    setFocusProxy(m_surface);
    buildControls();
    connectPlayer();
    followVolume();

    m_surface->keyHandler = [this](const QKeyEvent& event) { return dispatchKeyEvent(event); };
    connect(m_surface, &DXAVPlayerDragOutView::wheelTurned, m_slider, &DXThinSlider::scrollWheelWithEvent);
    // The viewport is in device pixels: a surface of 800 by 450 at a ratio of 2 asks for 1600 by
    // 900.
    connect(m_surface, &DXAVPlayerDragOutView::resized, this,
            [this] { m_player.setViewport(m_surface->size() * m_surface->devicePixelRatioF()); });
    connect(m_slider, &DXThinSlider::activated, this, [this] { m_surface->setFocus(); });
    connect(m_slider, &DXThinSlider::valueChanged, this, [this](double value) { m_player.seek(qint64(value)); });
    // Both modes are observed, because isSound() may change its answer once a file is ready.
    for (const bool sound : {false, true})
        modePreference(sound).changed.observe(this, [this] { printTime(); });
    updateControls();
}

MediaPlayerView::~MediaPlayerView()
{
    // Members are destroyed after this body, so the player still exists while the list goes. The
    // QPointer is null if the popover has gone already.
    delete m_audioTrackPopover; // its list refers to the player
}

void MediaPlayerView::buildControls()
{
    using enum DXSlateLabel::Tone;
    m_playPauseButton = new DXSlateRokButton("play-fill", LocalizedString("play.menu.play"));
    m_audioTrackButton = new DXSlateRokButton("headphones", LocalizedString("play.tracks"));
    m_timeCodeLabel = timeLabel(LocalizedString("play.time.position"), "00:00:00:00", Normal);
    m_remainTimeCodeLabel = timeLabel(LocalizedString("play.time.remaining"), "-00:00:00:00", Secondary);
    m_playSpeedLabel = timeLabel(LocalizedString("play.speed"), "-16x", Secondary);
    m_volumeControl = new DXVolumeControl;
    connect(m_playPauseButton, &QToolButton::clicked, this, [this] {
        m_surface->setFocus();
        playPauseAction();
    });
    connect(m_audioTrackButton, &QToolButton::clicked, this, &MediaPlayerView::showAudioTrackPopUp);

    m_buttons = new QHBoxLayout;
    m_buttons->setSpacing(look::kSpacing / 2);
    m_buttons->addWidget(m_playPauseButton);
    m_buttons->addWidget(m_timeCodeLabel);
    m_buttons->addWidget(m_remainTimeCodeLabel);
    m_buttons->addWidget(m_playSpeedLabel);
    m_buttons->addStretch();
    m_buttons->addWidget(m_volumeControl);
    m_buttons->addWidget(m_audioTrackButton);
    // fitControls() leaves the speed out for a sound as well, or it would show the label again.
    if (m_content == Content::Sound) {
        m_playSpeedLabel->hide();
        m_audioTrackButton->hide();
    }

    auto* controlView = new DXSlateColorView(look::colors().panel);
    auto* rows = new QVBoxLayout(controlView);
    rows->setContentsMargins(look::kSpacing, 2, look::kSpacing, look::kSpacing / 2);
    rows->setSpacing(0);
    rows->addWidget(m_slider);
    rows->addLayout(m_buttons);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins({});
    column->setSpacing(0);
    column->addWidget(m_surface, 1);
    column->addWidget(controlView);
}

void MediaPlayerView::addButton(QWidget* button)
{
    m_buttons->addWidget(button);
}

void MediaPlayerView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitControls();
}

void MediaPlayerView::fitControls()
{
    // Squeezed, the times would be drawn over each other: in a narrow player the remaining time, and then the speed,
    // give way.
    std::vector<DXSlateLabel*> yielding{m_remainTimeCodeLabel};
    if (m_content != Content::Sound)
        yielding.push_back(m_playSpeedLabel);
    // The layout's minimum leaves out hidden widgets, so the labels hidden by an earlier call are
    // added back to get the width of the full bar. Without that, a hidden label would seem to fit,
    // reappear, and be hidden again at the next resize.
    int needed = m_buttons->minimumSize().width();
    for (DXSlateLabel* label : yielding) {
        if (label->isHidden())
            needed += label->width() + m_buttons->spacing();
    }
    // The margins to the left and right of the rows, as set in buildControls(), are not available
    // to the buttons.
    const int room = width() - 2 * look::kSpacing;
    // Say the full bar needs 600 and the remaining time takes 100 of it with its gap. In a room of
    // 520 that label is hidden, the need falls to 500, and the speed stays. In a room of 480 both
    // are hidden.
    for (DXSlateLabel* label : yielding) {
        label->setVisible(needed <= room);
        if (needed > room)
            needed -= label->width() + m_buttons->spacing();
    }
}

void MediaPlayerView::connectPlayer()
{
    connect(&m_player, &DXMoviePlayer::pictureChanged, m_surface, &DXAVPlayerDragOutView::setFrame);
    connect(&m_player, &DXMoviePlayer::positionChanged, this, &MediaPlayerView::printTime);
    connect(&m_player, &DXMoviePlayer::rateChanged, this, &MediaPlayerView::updateControls);
    connect(&m_player, &DXMoviePlayer::ready, this, [this] {
        // The range comes first, since updateControls() places the knob through printTime(). The
        // hook comes last, when the controls already match the new file.
        m_slider->setMaxValue(double(lastPosition(m_player.facts())));
        updateControls();
        onReadyToPlay();
    });
    connect(&m_player, &DXMoviePlayer::failed, this, [this](const Error& error) {
        // Unloading clears the message on the surface, so it has to come before onError() sets
        // one.
        unload();
        onError(error);
    });
}

/// The preferences are what all players share.
void MediaPlayerView::followVolume()
{
    const auto apply = [this] {
        m_volumeControl->setVolume(preferences::audioVolume());
        m_volumeControl->setMuted(preferences::audioMuted());
        m_player.setVolume(preferences::audioVolume());
        m_player.setMuted(preferences::audioMuted());
    };
    preferences::audioVolume.changed.observe(this, apply);
    preferences::audioMuted.changed.observe(this, apply);
    // Takes over the present values; the observers above only report later changes.
    apply();
    // The control writes to the preference alone. The change comes back through apply(), here and
    // in the other players alike.
    connect(m_volumeControl, &DXVolumeControl::changedVolume,
            [](double level) { preferences::audioVolume.set(level); });
    connect(m_volumeControl, &DXVolumeControl::changedMuted, [](bool muted) { preferences::audioMuted.set(muted); });
}

// Loading.

void MediaPlayerView::open(const QUrl& source)
{
    beginLoading();
    m_player.load(source, m_content);
}

void MediaPlayerView::beginLoading()
{
    // The list in the popover refers to the player, so it goes before the player is closed.
    if (m_audioTrackPopover)
        m_audioTrackPopover->closePopover();
    m_player.close();
    m_surface->setMessage({});
    m_surface->flashStatus({});
    updateControls();
}

void MediaPlayerView::unload()
{
    beginLoading();
    m_surface->setFrame({});
}

void MediaPlayerView::onReadyToPlay()
{
    autoPlay(1);
}

void MediaPlayerView::onError(const Error& error)
{
    logLine("Can't load video. : %@", error);
    m_surface->setMessage(LocalizedString("play.cant.load.video"));
}

void MediaPlayerView::autoPlay(int rate)
{
    // Also false while a parent is hidden, as on a stack page that isn't the current one.
    if (isVisible())
        controlRate(rate);
}

void MediaPlayerView::hideEvent(QHideEvent* event)
{
    // A spontaneous one only minimises the window, or switches to another desktop.
    if (!event->spontaneous())
        endPlay();
}

bool MediaPlayerView::isSound() const
{
    // Until a file is ready the content given to the constructor decides. After that the file
    // does, so a movie without a video track counts as a sound.
    return isReady() ? !m_player.facts().video : m_content == Content::Sound;
}

// Transport.

std::pair<QString, QString> MediaPlayerView::playingStatus() const
{
    return {"Play", {}};
}

void MediaPlayerView::controlRate(int rate)
{
    // An unchanged rate stops here too, so that pausing twice doesn't flash twice.
    if (!isReady() || rate == m_player.rate())
        return;
    m_player.setRate(rate);
    if (rate == 1)
        m_surface->flashStatus(playingStatus().first, playingStatus().second);
    else
        m_surface->flashStatus(rate == 0 ? "Pause" : formatText("%ldx", rate));
}

void MediaPlayerView::playPauseAction()
{
    // At the end there is nothing left to play, so playing starts over from the beginning.
    if (!isPlaying() && position() >= lastPosition(m_player.facts()))
        m_player.seek(0);
    // Running backwards or fast counts as playing as well, so this stops it.
    controlRate(isPlaying() ? 0 : 1);
}

void MediaPlayerView::endPlay()
{
    m_player.setRate(0);
    m_surface->flashStatus({});
}

void MediaPlayerView::controlREW()
{
    shuttle(-1);
}

void MediaPlayerView::controlFF()
{
    shuttle(1);
}

void MediaPlayerView::shuttle(int direction)
{
    const int speed = m_player.rate() * direction; // below 0 while it runs the other way
    // From a standstill L gives 1, then 2, then 4, up to the fastest rate. J at a rate of 4 makes
    // the speed -4, which halves to -2 and, times the direction of -1, sets a rate of 2. J at a
    // rate of 1 halves to 0 and so pauses; the next J runs backwards at -1.
    controlRate(direction * (speed < 0 ? speed / 2 : std::clamp(speed * 2, 1, DXMoviePlayer::kFastestRate)));
}

void MediaPlayerView::step(int count)
{
    // Sets the rate directly, so no status flashes for a step.
    if (isPlaying())
        return m_player.setRate(0);
    // With a time scale of 48000 one step of sound is 480 samples, and a fast one 4800. A movie
    // moves by whole frames.
    m_player.seek(position() + (isSound() ? count * DXGetTimeScale(m_player.facts()) / kSoundStepsPerSecond : count));
}

void MediaPlayerView::controlEndFrame()
{
    m_player.seek(lastPosition(m_player.facts()));
}

void MediaPlayerView::seekPlayerWithFrameNumber(qint64 position)
{
    m_player.setRate(0);
    m_player.seek(position);
}

void MediaPlayerView::seekAndPlayWithFrameNumber(qint64 position)
{
    seekPlayerWithFrameNumber(position);
    // The rate was set to 0 just before, so controlRate() doesn't take 1 for an unchanged rate,
    // and the status flashes even if it was playing.
    controlRate(1);
}

bool MediaPlayerView::dispatchKeyEvent(const QKeyEvent& event)
{
    // The filter is optional. A key that it keeps never reaches the transport.
    if (keyFilter && keyFilter(event))
        return true;
    const bool isFast = event.modifiers().testFlag(Qt::ShiftModifier);
    switch (const Qt::Key key = playerKeyOf(event)) {
    case Qt::Key_Space:
    case Qt::Key_K:
        // Held down, Space would switch between playing and pausing over and over. The repeats are
        // ignored but still count as handled, so they don't go on to another widget.
        if (!event.isAutoRepeat())
            key == Qt::Key_K ? pause() : playPauseAction();
        return true;
    case Qt::Key_J:
        controlREW();
        return true;
    case Qt::Key_L:
        controlFF();
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
        // Left unhandled, so that Alt with an arrow can serve something else.
        if (event.modifiers().testFlag(Qt::AltModifier))
            return false;
        if (key == Qt::Key_Left)
            isFast ? controlFastPreviousFrame() : controlPreviousFrame();
        else
            isFast ? controlFastNextFrame() : controlNextFrame();
        return true;
    case Qt::Key_Home:
        controlStartFrame();
        return true;
    case Qt::Key_End:
        controlEndFrame();
        return true;
    default:
        return false;
    }
}

// What the control bar shows.

void MediaPlayerView::updateControls()
{
    m_slider->setEnabled(isReady());
    m_slider->setShowCurrentAnnotation(!isPlaying() || isSound());
    m_playPauseButton->setEnabled(isReady());
    m_playPauseButton->setIconName(isPlaying() ? "pause-fill" : "play-fill");
    m_playPauseButton->setDescription(LocalizedString(isPlaying() ? "play.menu.pause" : "play.menu.play"));
    m_audioTrackButton->setEnabled(isReady() && !m_player.audioTracks().isEmpty());
    // The rate is 0 while paused, but the label then reads 1x, the speed at which the play button
    // starts.
    m_playSpeedLabel->setText(isPlaying() ? formatText("%ldx", m_player.rate()) : "1x");
    printTime();
}

TimeDisplayMode MediaPlayerView::timeDispMode() const
{
    return static_cast<TimeDisplayMode>(modePreference(isSound())());
}

TimeReadout MediaPlayerView::readoutAt(qint64 position) const
{
    return isReady() ? TimeReadout::at(position, m_player, timeDispMode(), startSeconds())
                     : TimeReadout::blank(isSound(), timeDispMode());
}

// Compares whole positions: a knob at 12.4 is left alone while the player is at 12, and moves once
// the player reaches 13.
void MediaPlayerView::printTime()
{
    // A knob that is being dragged may lie between two frames.
    if (qint64(m_slider->value()) != position())
        m_slider->setValue(double(position()));
    const TimeReadout readout = readoutAt(position());
    m_timeCodeLabel->setText(readout.position);
    m_remainTimeCodeLabel->setText(readout.remaining);
    emit timePrinted(readout);
}

void MediaPlayerView::offerTimeDisplayModes()
{
    m_timeCodeLabel->setClickable(true);
    m_timeCodeLabel->setToolTip(LocalizedString("play.time.choose"));
    // Call this once for a view: each call adds a connection, and a click would then open several
    // menus.
    connect(m_timeCodeLabel, &DXSlateLabel::labelClicked, this, &MediaPlayerView::showTimeDisplayModes);
}

void MediaPlayerView::showTimeDisplayModes()
{
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const auto offer = [&](TimeDisplayMode mode, const QString& title) {
        // Setting the preference is enough, because its observers print the time again in the new
        // form. Sounds and movies keep separate modes.
        QAction* item = menu->addAction(title, this, [this, mode] { modePreference(isSound()).set(int(mode)); });
        item->setCheckable(true);
        item->setChecked(mode == timeDispMode());
    };
    offer(TimeDisplayMode::Standard, LocalizedString("play.time.standard"));
    offer(TimeDisplayMode::Timecode, LocalizedString("play.time.timecode"));
    if (!isSound())
        offer(TimeDisplayMode::FrameNumber, LocalizedString("play.time.frames"));
    m_surface->setFocus();
    // Opens upwards: with a menu 90 high, its top lies 90 above the label and its lower edge meets
    // the label's top.
    menu->popup(m_timeCodeLabel->mapToGlobal(QPoint(0, -menu->sizeHint().height())));
}

void MediaPlayerView::showAudioTrackPopUp()
{
    // A second click on the button closes the list instead of opening another.
    if (m_audioTrackPopover && m_audioTrackPopover->isVisible())
        return m_audioTrackPopover->closePopover();
    m_audioTrackPopover =
        DXSlatePopover::showOnce(new AudioTrackList(m_player), m_audioTrackButton, DXSlatePopover::Position::Above);
}
