// rows: job-drain
// uses: CorvixAgentLink JobRulesKit
// runs: JobEngineWorker

#include "bench/Bench.h"
#include "platform/FileDescriptor.h"
#include "platform/Files.h"
#include "platform/Format.h"
#include "platform/Process.h"
#include "service-links/agent-links/DXWorkflowEngineInterface.h"
#include "tests/support/TestSupport.h"
#include "workflow/DXSqlite.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

/// What a competent engineer would write for the same copies in one process: each file copied in the kernel, and
/// both the file and its folder put on the disk, as a copy that survives a crash needs.
Result<> copyEach(const QString& from, const QString& to, int count)
{
    const auto folder = FileDescriptor::open(to, O_RDONLY | O_DIRECTORY);
    RETURN_IF_FAILED(folder);
    for (int index = 0; index < count; ++index) {
        const QString name = formatText("/%d.mov", index);
        const auto source = FileDescriptor::open(from + name, O_RDONLY);
        RETURN_IF_FAILED(source);
        const auto copy = FileDescriptor::open(to + name, O_WRONLY | O_CREAT | O_EXCL);
        RETURN_IF_FAILED(copy);
        for (ssize_t copied = 1; copied > 0;) {
            copied = ::copy_file_range(source->get(), nullptr, copy->get(), nullptr, 1 << 20, 0);
            if (copied < 0)
                return Error::posix(errno, "Could not copy " + name);
        }
        if (::fsync(copy->get()) != 0 || ::fsync(folder->get()) != 0)
            return Error::posix(errno, "Could not flush " + name);
    }
    return {};
}

} // namespace

Result<> bench::run()
{
    constexpr int kJobs = 1000;
    const QString sources = scratchFolder("sources");
    const QString copies = scratchFolder("copies");
    DXSqlite& queue = DXSqlite::sharedInstance();
    for (int index = 0; index < kJobs; ++index) {
        const QString name = formatText("/%d.mov", index);
        RETURN_IF_FAILED(files::write(sources + name, QByteArray(20'000, 'x')));
        const auto job = queue.addJob({.jobType = JobType::Copy,
                                       .action = jobaction::kCopy,
                                       .assetID = name,
                                       .dbName = "bench",
                                       .input = sources + name,
                                       .output = copies + name},
                                      "run");
        RETURN_IF_FAILED(job);
    }

    QElapsedTimer timer;
    timer.start();
    RETURN_IF_FAILED(copyEach(sources, scratchFolder("floor"), kJobs));
    const double floor = static_cast<double>(timer.restart()) / 1000;

    DXWorkflowEngineInterface engine;
    engine.startWorkFlowWithPort(0, {});
    if (!support::waitUntil([&] { return files::exists(formatText("%@/%d.mov", copies, kJobs - 1)); }, 10min))
        return Error::posix(ETIMEDOUT, "The jobs did not end");
    report("job-drain", static_cast<double>(timer.elapsed()) / 1000, floor, 1.5);
    return {};
}
