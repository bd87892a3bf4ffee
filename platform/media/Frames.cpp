#include "platform/media/Demuxer.h"
#include "platform/media/FrameReader.h"
#include "platform/media/Pictures.h"

#include <QTransform>

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace media {

struct KeptScalers::State {
    Owned<SwsContext> inPlace; ///< From a large frame to the picture's size, in its own YUV.
    Owned<SwsContext> toRGB;
};

namespace {

using Passed = std::function<void(const AVFrame&)>;

/// Decodes from the key frame before `from` up to the frame that is on screen at `target`.
Owned<AVFrame> decodeUpTo(AVFormatContext& file, AVStream& stream, qint64 from, qint64 target,
                          const Passed& passed = {})
{
    constexpr int kThreads = 4;
    if (av_seek_frame(&file, stream.index, from, AVSEEK_FLAG_BACKWARD) < 0)
        return nullptr;
    FrameReader reader(file, stream, kThreads);
    Owned<AVFrame> shown;
    while (Owned<AVFrame> frame = reader.next()) {
        if (frame->best_effort_timestamp > target)
            return shown;
        shown = std::move(frame);
        if (passed)
            passed(*shown);
    }
    const AVRational rate = av_guess_frame_rate(&file, &stream, nullptr);
    const qint64 lastsFor = rate.num > 0 ? av_rescale_q(1, av_inv_q(rate), stream.time_base) : 0;
    return shown && target < shown->best_effort_timestamp + lastsFor ? std::move(shown) : nullptr;
}

/// Files without an index, such as transport streams, seek to any packet, and decoding then starts too late. A second
/// try begins this much earlier.
constexpr double kLongestGroupSeconds = 12;

qint64 timestampOf(const AVStream& stream, double seconds)
{
    return (stream.start_time == AV_NOPTS_VALUE ? 0 : stream.start_time) +
           std::llround(seconds / av_q2d(stream.time_base));
}

Owned<AVFrame> frameAt(AVFormatContext& file, AVStream& stream, double seconds)
{
    const qint64 target = timestampOf(stream, seconds);
    if (Owned<AVFrame> frame = decodeUpTo(file, stream, target, target))
        return frame;
    return decodeUpTo(file, stream, std::max<qint64>(0, timestampOf(stream, seconds - kLongestGroupSeconds)), target);
}

/// The frame's own colour space, or where it says none, the one that its size implies.
int colorSpaceOf(const AVFrame& frame)
{
    constexpr int kSmallestHighDefinition = 720;
    if (frame.colorspace != AVCOL_SPC_UNSPECIFIED)
        return frame.colorspace;
    return frame.height >= kSmallestHighDefinition ? SWS_CS_ITU709 : SWS_CS_ITU601;
}

void setSourceColors(SwsContext& scaler, const AVFrame& frame)
{
    constexpr int kUnchanged = 1 << 16;
    const int space = colorSpaceOf(frame);
    sws_setColorspaceDetails(&scaler, sws_getCoefficients(space), frame.color_range == AVCOL_RANGE_JPEG,
                             sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, kUnchanged, kUnchanged);
}

/// The scalers of a thread that keeps them, or null.
thread_local KeptScalers::State* t_keptScalers = nullptr;

/// A scaler for one step of `toImage`: the thread's kept one, made anew only for other sizes, formats or quality, or
/// else one of its own for this frame. Its colours must be set again.
SwsContext* scaler(Owned<SwsContext>& own, Owned<SwsContext> KeptScalers::State::*kept, const AVFrame& frame,
                   QSize size, AVPixelFormat format, int quality)
{
    Owned<SwsContext>& used = t_keptScalers ? t_keptScalers->*kept : own;
    used.reset(sws_getCachedContext(used.release(), frame.width, frame.height, static_cast<AVPixelFormat>(frame.format),
                                    size.width(), size.height(), format, quality, nullptr, nullptr, nullptr));
    return used.get();
}

/// The frame scaled to `size` in its own YUV format and colours, or nothing for a frame of another kind.
Owned<AVFrame> scaledInPlace(const AVFrame& frame, QSize size, int quality)
{
    const auto format = static_cast<AVPixelFormat>(frame.format);
    const AVPixFmtDescriptor* description = av_pix_fmt_desc_get(format);
    constexpr auto kNotYUV = AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_HWACCEL |
                             AV_PIX_FMT_FLAG_BITSTREAM | AV_PIX_FMT_FLAG_FLOAT;
    if (!description || (description->flags & kNotYUV) || description->nb_components < 3)
        return nullptr;
    Owned<AVFrame> scaled(av_frame_alloc());
    scaled->format = format;
    scaled->width = size.width();
    scaled->height = size.height();
    // Its size no longer tells its colour space.
    scaled->colorspace = static_cast<AVColorSpace>(colorSpaceOf(frame));
    scaled->color_range = frame.color_range;
    Owned<SwsContext> own;
    SwsContext* const inPlace = scaler(own, &KeptScalers::State::inPlace, frame, size, format,
                                       (quality & ~SWS_FULL_CHR_H_INT) | SWS_ACCURATE_RND);
    if (!inPlace || av_frame_get_buffer(scaled.get(), 0) < 0 ||
        sws_scale(inPlace, frame.data, frame.linesize, 0, frame.height, scaled->data, scaled->linesize) <= 0)
        return nullptr;
    return scaled;
}

QImage toImage(const AVFrame& frame, QSize size, int quality)
{
    // A frame several times the picture's size is scaled in its own YUV first, as a JPEG encoder would take it, and
    // only the picture's pixels are then converted to RGB, with full chroma: the same picture for far less work.
    constexpr int kLeastShrink = 2;
    if (size.width() * kLeastShrink <= frame.width && size.height() * kLeastShrink <= frame.height) {
        if (const Owned<AVFrame> scaled = scaledInPlace(frame, size, quality))
            return toImage(*scaled, size, quality);
    }
    const auto source = static_cast<AVPixelFormat>(frame.format);
    Owned<SwsContext> own;
    SwsContext* const toRGB = scaler(own, &KeptScalers::State::toRGB, frame, size, AV_PIX_FMT_RGB32, quality);
    // The scaler writes past the end of a row, which its own padded buffers allow for and QImage's do not.
    const Owned<AVFrame> rgb(av_frame_alloc());
    rgb->format = AV_PIX_FMT_RGB32;
    rgb->width = size.width();
    rgb->height = size.height();
    if (!toRGB || av_frame_get_buffer(rgb.get(), 0) < 0)
        return {};
    setSourceColors(*toRGB, frame);
    if (sws_scale(toRGB, frame.data, frame.linesize, 0, frame.height, rgb->data, rgb->linesize) <= 0)
        return {};
    const bool hasAlpha = av_pix_fmt_desc_get(source)->flags & AV_PIX_FMT_FLAG_ALPHA;
    const QImage::Format format = hasAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    return QImage(rgb->data[0], size.width(), size.height(), rgb->linesize[0], format).copy();
}

QImage uprightImage(AVFormatContext& file, AVStream& stream, const AVFrame& frame, Scale scale, int quality)
{
    QSize size(frame.width, frame.height);
    if (const AVRational pixel = av_guess_sample_aspect_ratio(&file, &stream, const_cast<AVFrame*>(&frame));
        pixel.num > 0)
        size.setWidth(std::max(1, qRound(size.width() * av_q2d(pixel))));
    return toImage(frame, scale.appliedTo(size), quality).transformed(QTransform().rotate(Demuxer::rotation(stream)));
}

} // namespace

KeptScalers::KeptScalers() : m_state(std::make_unique<State>())
{
    Q_ASSERT(!t_keptScalers);
    t_keptScalers = m_state.get();
}

KeptScalers::~KeptScalers()
{
    t_keptScalers = nullptr;
}

QImage readFrame(const QString& path, double seconds, Scale scale)
{
    Result<Demuxer> file = Demuxer::open(path);
    return file ? readFrame(*file, seconds, scale) : QImage();
}

QImage readFrame(Demuxer& file, double seconds, Scale scale)
{
    // Analysing decodes frames only to throw them away, and a movie's header says enough to read its first one.
    AVStream* stream = file.videoStream();
    if (seconds > 0 || !stream || (stream->codecpar->width == 0 && !file.isStill()))
        stream = file.analyse() ? file.videoStream() : nullptr;
    if (!stream)
        return {};

    AVFormatContext& context = *file.context();
    const Owned<AVFrame> frame =
        seconds > 0 ? frameAt(context, *stream, seconds) : FrameReader(context, *stream, 1).next();
    if (!frame)
        return {};

    return uprightImage(context, *stream, *frame, scale, SWS_BICUBIC | SWS_FULL_CHR_H_INT);
}

QList<std::pair<double, QImage>> readFrames(Demuxer& file, double from, double to, Scale scale,
                                            const std::function<bool(double seconds)>& isWanted)
{
    QList<std::pair<double, QImage>> pictures;
    AVStream* stream = file.analyse() ? file.videoStream() : nullptr;
    if (!stream)
        return pictures;
    std::optional<double> earliest;
    const auto keep = [&](const AVFrame& frame) {
        const double seconds =
            double(frame.best_effort_timestamp - timestampOf(*stream, 0)) * av_q2d(stream->time_base);
        earliest = earliest.value_or(seconds);
        if (isWanted(seconds))
            pictures.append({seconds, uprightImage(*file.context(), *stream, frame, scale, SWS_FAST_BILINEAR)});
    };
    for (const double lead : {0.0, kLongestGroupSeconds}) {
        pictures.clear();
        decodeUpTo(*file.context(), *stream, std::max<qint64>(0, timestampOf(*stream, from - lead)),
                   timestampOf(*stream, to), keep);
        if (earliest && *earliest <= from)
            break;
    }
    return pictures;
}

QImage readArtwork(const QString& path, Scale scale)
{
    const Result<Demuxer> file = Demuxer::open(path);
    return file ? readArtwork(*file, scale) : QImage();
}

QImage readArtwork(const Demuxer& file, Scale scale)
{
    for (const AVStream* stream : file.streams()) {
        if (!(stream->disposition & AV_DISPOSITION_ATTACHED_PIC))
            continue;
        const QByteArrayView bytes(stream->attached_pic.data, stream->attached_pic.size);
        for (const char* format : {"jpeg", "png", "bmp", "gif"}) {
            if (const QImage image = QImage::fromData(bytes, format); !image.isNull())
                return scale.appliedTo(image);
        }
    }
    return {};
}

} // namespace media
