/*
 * Reads RED clips through the decoder of the process. Load opens a file and copies its facts once;
 * the size, count and metadata getters read that copy, while timecodes and pictures are asked of
 * the open clip. The media info maps are put together from the same facts, with start frame and
 * duration worked out from the clip's frame rate.
 */
#include "service-links/red-clip/DXR3DClip.h"

#include "platform/Folders.h"
#include "platform/Log.h"
#include "platform/timecode/DXTimecode.h"

#include <QImage>

using red::DecodeMode;
using red::LoadStatus;

int DXR3DInitialize()
{
    return red::decoder().initialize(folders::program(QStringLiteral("R3D")));
}

void DXR3DFinalize()
{
    red::decoder().finalize();
}

bool DXR3DClip::isClipPath(const QString& path)
{
    return path.endsWith(u".r3d", Qt::CaseInsensitive);
}

std::optional<DXR3DClip> DXR3DClip::clipWithFile(const QString& path)
{
    DXR3DClip clip;
    if (clip.Load(path) != LoadStatus::Loaded)
        return std::nullopt;
    return clip;
}

LoadStatus DXR3DClip::Load(const QString& path)
{
    // An empty path is refused before close(), so a clip that is already open stays open. Any
    // other failure leaves this object closed, but with the new path in m_filePath.
    if (path.isEmpty())
        return LoadStatus::NoPath;
    close();
    m_filePath = path;
    auto opened = red::decoder().open(path);
    if (const auto* failure = std::get_if<LoadStatus>(&opened))
        return *failure;
    m_clip = std::get<std::unique_ptr<red::OpenClip>>(std::move(opened));
    m_facts = m_clip->facts();
    return LoadStatus::Loaded;
}

// Assigning a fresh object resets all members together and destroys the open clip, so a member
// added later is covered as well.
void DXR3DClip::close()
{
    *this = DXR3DClip();
}

QString DXR3DClip::timecodeAt(red::TimecodeTrack track, qint64 frame) const
{
    return hasFrame(frame) ? m_clip->timecode(track, frame) : QString();
}

QString DXR3DClip::endAbsoluteTimecode() const
{
    // A clip without frames asks for frame 0 rather than -1; 1799 frames ask for 1798.
    const qint64 last = std::max<qint64>(0, videoFrameCount() - 1);
    return m_clip ? m_clip->timecode(red::TimecodeTrack::Absolute, last) : QString();
}

QString DXR3DClip::timecodeDuration() const
{
    // The rate decides the counting; the clip's own flag only picks the separator.
    DXTimecode length = DXTimecode::timecodeWithFrameRate(videoAudioFrameRate(), videoFrameCount());
    length.setIsDrop(dropFrameCount() != 0);
    return length.timeCodeString();
}

// The text is counted at the clip's own rate, so the same text gives another number in a clip of
// another rate.
qint64 DXR3DClip::startFrameNumberFromTimeCodeString(const QString& text) const
{
    return timecode::frameOfText(text, videoAudioFrameRate());
}

DecodeMode DXR3DClip::videoDecodeModeForImageMode(ImageMode mode)
{
    // The mode's number is the index here, so the order must follow ImageMode. A number outside
    // the list gets QuarterGood.
    static const QList<DecodeMode> modes{DecodeMode::FullPremium, DecodeMode::HalfPremium, DecodeMode::HalfGood,
                                         DecodeMode::QuarterGood, DecodeMode::EighthGood,  DecodeMode::SixteenthGood};
    return modes.value(static_cast<int>(mode), DecodeMode::QuarterGood);
}

int DXR3DClip::divisionValueForVideoDecodeMode(DecodeMode mode)
{
    switch (mode) {
    case DecodeMode::HalfPremium:
    case DecodeMode::HalfGood:
        return 2;
    case DecodeMode::QuarterGood:
        return 4;
    case DecodeMode::EighthGood:
        return 8;
    case DecodeMode::SixteenthGood:
        return 16;
    default:
        return 1;
    }
}

QImage DXR3DClip::frameImageAtFrameNumber(qint64 frame, ImageMode mode)
{
    if (!hasFrame(frame))
        return {};
    const DecodeMode decodeMode = videoDecodeModeForImageMode(mode);
    const int divisor = divisionValueForVideoDecodeMode(decodeMode);
    // The integer division drops a remainder. A picture without area, or one that can't be
    // allocated, gives a null image.
    QImage image(width() / divisor, height() / divisor, QImage::Format_RGBX64);
    if (image.isNull())
        return {};

    // The vector takes its memory from the default operator new, so this guarantee is what aligns
    // the samples for decode().
    static_assert(__STDCPP_DEFAULT_NEW_ALIGNMENT__ >= 16, "The decoder needs its buffer aligned to 16 bytes");
    const size_t plane = size_t(image.width()) * size_t(image.height());
    std::vector<quint16> samples(3 * plane);
    if (!m_clip->decode(frame, decodeMode, image.size(), samples)) {
        logLine("Decode failed?");
        return {};
    }
    // The decoder delivers whole planes, the image wants whole pixels. At 256 x 135 a plane has
    // 34560 samples, so the first pixel takes samples 0, 34560 and 69120. RGBX needs its fourth
    // channel opaque.
    auto* pixels = reinterpret_cast<QRgba64*>(image.bits()); // Rows of 64-bit pixels need no padding.
    for (size_t i = 0; i < plane; ++i)
        pixels[i] = qRgba64(samples[i], samples[plane + i], samples[2 * plane + i], 0xffff);
    return image;
}

QVariantMap DXR3DClip::videoEntries() const
{
    const QString codec = redcode().isEmpty() ? QStringLiteral("REDcode") : redcode();
    const QString start = userTimecodePreference() ? startAbsoluteTimecode() : startEdgeTimecode();
    // Seven digits hide the error of the float: 29.97F is about 29.9699993 and is written as
    // "29.97".
    QVariantMap entries{
        {"video_commercial_name", codec},
        {"video_dropframe", dropFrameCount()},
        {"video_format", codec},
        {"video_frame_rate", QString::number(videoAudioFrameRate(), 'g', 7)},
        {"video_framecount", videoFrameCount()},
        {"video_height", height()},
        {"video_width", width()},
        {"video_starttime", start},
        {"video_startframe", startFrameNumberFromTimeCodeString(start)},
    };
    if (videoTrackCount() > 0)
        entries.insert("video_codec", QString(codec + ' ' + resolutionFormatName()));
    return entries;
}

QVariantMap DXR3DClip::audioEntries() const
{
    return {{"audio_bit_depth", audioSampleSize()},
            {"audio_channels", audioChannelCount()},
            {"audio_sample_rate", audioSampleRate()}};
}

std::optional<QVariantMap> DXR3DClip::mediaInfo() const
{
    if (metadata().isEmpty())
        return std::nullopt;
    QVariantMap info = videoEntries();
    info.insert("duration", timecodeDuration());
    // The audio keys join the video keys in one flat map, and are left out for a silent clip.
    if (audioChannelCount() > 0)
        info.insert(audioEntries());
    return info;
}

std::optional<QVariantMap> DXR3DClip::mediaInfoForFCPX() const
{
    if (metadata().isEmpty())
        return std::nullopt;
    // Here each channel gets an equal map of its own, so two channels give a list of two and a
    // silent clip an empty list.
    return QVariantMap{{"duration", timecodeDuration()},
                       {"video", videoEntries()},
                       {"audio", QVariantList(audioChannelCount(), QVariant(audioEntries()))}};
}
