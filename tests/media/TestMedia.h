#pragma once

#include <QSize>
#include <QVariantMap>

class QImage;

/// Real media for tests, made on demand by ffmpeg in a fraction of a second. A relative path lies in the test's
/// scratch folder. The folders above a file are made, and each function gives the file's absolute path.
namespace testmedia {

enum class Codec { H264, ProRes };

struct Clip {
    QSize size{320, 180};
    QString rate = QStringLiteral("25"); ///< Or "30000/1001".
    int frames = 25;
    Codec codec = Codec::H264; ///< H.264 comes with AAC sound, ProRes (in a ".mov") with PCM.
    QString timecode;          ///< "01:00:00:00", or "01:00:00;00" for drop frame.
    int audioTracks = 1;
    int audioChannels = 2;
    int rotation = 0;           ///< Degrees clockwise by which a player must turn it.
    QStringList extraArguments; ///< For ffmpeg, just before the output's path.
};

/// A moving test pattern with a tone. The extension picks the container.
QString makeClip(const QString& path, const Clip& clip = {});

/// The same, but each frame shows its own number as sixteen black and white bars. H.264 has groups of 250 frames.
QString makeNumberedClip(const QString& path, Clip clip = {});

/// The number that such a frame shows, at any size; -1 for a null image.
int frameNumberIn(const QImage& frame);

/// A test pattern in the format of the extension: "jpg", "png", "tif", "dpx"...
QString makeStill(const QString& path, QSize size = {320, 240});

/// A JPEG with a position in its Exif data, by a camera whose make is "Trovane" and whose model is "Test One".
QString makeGeotaggedJpeg(const QString& path, double latitude = 37.552, double longitude = -122.25,
                          QSize size = {320, 240});

struct Sound {
    double seconds = 1;
    int channels = 2;
    int sampleRate = 48000;
    qint64 timeReference = -1; ///< Samples since midnight. Setting it makes a ".wav" a 24-bit broadcast wave.
    QSize artwork;             ///< Gives an ".mp3" or ".m4a" a cover picture.
};

/// A tone in the format of the extension.
QString makeSound(const QString& path, const Sound& sound = {});

/// What ffprobe says of a file: "format", and the list "streams".
QVariantMap ffprobe(const QString& path);

/// Its first stream of a kind ("video", "audio", "data"); empty when there is none.
QVariantMap ffprobeStream(const QString& path, const QString& kind);

} // namespace testmedia
