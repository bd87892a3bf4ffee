#pragma once

#include "platform/Result.h"

#include <QList>
#include <QSize>

/// Reading movies, sound files and pictures in this process. Everything here blocks, may be called from any thread,
/// and needs no windowing application.
namespace media {

class Demuxer;

inline const QString kErrorDomain = QStringLiteral("Media");

/// The first video track of a movie.
struct VideoTrack {
    QString codec;          ///< The decoder's name: "h264", "prores".
    QString format;         ///< The format in words: "H.264", "ProRes".
    QString commercialName; ///< With its flavour: "Apple ProRes 422 HQ".
    QSize size;             ///< As stored.
    QSize displaySize;      ///< With square pixels, turned upright.
    int rotation = 0;       ///< Degrees clockwise to turn it upright: 0, 90, 180 or 270.
    int rateNumerator = 0;  ///< 30000 over 1001 at 29.97.
    int rateDenominator = 1;
    int timeScale = 0; ///< Units of the track's time in a second.
    qint64 frameCount = 0;
    double duration = 0; ///< Seconds.
    qint64 bitRate = 0;
    int bitDepth = 0;

    double frameRate() const { return static_cast<double>(rateNumerator) / rateDenominator; }
};

struct AudioTrack {
    QString codec;  ///< "pcm_s24le", "aac".
    QString format; ///< "PCM", "AAC".
    int channels = 0;
    int sampleRate = 0;
    int bitDepth = 0; ///< 0 for lossy formats, which have none.
    qint64 bitRate = 0;
};

/// The timecode of a movie's first frame.
struct StartTimecode {
    QString text; ///< "01:00:00;00".
    qint64 frame = 0;
    bool dropFrame = false;
    int framesPerSecond = 0; ///< Of its counting: 30 at 29.97.
};

/// Where a recording was made, in degrees north and east.
struct Position {
    double latitude = 0;
    double longitude = 0;
};

/// What a movie or a sound file holds.
struct Facts {
    QString container;   ///< In words: "QuickTime / MOV".
    double duration = 0; ///< Seconds: of the video when there is one.
    qint64 bitRate = 0;
    std::optional<VideoTrack> video; ///< Never cover art.
    QList<AudioTrack> audio;
    std::optional<StartTimecode> timecode;
    std::optional<qint64> timeReference; ///< Of a broadcast wave: samples from midnight to its first one.
    std::optional<Position> position;
};

/// Fails for a file with neither video nor sound, and so for every still picture.
Result<Facts> probe(const QString& path);
Result<Facts> probe(Demuxer& file);

/// Whether the file's content is encrypted. False for one that can't be read at all.
bool isProtected(const QString& path);

/// The `ffmpeg` program: the one beside ours, else the system's. Empty when there is none.
QString ffmpegProgram();

} // namespace media
