// Five seconds of 1080p to ProRes 422 HQ: the worker, from its start to its report, beside bare ffmpeg with the same
// arguments.
//
// rows: transcode
// uses: transcode test-media
// runs: MasterTranscodeWorker

#include "agents/transcode/DXAVTranscoder.h"
#include "bench/Bench.h"
#include "service-links/agent-links/WorkerInterfaces.h"
#include "service-links/agent-links/WorkflowProtocols.h"
#include "tests/media/TestMedia.h"

#include <future>

namespace {

using namespace std::chrono_literals;

constexpr int kRuns = 3;

Result<> runInWorker(QVariantMap job)
{
    std::promise<bool> succeeded;
    std::optional<QVariantMap> waiting = std::move(job);
    ipc::Endpoint engine;
    engine.exports.on(DXWorkflowService::requestJobWithType, [&](JobType) { return std::exchange(waiting, {}); });
    engine.exports.on(DXWorkflowService::updateStatusWithJobID, [](const QString&, double) { return true; });
    engine.exports.on(DXWorkflowService::reportResultWithJobID,
                      [&](const QString&, JobType, bool success, const QString&, const QString&) {
                          succeeded.set_value(success);
                          return true;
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

    const auto bare = [&] {
        const auto outcome = Process::run({media::ffmpegProgram(), transcoder->arguments(output)});
        return expect(outcome && outcome->exitStatus == 0, "a finished run of ffmpeg");
    };
    const QVariantMap job{{"jobid", "1"},
                          {"input", source},
                          {"output", output},
                          {"data", QVariantMap{{"selectedFormatType", "AppleProRes422HQ"}}}};
    const auto floor = seconds(bare, {}, kRuns);
    const auto value = seconds([&] { return runInWorker(job); }, {}, kRuns);
    RETURN_IF_FAILED(floor);
    RETURN_IF_FAILED(value);
    report("transcode", *value, *floor, 1.15);
    return {};
}
