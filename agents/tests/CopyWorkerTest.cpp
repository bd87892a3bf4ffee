/*
 * Checks what a copy worker does with its jobs when it is stopped: those it has begun are
 * reported, and those it only took ahead are given back. The test plays the engine's side of the
 * link, hands out jobs from a list and notes which come back and how. Gates on the source files
 * hold every copy at its start, so the stop comes at a known moment and not by luck of timing.
 */
#include "platform/Files.h"
#include "service-links/agent-links/WorkerInterfaces.h"
#include "service-links/agent-links/WorkflowProtocols.h"
#include "tests/support/OpenGate.h"
#include "tests/support/TestSupport.h"

#include <map>

using namespace support;

namespace {

/// Plays the engine to a real copy worker, and keeps what it hears.
class CopyEngine {
public:
    // The handlers keep a pointer to this object, so it has to outlive the worker that gets the
    // endpoint.
    ipc::Endpoint endpoint()
    {
        ipc::Endpoint endpoint;
        endpoint.exports.on(DXWorkflowService::requestJobWithType, [this](JobType) { return next(); });
        endpoint.exports.on(DXWorkflowService::updateStatusWithJobID, [](const QString&, double) { return true; });
        endpoint.exports.on(DXWorkflowService::reportResultWithJobID,
                            [this](const QString& jobID, JobType, bool, const QString&, const QString&) {
                                heard(m_reported, jobID);
                                return true;
                            });
        // Reports one job and fetches the next in a single call, so jobs leave the list on this
        // way as well as by a plain request.
        endpoint.exports.on(DXWorkflowService::reportResultAndRequestJob,
                            [this](const QString& jobID, JobType, bool, const QString&, const QString&) {
                                heard(m_reported, jobID);
                                return next();
                            });
        endpoint.exports.on(DXWorkflowService::returnJobWithID,
                            [this](const QString& jobID, JobType) { heard(m_returned, jobID); });
        return endpoint;
    }

    void add(const QString& jobID, const QString& input, const QString& output)
    {
        const std::scoped_lock lock(m_mutex);
        // The job's ID serves as the asset's too.
        m_waiting.append({{"jobid", jobID}, {"assetid", jobID}, {"input", input}, {"output", output}});
    }

    // 0 means that every job was handed out, not that any is finished.
    int waiting()
    {
        const std::scoped_lock lock(m_mutex);
        return static_cast<int>(m_waiting.size());
    }
    QStringList reported()
    {
        const std::scoped_lock lock(m_mutex);
        // Lanes end in no fixed order, so the lists are compared sorted.
        return sorted(m_reported);
    }
    QStringList returned()
    {
        const std::scoped_lock lock(m_mutex);
        return sorted(m_returned);
    }

private:
    // An empty answer tells the worker that there is nothing to do.
    std::optional<QVariantMap> next()
    {
        const std::scoped_lock lock(m_mutex);
        return m_waiting.isEmpty() ? std::nullopt : std::optional(m_waiting.takeFirst());
    }

    void heard(QStringList& list, const QString& jobID)
    {
        const std::scoped_lock lock(m_mutex);
        list.append(jobID);
    }

    static QStringList sorted(QStringList list)
    {
        list.sort();
        return list;
    }

    // Guards the three lists, which the link's handlers change while the test reads them.
    std::mutex m_mutex;
    QList<QVariantMap> m_waiting;
    QStringList m_reported;
    QStringList m_returned;
};

} // namespace

TEST(CopyWorker, AStoppedWorkerGivesBackTheJobsThatItTookAheadUnbegun)
{
    // Every copy is held at its start, so four lanes hold four of them and the other two are taken ahead and wait for
    // a lane; which ones depends on the order in which the answers come.
    const QString folder = makeFolder("out");
    const QStringList all{"1", "2", "3", "4", "5", "6"};
    // The map is ordered by ID, so begun() gives the same order as the sorted reports that it is
    // compared with.
    std::map<QString, OpenGate> gates;
    CopyEngine engine;
    for (const QString& jobID : all) {
        const QString source = makeFile("sources/" + jobID, "bytes");
        // Each gate is armed before the worker starts; otherwise a copy could open its source
        // unheld.
        if (!gates.try_emplace(jobID, source, "CopyCoordinator").first->second.isArmed())
            GTEST_SKIP() << "Watching the opening of files is not permitted here.";
        engine.add(jobID, source, folder + "/" + jobID + ".mov");
    }
    const auto begun = [&] {
        QStringList met;
        for (const auto& [jobID, gate] : gates) {
            if (gate.hasMet())
                met.append(jobID);
        }
        return met;
    };
    DXCopyManagerInterface worker(engine.endpoint());
    worker.startWorkflow();
    // Four copies stand at their gates and the list is empty, so the worker holds the remaining 6
    // - 4 = 2 unbegun.
    ASSERT_TRUE(waitUntil([&] { return begun().size() == 4 && engine.waiting() == 0; }));
    const QStringList held = begun();

    worker.stopWorkflow();
    // The gates are still shut, so no lane came free and the two can't have been begun in the
    // meantime.
    ASSERT_TRUE(waitUntil([&] { return engine.returned().size() == 2; }));
    const QStringList returned = engine.returned();
    // Ends the hold on the four begun copies.
    gates.clear();
    // The held ones were begun, and end cut short; the two given back are neither reported nor copied.
    EXPECT_TRUE(waitUntil([&] { return engine.reported() == held; }));
    for (const QString& jobID : returned) {
        EXPECT_FALSE(held.contains(jobID)) << qPrintable(jobID);
        EXPECT_FALSE(files::exists(folder + "/" + jobID + ".mov")) << qPrintable(jobID);
    }
}
