// Previews of 50 clips of 720p, through the engine and the preview worker from their start until every preview is in
// place, beside bare ffmpeg run with the worker's own arguments on each clip, one after another.
//
// rows: preview-many
// uses: transcode test-media CorvixAgentLink JobRulesKit
// runs: JobEngineWorker TranscodeWorker

#include "agents/transcode/Transcodes.h"
#include "bench/Bench.h"
#include "platform/Files.h"
#include "platform/Format.h"
#include "platform/Process.h"
#include "platform/media/Probe.h"
#include "service-links/agent-links/DXWorkflowEngineInterface.h"
#include "tests/media/TestMedia.h"
#include "tests/support/TestSupport.h"
#include "workflow/DXSqlite.h"

namespace {

using namespace std::chrono_literals;

constexpr int kClips = 50;

/// Two seconds of 720p with sound, made once and kept.
Result<QStringList> clips()
{
    QStringList made;
    for (int index = 0; index < kClips; ++index) {
        const QString path = bench::cachePath(formatText("previews/%d.mp4", index));
        if (!files::isFile(path) && testmedia::makeClip(path + ".mp4", {.size = {1280, 720}, .frames = 50}).isEmpty())
            return Error::posix(EIO, "Could not make " + path);
        if (!files::isFile(path))
            RETURN_IF_FAILED(files::rename(path + ".mp4", path, files::IfExists::Replace));
        made.append(path);
    }
    return made;
}

/// Each preview must be a movie of the clip's frames, or a quick wrong one would count.
Result<> checkPreviews(const QStringList& previews)
{
    for (const QString& preview : previews) {
        const auto facts = media::probe(preview);
        RETURN_IF_FAILED(facts);
        const auto& video = facts->video;
        RETURN_IF_FAILED(bench::expect(video && video->frameCount == 50, "a whole " + preview));
    }
    return {};
}

} // namespace

Result<> bench::run()
{
    const Result<QStringList> sources = clips();
    RETURN_IF_FAILED(sources);

    // The floor: ffmpeg as the worker would run it, one clip after another.
    const QString bareFolder = scratchFolder("bare");
    std::vector<QStringList> arguments;
    QStringList barePreviews;
    for (int index = 0; index < kClips; ++index) {
        const auto transcoder = transcode::DXAVTranscoder::open((*sources)[index], transcode::previewOptions());
        RETURN_IF_FAILED(transcoder);
        barePreviews.append(formatText("%@/%d.mp4", bareFolder, index));
        arguments.push_back(transcoder->arguments(barePreviews.last()));
    }
    QElapsedTimer timer;
    timer.start();
    for (const QStringList& each : arguments) {
        const auto outcome = Process::run({media::ffmpegProgram(), each});
        RETURN_IF_FAILED(expect(outcome && outcome->exitStatus == 0, "a finished run of ffmpeg"));
    }
    const double floor = static_cast<double>(timer.elapsed()) / 1000;
    RETURN_IF_FAILED(checkPreviews(barePreviews));

    // The product: the same clips as preview jobs of the queue.
    const QString previewFolder = scratchFolder("previews");
    QStringList previews;
    for (int index = 0; index < kClips; ++index) {
        previews.append(formatText("%@/%d.mp4", previewFolder, index));
        RETURN_IF_FAILED(DXSqlite::sharedInstance().addJob({.jobType = JobType::Preview,
                                                            .action = jobaction::kPreview,
                                                            .assetID = QString::number(index),
                                                            .dbName = "bench",
                                                            .workflowID = kPreviewWorkflowID,
                                                            .input = (*sources)[index],
                                                            .output = previews.last()},
                                                           "run"));
    }
    timer.restart();
    DXWorkflowEngineInterface engine;
    engine.startWorkFlowWithPort(0, {});
    if (!support::waitUntil([&] { return std::ranges::all_of(previews, files::isFile); }, 10min))
        return Error::posix(ETIMEDOUT, "The previews were not made");
    const double value = static_cast<double>(timer.elapsed()) / 1000;
    RETURN_IF_FAILED(checkPreviews(previews));
    report("preview-many", value, floor, 1.0);
    return {};
}
