// rows: job-drain
// uses: CorvixAgentLink JobRulesKit
// runs: JobEngineWorker

#include "bench/Bench.h"
#include "platform/Files.h"
#include "platform/Format.h"
#include "platform/Process.h"
#include "service-links/agent-links/DXWorkflowEngineInterface.h"
#include "tests/support/TestSupport.h"
#include "workflow/DXSqlite.h"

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
    RETURN_IF_FAILED(Process::run(
        {"sh", {"-c", R"(for f in "$1"/*; do cp "$f" "$2"; done)", "sh", sources, scratchFolder("floor")}}));
    const double floor = static_cast<double>(timer.restart()) / 1000;

    DXWorkflowEngineInterface engine;
    engine.startWorkFlowWithPort(0, {});
    if (!support::waitUntil([&] { return files::exists(formatText("%@/%d.mov", copies, kJobs - 1)); }, 10min))
        return Error::posix(ETIMEDOUT, "The jobs did not end");
    report("job-drain", static_cast<double>(timer.elapsed()) / 1000, floor, 10);
    return {};
}
