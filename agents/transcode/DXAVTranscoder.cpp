#include "agents/transcode/DXAVTranscoder.h"

#include "agents/transcode/TranscodeError.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/timecode/Timecode.h"

#include <QFileInfo>

namespace transcode {
namespace {

/// As large as the box allows, with the other side rounded to the nearest pixel.
QSize fitted(QSize size, QSize box)
{
    return QSizeF(size).scaled(box, Qt::KeepAspectRatio).toSize().expandedTo({1, 1});
}

QSize squarePixelSize(const media::VideoTrack& video)
{
    return video.rotation % 180 == 0 ? video.displaySize : video.displaySize.transposed();
}

/// The start timecode, counted at the video's own rate.
QString timecodeText(const media::StartTimecode& start)
{
    const auto counting = timecode::Counting::forTrack(start.framesPerSecond, start.dropFrame);
    return timecode::format(timecode::fieldsOfFrame(start.frame, counting), start.dropFrame);
}

} // namespace

DXAVTranscoder::DXAVTranscoder(QString sourcePath, Options options, media::Facts source)
    : m_sourcePath(std::move(sourcePath)), m_options(options), m_source(std::move(source))
{}

Result<DXAVTranscoder> DXAVTranscoder::open(const QString& sourcePath, const Options& options)
{
    Result<media::Facts> source = media::probe(sourcePath);
    if (!source) {
        logLine("AVAssetReader is error:%@", source.error());
        return source.error();
    }
    return DXAVTranscoder(QFileInfo(sourcePath).absoluteFilePath(), options, *std::move(source));
}

QSize DXAVTranscoder::sourceSize() const
{
    const media::VideoTrack& video = *m_source.video;
    if (isCompact())
        return video.displaySize;
    return video.codec == u"dvvideo" || video.codec == u"prores" ? squarePixelSize(video) : video.size;
}

QSize DXAVTranscoder::targetSize() const
{
    if (!m_source.video)
        return {};
    QSize size = sourceSize();
    if (!m_options.box.isEmpty())
        size = fitted(size, isCompact() ? m_options.box.boundedTo(size) : m_options.box);
    if (m_options.codec == Codec::H264) // It stores colour for pairs of pixels.
        size = QSize(size.width() / 2 * 2, size.height() / 2 * 2).expandedTo({2, 2});
    return size;
}

QString DXAVTranscoder::videoFilter() const
{
    const media::VideoTrack& video = *m_source.video;
    QStringList filters;
    if (video.rateNumerator > 0) {
        // Video that starts between two frames of the new movie would lose or gain one to rounding.
        const QString rate = formatText("%d/%d", video.rateNumerator, video.rateDenominator);
        filters += formatText("setpts=PTS-STARTPTS+floor(STARTPTS*TB*%1$@+0.01)/(TB*%1$@)", rate);
        filters += "fps=" + rate;
    }
    filters += formatText("scale=%d:%d", targetSize().width(), targetSize().height());

    // Left alone, the scaler makes up for its rounding with pixels that are not quite square.
    if (isCompact() || sourceSize() == squarePixelSize(video))
        filters += "setsar=1";
    if (m_options.codec == Codec::ProRes4444)
        filters += "format=yuv444p10le|yuva444p10le";
    else if (m_options.codec != Codec::H264)
        filters += "format=yuv422p10le";
    return filters.join(',');
}

QStringList DXAVTranscoder::videoArguments() const
{
    if (!m_source.video)
        return {};

    // Passing the filter's frames through keeps ffmpeg from repeating the first one when the sound starts earlier.
    QStringList arguments{"-map", isCompact() ? "0:V:0" : "0:V", "-vf", videoFilter(), "-fps_mode", "passthrough"};
    arguments += MovieFormat::of(m_options.codec).ffmpegArguments;
    if (m_options.codec == Codec::H264 && isCompact()) {
        const qint64 bitrate = m_options.videoBitrate > 0 ? m_options.videoBitrate : Options().videoBitrate;
        const int halfSecond = std::max(1, qRound(m_source.video->frameRate() / 2));
        arguments += {"-profile:v", "baseline",
                      "-preset",    "veryfast",
                      "-b:v",       QString::number(bitrate),
                      "-g",         QString::number(halfSecond)};
    } else if (m_options.codec == Codec::H264) {
        arguments += {"-profile:v", "high", "-crf", "18"};
    }
    if (m_source.timecode)
        arguments += {"-timecode", timecodeText(*m_source.timecode)};
    return arguments;
}

QStringList DXAVTranscoder::audioArguments() const
{
    const QList<media::AudioTrack>& tracks = m_source.audio;
    if (tracks.isEmpty())
        return {};
    if (!mixesSound()) {
        const bool isDeep = std::ranges::any_of(tracks, [](const auto& track) { return track.bitDepth > 16; });
        return {"-map", "0:a", "-c:a", isDeep ? "pcm_s24le" : "pcm_s16le"};
    }

    // The mixer takes the first track's layout, so each one gets the layout of the mix before it.
    const QString layout = m_options.mixChannels == 1 ? "mono" : "stereo";
    QString graph;
    QString inputs;
    for (qsizetype track = 0; track < tracks.size(); ++track) {
        graph += formatText("[0:a:%1$d]aformat=sample_rates=48000:channel_layouts=%2$@[a%1$d];", track, layout);
        inputs += formatText("[a%d]", track);
    }
    graph += inputs + formatText("amix=inputs=%d:normalize=0[mix]", tracks.size());
    return {"-filter_complex", graph, "-map", "[mix]", "-c:a", "aac", "-b:a", QString::number(m_options.audioBitrate)};
}

QStringList DXAVTranscoder::arguments(const QString& destinationPath) const
{
    QStringList arguments{"-nostdin", "-v", "error", "-stats", "-y"};
    if (!isCompact())
        arguments += "-noautorotate"; // A master keeps its pixels as they are, and its note on how to turn them.
    arguments += QStringList{"-i", m_sourcePath} + videoArguments() + audioArguments();
    if (isCompact())
        arguments += {"-movflags", "+faststart"};

    // MPEG-4 files can hold neither PCM nor ProRes.
    const bool isMpeg4 = mixesSound() && m_options.codec == Codec::H264;
    return arguments + QStringList{"-f", isMpeg4 ? "mp4" : "mov", QFileInfo(destinationPath).absoluteFilePath()};
}

Result<> DXAVTranscoder::transcode(const QString& destinationPath, const RunContext& context) const
{
    if (!files::isFile(context.ffmpegPath))
        return errorFor(Failure::FFmpegNotFound);
    std::optional<DXMediaTime> duration;
    if (double whole = 0; m_source.duration > 0) {
        const double fraction = std::modf(m_source.duration, &whole);
        duration = DXMediaTime{.second = static_cast<qint64>(whole), .fraction = fraction};
    }
    context.updateProgress(0);
    RETURN_IF_FAILED(runFFmpeg(arguments(destinationPath), duration, context));
    context.updateProgress(1);
    return {};
}

} // namespace transcode
