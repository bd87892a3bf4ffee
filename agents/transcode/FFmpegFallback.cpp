#include "agents/transcode/FFmpegFallback.h"

#include "agents/transcode/DXMediaAnalyzer.h"
#include "agents/transcode/TranscodeError.h"
#include "platform/Files.h"
#include "platform/Log.h"

namespace transcode::fallback {

MediaInfo mediaInfoWithPath(const QString& path, const RunContext& context)
{
    // With no output to write, ffmpeg describes its input and then fails: the exit status means nothing.
    const auto outcome = Process::run({context.ffmpegPath, {"-i", path}}, {.cancel = context.cancel});
    if (!outcome) {
        logLine("Exception(FFmpegAgent MediaInfo) : %@", outcome.error());
        return {};
    }
    const QString text = QString::fromUtf8(outcome->errorOutput);
    return {DXMediaAnalyzer::ffmpegMediaDuration(text), DXMediaAnalyzer::ffmpegMediaSize(text),
            DXMediaAnalyzer::ffmpegVideoStream(text), DXMediaAnalyzer::ffmpegAudioChannelSplitOption(text)};
}

QStringList arguments(const QString& sourcePath, const QString& destinationPath, const MediaInfo& source,
                      const MovieFormat& format, QSize box)
{
    QStringList arguments{"-y", "-i", sourcePath};
    for (const QString& stream : source.videoStream)
        arguments += {"-map", stream};
    arguments += format.ffmpegArguments + QStringList{"-f", "mov"} + source.audioOption;
    arguments += {"-c:a", "pcm_s16le"}; // The default, AAC, refuses a track that is only a left channel.

    const bool fits = !source.size.isEmpty() && source.size.boundedTo(box) == source.size;
    if (!box.isEmpty() && !fits)
        arguments +=
            {"-vf", formatText("scale='if(gt(a,4/3),%ld,-2)':'if(gt(a,4/3),-2,%ld)'", box.width(), box.height())};
    return arguments + QStringList{"-disposition:a", "default", destinationPath};
}

Result<> transcodingFFmpegAtPath(const QString& sourcePath, const QString& destinationPath, const MovieFormat& format,
                                 QSize box, const RunContext& context)
{
    if (!files::isFile(context.ffmpegPath))
        return errorFor(Failure::FFmpegNotFound);
    const MediaInfo source = mediaInfoWithPath(sourcePath, context);
    if (context.cancel.isCancelled())
        return Error::cancelled();
    if (source.videoStream.isEmpty())
        return errorFor(Failure::NoVideoStream);
    return runFFmpeg(arguments(sourcePath, destinationPath, source, format, box), source.duration, context);
}

} // namespace transcode::fallback
