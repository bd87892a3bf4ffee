// Previews of 50 clips of 720p, through the engine and the preview worker from their start until every preview is in
// place, beside bare ffmpeg run with the worker's own arguments on each clip, as many side by side as the worker has
// lanes.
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

#include <atomic>
#include <thread>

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

/// As many as the preview worker runs side by side.
int previewLanes()
{
    return std::clamp(QThread::idealThreadCount() / 2, 1, 4);
}

/// Runs ffmpeg with each list of arguments, `lanes` at a time.
Result<> runSideBySide(const std::vector<QStringList>& arguments, int lanes)
{
    std::atomic<size_t> next = 0;
    std::atomic<bool> failed = false;
    {
        std::vector<std::jthread> threads;
        for (int lane = 0; lane < lanes; ++lane) {
            threads.emplace_back([&] {
                for (size_t each; !failed && (each = next++) < arguments.size();) {
                    const auto outcome = Process::run({media::ffmpegProgram(), arguments[each]});
                    failed = failed || !outcome || outcome->exitStatus != 0;
                }
            });
        }
    }
    return bench::expect(!failed, "a finished run of ffmpeg for each clip");
}

/// The engine's process, once it has ended.
Result<> awaitEnd(int process)
{
    const bool ended =
        process == 0 || support::waitUntil([&] { return !files::exists(formatText("/proc/%d", process)); }, 1min);
    return bench::expect(ended, "the engine to end");
}

} // namespace

Result<> bench::run()
{
    const Result<QStringList> sources = clips();
    RETURN_IF_FAILED(sources);

    // The floor: ffmpeg as the worker would run it.
    int round = 0;
    QStringList barePreviews;
    std::vector<QStringList> arguments;
    const auto prepareFloor = [&]() -> Result<> {
        RETURN_IF_FAILED(checkPreviews(barePreviews));
        const QString folder = scratchFolder(formatText("bare-%d", round));
        barePreviews.clear();
        arguments.clear();
        for (int index = 0; index < kClips; ++index) {
            const auto transcoder = transcode::DXAVTranscoder::open((*sources)[index], transcode::previewOptions());
            RETURN_IF_FAILED(transcoder);
            barePreviews.append(formatText("%@/%d.mp4", folder, index));
            arguments.push_back(transcoder->arguments(barePreviews.last()));
        }
        return {};
    };

    // The product: the same clips as preview jobs of the queue, and an engine started for them.
    QStringList previews;
    int engineProcess = 0;
    const auto prepareValue = [&]() -> Result<> {
        RETURN_IF_FAILED(awaitEnd(engineProcess));
        RETURN_IF_FAILED(checkPreviews(previews));
        const QString folder = scratchFolder(formatText("previews-%d", ++round));
        previews.clear();
        for (int index = 0; index < kClips; ++index) {
            previews.append(formatText("%@/%d.mp4", folder, index));
            RETURN_IF_FAILED(DXSqlite::sharedInstance().addJob({.jobType = JobType::Preview,
                                                                .action = jobaction::kPreview,
                                                                .assetID = formatText("%d-%d", round, index),
                                                                .dbName = "bench",
                                                                .workflowID = kPreviewWorkflowID,
                                                                .input = (*sources)[index],
                                                                .output = previews.last()},
                                                               "run"));
        }
        return {};
    };
    const auto drain = [&]() -> Result<> {
        DXWorkflowEngineInterface engine;
        engine.startWorkFlowWithPort(0, {});
        if (!support::waitUntil([&] { return std::ranges::all_of(previews, files::isFile); }, 10min))
            return Error::posix(ETIMEDOUT, "The previews were not made");
        engineProcess = engine.connection().peerProcessID();
        return {};
    };
    const auto measured = inTurns({drain, prepareValue},
                                  {[&] { return runSideBySide(arguments, previewLanes()); }, prepareFloor}, kDiskRuns);
    RETURN_IF_FAILED(measured);
    RETURN_IF_FAILED(checkPreviews(previews));
    RETURN_IF_FAILED(checkPreviews(barePreviews));
    report("preview-many", measured->value, measured->floor, 1.1);
    return {};
}
