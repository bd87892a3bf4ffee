#pragma once

#include "app/players/core/TimeReadout.h"
#include "platform/playback/DXMoviePlayer.h"

#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

class DXAVPlayerDragOutView;
class DXSlateLabel;
class DXSlatePopover;
class DXSlateRokButton;
class DXThinSlider;
class DXVolumeControl;
class QHBoxLayout;

/// Plays a movie or a sound: the surface, the timeline, transport, time displays, audio tracks and volume. It knows no
/// asset. Annotations, stills and full screen attach to it from outside.
///
/// Positions are frames from the start of a movie, or samples of a sound.
class MediaPlayerView : public QWidget {
    Q_OBJECT
public:
    explicit MediaPlayerView(DXMoviePlayer::Content content, QWidget* parent = nullptr);
    ~MediaPlayerView() override;

    /// Loads a file or an address. It starts to play as soon as it is ready, unless the view is hidden by then.
    void open(const QUrl& source);

    /// Lets go of the file, and shows nothing.
    void unload();

    DXMoviePlayer& player() { return m_player; }
    const DXMoviePlayer& player() const { return m_player; }
    DXAVPlayerDragOutView& playerView() const { return *m_surface; }
    DXThinSlider& timeSlider() const { return *m_slider; }

    bool isReady() const { return m_player.isReady(); }
    bool isPlaying() const { return m_player.rate() != 0; }
    qint64 position() const { return m_player.position(); }

    // Transport. All of it does nothing until the player is ready.

    void playPauseAction();
    void pause() { controlRate(0); }

    /// Stops without a word on the picture.
    void endPlay();

    /// Sets the rate, and flashes it on the picture.
    void controlRate(int rate);

    /// J and L: twice as fast that way, or half as fast the other.
    void controlREW();
    void controlFF();

    /// A frame, or a hundredth of a second of sound; the fast ones go ten times as far. While playing they only pause.
    void controlNextFrame() { step(1); }
    void controlPreviousFrame() { step(-1); }
    void controlFastNextFrame() { step(10); }
    void controlFastPreviousFrame() { step(-10); }
    void controlStartFrame() { m_player.seek(0); }
    void controlEndFrame();

    void seekPlayerWithFrameNumber(qint64 position);
    void seekAndPlayWithFrameNumber(qint64 position);

    // Keys.

    /// Acts on a key as if it had been pressed on the picture, and says whether it was one of the player's.
    bool dispatchKeyEvent(const QKeyEvent& event);

    /// Sees each key before the transport does; true keeps it.
    std::function<bool(const QKeyEvent&)> keyFilter;

    // Time.

    TimeDisplayMode timeDispMode() const;
    TimeReadout readoutAt(qint64 position) const;

    /// Lets a click on the time choose how it is written.
    void offerTimeDisplayModes();

    /// Adds a button at the right end of the control bar.
    void addButton(QWidget* button);

signals:
    /// The time displays were refreshed: after every move, and on every change of rate.
    void timePrinted(const TimeReadout& readout);

protected:
    /// The file is ready. By default it begins to play.
    virtual void onReadyToPlay();
    virtual void onError(const Error& error);

    /// The two parts of what flashes when playing begins.
    virtual std::pair<QString, QString> playingStatus() const;

    /// The time of day at which a sound was recorded.
    virtual double startSeconds() const { return 0; }

    /// Stops and disables the controls, but leaves the picture until the next one replaces it.
    void beginLoading();
    void autoPlay(int rate);
    void printTime();

    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    /// Keys that a control of the bar has no use for.
    void keyPressEvent(QKeyEvent* event) override { event->setAccepted(dispatchKeyEvent(*event)); }

private:
    void buildControls();
    void connectPlayer();
    void followVolume();
    void updateControls();
    void step(int count);
    void shuttle(int direction);
    bool isSound() const;
    void showTimeDisplayModes();
    void showAudioTrackPopUp();
    void fitControls();

    const DXMoviePlayer::Content m_content;
    DXMoviePlayer m_player;
    DXAVPlayerDragOutView* m_surface;
    DXThinSlider* m_slider;
    QHBoxLayout* m_buttons = nullptr;
    DXSlateRokButton* m_playPauseButton = nullptr;
    DXSlateRokButton* m_audioTrackButton = nullptr;
    DXSlateLabel* m_timeCodeLabel = nullptr;
    DXSlateLabel* m_remainTimeCodeLabel = nullptr;
    DXSlateLabel* m_playSpeedLabel = nullptr;
    DXVolumeControl* m_volumeControl = nullptr;
    QPointer<DXSlatePopover> m_audioTrackPopover;
};
