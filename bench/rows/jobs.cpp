// 1,000 copy jobs of 20 KB through the engine and the copy worker, from the engine's start until every copy is in
// place, beside one process that copies each file in the kernel and flushes it and its folder, on as many threads as
// the copy worker has lanes.
//
// rows: job-drain
// uses: CorvixAgentLink JobRulesKit
// runs: JobEngineWorker

#include "bench/Bench.h"
#include "platform/FileDescriptor.h"
#include "platform/Files.h"
#include "platform/Format.h"
#include "service-links/agent-links/DXWorkflowEngineInterface.h"
#include "tests/support/TestSupport.h"
#include "workflow/DXSqlite.h"

#include <atomic>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace {

/// The copy worker's lanes: as many copies side by side.
constexpr int kCopyLanes = 4;

/// One file copied in the kernel, and both the file and its folder put on the disk, as a copy that survives a crash
/// needs.
Result<> copyOne(const QString& from, const QString& to, const FileDescriptor& folder, const QString& name)
{
    const auto source = FileDescriptor::open(from + name, O_RDONLY);
    RETURN_IF_FAILED(source);
    const auto copy = FileDescriptor::open(to + name, O_WRONLY | O_CREAT | O_EXCL);
    RETURN_IF_FAILED(copy);
    for (ssize_t copied = 1; copied > 0;) {
        copied = ::copy_file_range(source->get(), nullptr, copy->get(), nullptr, 1 << 20, 0);
        if (copied < 0)
            return Error::posix(errno, "Could not copy " + name);
    }
    if (::fsync(copy->get()) != 0 || ::fsync(folder.get()) != 0)
        return Error::posix(errno, "Could not flush " + name);
    return {};
}

/// What a competent engineer would write for the same copies in one process, with the worker's lanes.
Result<> copyEach(const QString& from, const QString& to, int count)
{
    const auto folder = FileDescriptor::open(to, O_RDONLY | O_DIRECTORY);
    RETURN_IF_FAILED(folder);
    std::atomic<int> next = 0;
    std::mutex mutex;
    Result<> outcome;
    {
        std::vector<std::jthread> lanes;
        for (int lane = 0; lane < kCopyLanes; ++lane) {
            lanes.emplace_back([&] {
                for (int index; (index = next++) < count;) {
                    const Result<> copied = copyOne(from, to, *folder, formatText("/%d.mov", index));
                    const std::scoped_lock lock(mutex);
                    if (!copied && outcome.ok())
                        outcome = copied;
                }
            });
        }
    }
    return outcome;
}

/// The engine from its start until every copy is in place. It ends before this returns.
Result<double> drain(const QString& sources, const QString& copies, int count)
{
    DXSqlite& queue = DXSqlite::sharedInstance();
    for (int index = 0; index < count; ++index) {
        const QString name = formatText("/%d.mov", index);
        RETURN_IF_FAILED(queue.addJob({.jobType = JobType::Copy,
                                       .action = jobaction::kCopy,
                                       .assetID = name,
                                       .dbName = "bench",
                                       .input = sources + name,
                                       .output = copies + name},
                                      "run"));
    }
    QElapsedTimer timer;
    timer.start();
    int engineProcess = 0;
    {
        DXWorkflowEngineInterface engine;
        engine.startWorkFlowWithPort(0, {});
        // Copies side by side may end in any order; one that exists stays.
        int done = 0;
        const bool drained = support::waitUntil(
            [&] {
                while (done < count && files::exists(formatText("%@/%d.mov", copies, done)))
                    ++done;
                return done == count;
            },
            10min);
        if (!drained)
            return Error::posix(ETIMEDOUT, "The jobs did not end");
        engineProcess = engine.connection().peerProcessID();
    }
    const double seconds = static_cast<double>(timer.elapsed()) / 1000;
    // The next round starts an engine of its own.
    if (!support::waitUntil([&] { return !files::exists(formatText("/proc/%d", engineProcess)); }, 1min))
        return Error::posix(ETIMEDOUT, "The engine did not end");
    return seconds;
}

} // namespace

/// The floor and the engine take turns, so that both meet the same load on the disk, which other programs change from
/// second to second.
Result<> bench::run()
{
    constexpr int kJobs = 1000;
    constexpr int kRounds = kDiskRuns;
    const QString sources = scratchFolder("sources");
    for (int index = 0; index < kJobs; ++index)
        RETURN_IF_FAILED(files::write(formatText("%@/%d.mov", sources, index), QByteArray(20'000, 'x')));

    std::vector<double> floors;
    std::vector<double> values;
    // Every other round, the floor goes first.
    for (int round = 0; round < kRounds; ++round) {
        for (const bool isValue : {round % 2 == 0, round % 2 != 0}) {
            if (isValue) {
                const Result<double> value = drain(sources, scratchFolder(formatText("copies-%d", round)), kJobs);
                RETURN_IF_FAILED(value);
                values.push_back(*value);
                continue;
            }
            const QString floorFolder = scratchFolder(formatText("floor-%d", round));
            const auto start = std::chrono::steady_clock::now();
            RETURN_IF_FAILED(copyEach(sources, floorFolder, kJobs));
            floors.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
    }
    report("job-drain", median(values), median(floors), 1.5);
    return {};
}
