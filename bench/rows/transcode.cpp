// Five seconds of 1080p to ProRes 422 HQ: the worker, from its start to its report, beside bare ffmpeg with the same
// arguments and its movie flushed to the disk, as the worker flushes its own before it names it.
//
// rows: transcode
// uses: transcode test-media
// runs: MasterTranscodeWorker

#include "agents/transcode/DXAVTranscoder.h"
#include "bench/Bench.h"
#include "platform/Files.h"
#include "service-links/agent-links/WorkerInterfaces.h"
#include "service-links/agent-links/WorkflowProtocols.h"
#include "tests/media/TestMedia.h"

#include <future>

namespace {

using namespace std::chrono_literals;

constexpr int kRuns = bench::kDiskRuns;

Result<> runInWorker(QVariantMap job)
{
    std::promise<bool> succeeded;
    std::optional<QVariantMap> waiting = std::move(job);
    ipc::Endpoint engine;
    engine.exports.on(DXWorkflowService::requestJobWithType, [&](JobType) { return std::exchange(waiting, {}); });
    engine.exports.on(DXWorkflowService::updateStatusWithJobID, [](const QString&, double) { return true; });
    engine.exports.on(DXWorkflowService::reportResultAndRequestJob,
                      [&](const QString&, JobType, bool success, const QString&, const QString&) {
                          succeeded.set_value(success);
                          return std::exchange(waiting, {});
                      });
    std::future<bool> report = succeeded.get_future();
    DXHiResTranscodingInterface worker(engine);
    worker.startWorkflowWithFFmpegPath(media::ffmpegProgram());
    return bench::expect(report.wait_for(10min) == std::future_status::ready && report.get(), "a finished transcode");
}

} // namespace

Result<> bench::run()
{
    const QString folder = scratchFolder("transcode");
    const QString source = testmedia::makeClip(folder + "/source.mp4", {.size = {1920, 1080}, .frames = 125});
    const QString output = folder + "/master.mov";
    const auto transcoder = transcode::DXAVTranscoder::open(source, {.codec = transcode::Codec::ProRes422HQ});
    RETURN_IF_FAILED(transcoder);

    // Apart from the worker's output, which the worker replaces only as the same job's.
    const auto bare = [&]() -> Result<> {
        const QString movie = folder + "/bare.mov";
        const auto outcome = Process::run({media::ffmpegProgram(), transcoder->arguments(movie)});
        RETURN_IF_FAILED(expect(outcome && outcome->exitStatus == 0, "a finished run of ffmpeg"));
        return files::flush(movie);
    };
    const QVariantMap job{{"jobid", "1"},
                          {"input", source},
                          {"output", output},
                          {"data", QVariantMap{{"selectedFormatType", "AppleProRes422HQ"}}}};
    // ffmpeg keeps several processors busy, and what other programs leave it changes from minute to minute.
    const auto measured = inTurns({[&] { return runInWorker(job); }}, {bare}, kRuns);
    RETURN_IF_FAILED(measured);
    report("transcode", measured->value, measured->floor, 1.15);
    return {};
}
