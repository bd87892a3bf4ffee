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

/// The floor and the worker take turns, after one warming run of each, so that both meet the same load from the rest
/// of the machine: ffmpeg keeps several processors busy, and what other programs leave it changes from minute to
/// minute.
Result<std::pair<double, double>> takingTurns(const bench::Work& floor, const bench::Work& value)
{
    std::vector<double> floors;
    std::vector<double> values;
    for (int run = 0; run <= kRuns; ++run) {
        for (auto [work, times] : {std::pair(&floor, &floors), std::pair(&value, &values)}) {
            const auto start = std::chrono::steady_clock::now();
            RETURN_IF_FAILED((*work)());
            if (run > 0)
                times->push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
    }
    std::ranges::sort(floors);
    std::ranges::sort(values);
    return std::pair(floors[floors.size() / 2], values[values.size() / 2]);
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
    const auto bare = [&] {
        const auto outcome = Process::run({media::ffmpegProgram(), transcoder->arguments(folder + "/bare.mov")});
        return expect(outcome && outcome->exitStatus == 0, "a finished run of ffmpeg");
    };
    const QVariantMap job{{"jobid", "1"},
                          {"input", source},
                          {"output", output},
                          {"data", QVariantMap{{"selectedFormatType", "AppleProRes422HQ"}}}};
    const auto measured = takingTurns(bare, [&] { return runInWorker(job); });
    RETURN_IF_FAILED(measured);
    report("transcode", measured->second, measured->first, 1.15);
    return {};
}
