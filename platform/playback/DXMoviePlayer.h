#pragma once

#include "platform/playback/MediaTime.h"

#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <QUrl>

namespace playback {
class Mpv;
class ReversePlay;
} // namespace playback

/// Plays one movie or sound file, exact to the frame. It needs no window, sound device or GPU. Main thread; never
/// waits.
///
/// Positions are frames, or samples for a sound (see `MediaTime.h`). A move changes `position` at once and the picture
/// follows, so quick moves add up and only the latest is decoded.
class DXMoviePlayer : public QObject {
    Q_OBJECT
public:
    static constexpr int kFastestRate = 16;

    /// What is wanted of a file. It fails to load when it has none of that.
    enum class Content { Video, Sound, Either };

    explicit DXMoviePlayer(QObject* parent = nullptr);
    ~DXMoviePlayer() override;

    /// Opens a file or an HTTP address, paused at its start. Ends in `ready` or `failed`, unless another overtakes it.
    void load(const QUrl& source, Content content);
    void close();

    bool isReady() const { return m_isReady; }
    const QUrl& source() const { return m_source; }
    const media::Facts& facts() const { return m_facts; } ///< Empty until it is ready.
    qint64 frameCount() const { return DXGetFrameCount(m_facts); }

    /// The number of the first frame in the movie's timecode.
    qint64 startFrame() const { return m_startFrame; }
    void updateStartFrame(qint64 frame) { m_startFrame = frame; }

    qint64 position() const { return m_position; }
    qint64 currentFrameFromStartFrame() const { return m_startFrame + m_position; }

    /// Moves there, within the ends. The rate stays.
    void seek(qint64 position);

    /// Whether a move has yet to arrive.
    bool isSeeking() const { return m_move || m_nextTarget; }

    /// 0 is paused and below 0 is backwards. It falls to 0 at either end.
    int rate() const { return m_rate; }
    void setRate(int rate);

    void setVolume(double volume); ///< From 0 to 1.
    void setMuted(bool muted);

    /// Which of the audio tracks are heard, mixed together. A new file has them all on.
    const QList<bool>& audioTracks() const { return m_audioTracks; }
    void setAudioTracks(const QList<bool>& enabled);

    /// Pictures are drawn to fit this many pixels. Without it they have the movie's own size.
    void setViewport(QSize size);

    /// Writes the sound of later loads to a WAV file, as fast as it decodes, instead of playing it.
    void captureSound(const QString& path) { m_capturePath = path; }

signals:
    void ready();
    void failed(const Error& error);
    void pictureChanged(const QImage& picture);
    void positionChanged();
    void rateChanged();

    /// Playing forwards has reached the end.
    void playedToEnd();

private:
    struct Move {
        qint64 target;
        bool isStep;
    };

    void start(const media::Facts& facts);
    void fail(const Error& error);
    void restarted(double time);
    void timeChanged(double time);
    void pictureReady(const QImage& picture, double time);
    void releasePicture();

    bool playsByItself() const;
    void applyRate();
    void applySound();
    void startNextMove();
    void moveArrived();
    void abandonStep();
    void startShuttle();
    void shuttle();
    QSize pictureSize() const;
    void stopAt(qint64 position);
    void checkEnd();
    void setPosition(qint64 position);

    std::unique_ptr<QObject> m_load; ///< Lives as long as the file is wanted; late news of an older one dies with it.
    std::shared_ptr<playback::Mpv> m_mpv;
    QUrl m_source;
    media::Facts m_facts;
    bool m_isReady = false;
    double m_firstTime = 0; ///< Of position 0, on the file's own clock.
    qint64 m_startFrame = 0;

    /// Set while loading, so that the first frame does not flash up when the owner answers `ready` with a move.
    std::optional<QImage> m_heldPicture;

    qint64 m_position = 0;
    std::optional<qint64> m_restingAt; ///< Where the decoder is known to stand still.
    std::optional<Move> m_move;
    std::optional<qint64> m_nextTarget;
    QTimer m_stepDeadline;
    QTimer m_lastPicturesDeadline;
    QElapsedTimer m_sinceTimedPicture; ///< since a picture came with the time that it shows, while playing ///< how
                                       ///< long the last pictures may take to come once the decoder is at the end
    int m_rate = 0;
    bool m_decoderAtEnd = false;

    std::unique_ptr<playback::ReversePlay> m_reversePlay;
    QTimer m_shuttleTimer;
    QElapsedTimer m_shuttleClock;
    qint64 m_shuttleOrigin = 0;

    double m_volume = 1;
    bool m_muted = false;
    QList<bool> m_audioTracks;
    QSize m_viewport;
    QString m_capturePath;
};
