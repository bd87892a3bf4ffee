#include "agents/transcode/Transcodes.h"

#include "agents/transcode/DXAVTranscoder.h"
#include "agents/transcode/DraftFile.h"
#include "agents/transcode/FFmpegFallback.h"
#include "agents/transcode/RedLine.h"
#include "agents/transcode/TranscodeError.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "service-links/red-clip/DXR3DClip.h"
#include "service-links/request/SharedPreferences.h"
#include "service-links/thumbnails/Thumbnails.h"

namespace transcode {
namespace {

using agents::Job;
using sharedPreferences::settings;

// What the encoder preferences show until the user chooses.
constexpr QSize kDefaultPreviewSize{960, 540};
constexpr qint64 kDefaultPreviewVideoBitrate = 1'024'000;
constexpr qint64 kDefaultPreviewAudioBitrate = 64'000;

bool availableVideoFile(const QString& path)
{
    return paths::extension(path).toLower() != u"vob" && !media::isProtected(path);
}

/// The file to read, once it is known that the job may go ahead.
Result<QString> checkedSource(const Job& job)
{
    if (job.input.isEmpty() || job.output.isEmpty())
        return errorFor(Failure::PathMissing);
    const Result<QString> source = files::resolved(job.input);
    if (!source)
        return errorFor(Failure::SourceNotFound);
    if (files::isSameFile(*source, job.output))
        return errorFor(Failure::OutputIsSource);
    if (!availableVideoFile(*source))
        return errorFor(Failure::ProtectedSource);
    return source;
}

redline::Timecode redTimecode(const Job& job)
{
    return job.data.value("redtimeocode").toBool() ? redline::Timecode::AsClipPrefers : redline::Timecode::Edge;
}

Result<> transcodeOrdinary(const QString& source, const QString& destination, const DXAVTranscoder::Options& options,
                           const RunContext& context)
{
    const Result<DXAVTranscoder> transcoder = DXAVTranscoder::open(source, options);
    RETURN_IF_FAILED(transcoder);
    return transcoder->transcode(destination, context);
}

Result<> transcodeWithFallback(const QString& source, const QString& destination, const MovieFormat& format, QSize box,
                               const RunContext& context)
{
    const Result<> first = transcodeOrdinary(source, destination, {.codec = format.codec, .box = box}, context);
    if (first)
        return {};
    if (first.error().isCancelled()) {
        logLine("HiRes TranscodingAVFoundation canceled : %@", source);
        return first;
    }
    if (settings().value("ffmpeg").toString().isEmpty()) {
        logLine("AVFoudation Failed!!-%@:%@", source, first.error());
        return first;
    }

    logLine("AVFoundation Transcoding Error : %@", first.error());
    const Result<> second = fallback::transcodingFFmpegAtPath(source, destination, format, box, context);
    if (!second && second.error().isCancelled())
        logLine("HiRes ffmpeg canceled : %@", source);
    return second;
}

/// REDline can't write a preview as we want it, so it makes a small ProRes movie for the ordinary transcoder.
Result<> transcodeRedPreview(const QString& source, const Job& job, const DraftFile& draft, const RunContext& context)
{
    constexpr double kRedLinesShare = 0.9;
    const DXAVTranscoder::Options options = previewOptions();
    const QString intermediate = paths::withoutExtension(draft.path()) + "-red.mov";
    RunContext stage = context;
    stage.updateProgress = [&](double done) { context.updateProgress(done * kRedLinesShare); };
    RETURN_IF_FAILED(redline::transcodingREDAtPath(source, intermediate, MovieFormat::of(Codec::ProRes422Proxy),
                                                   options.box, redTimecode(job), stage));
    stage.updateProgress = [&](double done) { context.updateProgress(std::lerp(kRedLinesShare, 1.0, done)); };
    return transcodeOrdinary(intermediate, draft.path(), options, stage);
}

/// The import can't make one for a master that only REDline reads.
void addMissingThumbnail(const QString& thumbnailPath, const QString& moviePath)
{
    if (thumbnailPath.isEmpty() || files::isOccupied(thumbnailPath) || !files::makeFolder(paths::parent(thumbnailPath)))
        return;
    if (const Result<> saved = thumbnails::saveJPEGWithPath(thumbnails::thumbnailWithPath(moviePath), thumbnailPath);
        !saved)
        logLine("Could not make a thumbnail from the preview: %@", saved.error());
}

Result<> publishUnlessCancelled(const DraftFile& draft, const RunContext& context)
{
    return context.cancel.isCancelled() ? Error::cancelled() : draft.publish();
}

} // namespace

DXAVTranscoder::Options previewOptions()
{
    using namespace sharedPreferences;
    const QSize chosen(int(integer(kLowresWidth)), int(integer(kLowresHeight)));
    return {.type = DXAVTranscoder::Type::Compact,
            .box = chosen.isEmpty() ? kDefaultPreviewSize : chosen,
            .videoBitrate = settings().value(kLowresVideoBitrate, kDefaultPreviewVideoBitrate).toLongLong(),
            .audioBitrate = settings().value(kLowresAudioBitrate, kDefaultPreviewAudioBitrate).toLongLong(),
            .mixChannels = 2};
}

RunContext loadSetting(const QString& ffmpegPath)
{
    // The program that the user chose in the encoder preferences only switches the fallback on: what runs is the
    // engine's own, and never a program that a settings file names.
    return {.ffmpegPath = ffmpegPath,
            .redLinePath = settings().value("redline").toString(),
            .verbose = settings().value("verbose_encode").toBool()};
}

Result<> transcodeMaster(const Job& job, const RunContext& context)
{
    const Result<QString> source = checkedSource(job);
    RETURN_IF_FAILED(source);
    const std::optional<MovieFormat> format = MovieFormat::named(job.data.value("selectedFormatType").toString());
    if (!format)
        return errorFor(Failure::UnknownFormat);
    const QSize box(job.data.value("selectedWidth").toInt(), job.data.value("selectedHeight").toInt());

    const Result<DraftFile> draft = DraftFile::begin(job, DraftFile::Replacing::OwnOutputOnly);
    RETURN_IF_FAILED(draft);
    if (DXR3DClip::isClipPath(*source))
        RETURN_IF_FAILED(
            redline::transcodingREDAtPath(*source, draft->path(), *format, box, redTimecode(job), context));
    else
        RETURN_IF_FAILED(transcodeWithFallback(*source, draft->path(), *format, box, context));
    return publishUnlessCancelled(*draft, context);
}

Result<> transcodePreview(const Job& job, const RunContext& context)
{
    const Result<QString> source = checkedSource(job);
    RETURN_IF_FAILED(source);

    // The master's link lies in the same package and was just found, so the package is there.
    RETURN_IF_FAILED(files::makeFolder(paths::parent(job.output)));
    const Result<DraftFile> draft = DraftFile::begin(job, DraftFile::Replacing::Anything);
    RETURN_IF_FAILED(draft);
    if (DXR3DClip::isClipPath(*source))
        RETURN_IF_FAILED(transcodeRedPreview(*source, job, *draft, context));
    else
        RETURN_IF_FAILED(transcodeOrdinary(*source, draft->path(), previewOptions(), context));
    RETURN_IF_FAILED(publishUnlessCancelled(*draft, context));
    addMissingThumbnail(job.data.value("thumbnailpath").toString(), job.output);
    return {};
}

} // namespace transcode
