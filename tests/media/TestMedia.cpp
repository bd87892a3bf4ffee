/*
 * Makes test media by putting together command lines for ffmpeg and exiftool, and reads files back
 * with ffprobe. The makers generate a pattern or a tone as input, add output options and name the
 * output file last, because ffmpeg applies options to the file that follows them. makeNumberedClip
 * passes its filter through makeClip, and frameNumberIn reads the bars that the filter draws, so
 * the layout of the bars must change in both together.
 */
#include "tests/media/TestMedia.h"

#include "platform/Files.h"
#include "platform/Json.h"
#include "platform/Paths.h"
#include "tests/support/TestSupport.h"

#include <QImage>

namespace testmedia {
namespace {

// Only an absolute path has its parent folder made here; a relative one is left to
// support::scratchPath.
QString prepared(const QString& path)
{
    if (!path.startsWith('/'))
        return support::scratchPath(path);
    EXPECT_OK(files::makeFolder(paths::parent(path)));
    return path;
}

void ffmpeg(const QStringList& arguments)
{
    // With -y a file that exists is replaced without a question, and -nostdin keeps ffmpeg from
    // reading the caller's input.
    support::run("ffmpeg", QStringList{"-nostdin", "-v", "error", "-y"} + arguments);
}

// The pattern has no end of its own, so each caller must limit it, by a trim, a frame count or a
// duration.
QStringList patternInput(QSize size, const QString& rate = "25")
{
    return {"-f", "lavfi", "-i", QString("testsrc=size=%1x%2:rate=%3").arg(size.width()).arg(size.height()).arg(rate)};
}

QStringList toneInput(double seconds, int sampleRate = 48000, int frequency = 440)
{
    // The third placeholder stays open for the next line, which writes the seconds with six
    // decimals and never with an exponent.
    const QString tone = QString("sine=frequency=%1:sample_rate=%2:duration=%3").arg(frequency).arg(sampleRate);
    return {"-f", "lavfi", "-i", tone.arg(seconds, 0, 'f', 6)};
}

QStringList codecArguments(Codec codec)
{
    if (codec == Codec::ProRes)
        return {"-c:v", "prores", "-profile:v", "0", "-pix_fmt", "yuv422p10le", "-c:a", "pcm_s16le"};
    // With this pixel format libx264 needs an even width and height.
    return {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac"};
}

/// ffmpeg writes a rotation only when it copies a stream.
void markRotation(const QString& path, int degrees)
{
    // ffmpeg can't write over the file that it reads, so the copy goes to a sibling that then
    // replaces the original. The question mark in the audio map lets a clip without sound through.
    // A clip to be turned by 90 degrees is tagged 270.
    const QString marked = files::temporarySibling(path);
    ffmpeg({"-i", path, "-map", "0:v", "-map", "0:a?", "-c", "copy", "-metadata:s:v",
            QString("rotate=%1").arg(360 - degrees), marked});
    EXPECT_OK(files::rename(marked, path, files::IfExists::Replace));
}

} // namespace

QString makeClip(const QString& path, const Clip& clip)
{
    // A rate without a slash has the divisor 1. For 25 frames, "25" gives 1 second, and
    // "30000/1001" gives 25 * 1001 / 30000, about 0.834 seconds.
    const QStringList ratio = clip.rate.split('/');
    const double seconds = clip.frames * ratio.value(1, "1").toDouble() / ratio.first().toDouble();

    QStringList inputs = patternInput(clip.size, clip.rate);
    QStringList outputs{"-map", "0", "-vf", QString("trim=end_frame=%1").arg(clip.frames), "-threads", "2"};
    for (int track = 1; track <= clip.audioTracks; ++track) {
        // Input 0 is the pattern, so the tone of a track has the track's number as its input
        // number. The tones are 440 Hz, 880 Hz and so on, which tells the tracks apart.
        inputs += toneInput(seconds, 48000, 440 * track);
        outputs += {"-map", QString::number(track)};
    }
    outputs += codecArguments(clip.codec) + QStringList{"-ac", QString::number(clip.audioChannels)};
    if (!clip.timecode.isEmpty())
        outputs += {"-timecode", clip.timecode};

    const QString file = prepared(path);
    ffmpeg(inputs + outputs + clip.extraArguments + QStringList{file});
    if (clip.rotation != 0)
        markRotation(file, clip.rotation);
    return file;
}

QString makeNumberedClip(const QString& path, Clip clip)
{
    // The bars fill the top eighth, lowest bit first.
    const QString bars = "format=yuv420p,split[pattern][small];[small]scale=16:2,format=gray,"
                         "geq=lum='255*mod(floor(N/pow(2,X)),2)',scale=%2:%3:flags=neighbor[bars];"
                         "[pattern][bars]overlay";
    // ffmpeg uses the last -vf it is given, so this one replaces makeClip's and must trim the
    // frames itself. Frame 5 is binary 101: bars 0 and 2 are white. At 320x180 the strip is 22
    // pixels high.
    const QString filter =
        ("trim=end_frame=%1," + bars).arg(clip.frames).arg(clip.size.width()).arg(clip.size.height() / 8);
    QStringList arguments{"-vf", filter};
    // The ultrafast preset turns B-frames off; -bf brings them back.
    if (clip.codec == Codec::H264)
        arguments += {"-g", "250", "-bf", "2"};
    // The caller's own arguments stay last, so they win over these.
    clip.extraArguments = arguments + clip.extraArguments;
    return makeClip(path, clip);
}

int frameNumberIn(const QImage& frame)
{
    constexpr int kBits = 16;
    if (frame.isNull())
        return -1;
    int number = 0;
    // Samples the middle of each bar, halfway down the strip: in a 320x180 frame, x is 10, 30 and
    // so on to 310, and y is 11. Sixteen bits count to 65535, after which the numbers start again
    // from 0.
    for (int bit = 0; bit < kBits; ++bit)
        number |= (qGray(frame.pixel(frame.width() * (2 * bit + 1) / (2 * kBits), frame.height() / 16)) > 127) << bit;
    return number;
}

QString makeStill(const QString& path, QSize size)
{
    const QString file = prepared(path);
    ffmpeg(patternInput(size) + QStringList{"-frames:v", "1", "-update", "1", file});
    return file;
}

QString makeGeotaggedJpeg(const QString& path, double latitude, double longitude, QSize size)
{
    const QString file = makeStill(path, size);
    // Exif keeps the size of an angle apart from its hemisphere: -122.25 is written as
    // 122.25000000 with the reference W.
    const auto degrees = [](double value) { return QString::number(std::abs(value), 'f', 8); };
    support::run("exiftool",
                 {"-q", "-overwrite_original", "-Make=Trovane", "-Model=Test One", "-GPSLatitude=" + degrees(latitude),
                  latitude < 0 ? "-GPSLatitudeRef=S" : "-GPSLatitudeRef=N", "-GPSLongitude=" + degrees(longitude),
                  longitude < 0 ? "-GPSLongitudeRef=W" : "-GPSLongitudeRef=E", file});
    return file;
}

QString makeSound(const QString& path, const Sound& sound)
{
    QStringList arguments = toneInput(sound.seconds, sound.sampleRate);
    if (!sound.artwork.isEmpty()) {
        // Standing before its input, -t cuts the pattern to 0.04 seconds, which is one frame at 25
        // a second.
        arguments += QStringList{"-t", "0.04"} + patternInput(sound.artwork);
        arguments += {"-map", "0", "-map", "1", "-c:v", "mjpeg", "-disposition:v", "attached_pic"};
    }
    // Zero is a real value, midnight, so only a negative one means none. At 48000 Hz, 172800000 is
    // one hour past midnight.
    if (sound.timeReference >= 0) {
        arguments += {"-c:a", "pcm_s24le", "-write_bext",
                      "1",    "-metadata", QString("time_reference=%1").arg(sound.timeReference)};
    }
    const QString file = prepared(path);
    ffmpeg(arguments + QStringList{"-ac", QString::number(sound.channels), file});
    return file;
}

QVariantMap ffprobe(const QString& path)
{
    const QStringList arguments{"-v", "error", "-of", "json", "-show_format", "-show_streams", path};
    // Output that can't be parsed gives an empty map, in which ffprobeStream finds no stream.
    return json::parseObject(support::run("ffprobe", arguments)).valueOr({});
}

QVariantMap ffprobeStream(const QString& path, const QString& kind)
{
    for (const QVariant& stream : ffprobe(path).value("streams").toList()) {
        if (stream.toMap().value("codec_type") == kind)
            return stream.toMap();
    }
    return {};
}

} // namespace testmedia
