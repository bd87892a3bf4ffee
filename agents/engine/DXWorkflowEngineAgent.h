#pragma once

#include "agents/engine/QueueBatches.h"
#include "agents/frame/Agent.h"
#include "agents/frame/LocalCatalog.h"
#include "service-links/agent-links/WorkerInterfaces.h"
#include "workflow/JobQueueWatcher.h"

#include <set>

class DXSqlite;

namespace agents {

/// Owns the job queue at run time: clients add and look up jobs through it, and the workers take theirs from it.
class DXWorkflowEngineAgent : public Agent {
public:
    DXWorkflowEngineAgent();
    void willTerminate() override;

private:
    void exportOperations(ipc::Exports& exports) override;
    void exportQueueOperations(ipc::Exports& exports);
    void startWorkFlowWithPort(int port, const QString& localPassword);
    /// Runs `tell` once every job handed out so far has been sent to its worker, as a cancel must come after its job.
    void afterHandOuts(std::function<void()> tell);
    void startAllBookmarks();
    std::array<WorkerInterface*, 5> workers();

    /// The engine as the worker for one type of job sees it.
    ipc::Endpoint workflowServiceFor(JobType type);
    std::optional<QVariantMap> requestJobWithType(JobType type);
    /// The same, written among the other lanes' reports and hand-outs.
    void requestJobInBatch(JobType type, Completion<std::optional<QVariantMap>> reply);
    /// A lane's report and its request for the next job, written in one batch.
    void reportAndRequestInBatch(const QString& jobID, JobType type, bool success, const QString& output,
                                 const QString& errorMessage, Completion<std::optional<QVariantMap>> reply);
    /// Whether jobs of the type are handed out outside the batches.
    static bool isHandedOutAlone(JobType type);
    /// Hands out the next job of the type within a batch, and replies once that has committed.
    QueueBatches::Step requestStep(JobType type, Completion<std::optional<QVariantMap>> reply);
    bool reportResultWithJobID(const QString& jobID, JobType type, bool success, const QString& output,
                               const QString& errorMessage);
    /// The same, written among the other lanes' reports and hand-outs.
    void reportResultInBatch(const QString& jobID, JobType type, bool success, const QString& output,
                             const QString& errorMessage, Completion<bool> reply);
    /// Marks the asset for a job that succeeded, and lets the job go from its worker's ledger.
    void settleJob(const QString& jobID, JobType type, bool success);
    void updateAssetWithJobID(const QString& jobID, const QString& flag);
    /// After a failed preview job: has the record name no preview, where its media turned out unreadable. Clients
    /// would ask for a file that never comes.
    void forgetPreviewOfUnreadableMedia(const QString& jobID);
    void recoverJobsOf(JobType type);
    void recoverJob(JobType type, const QString& jobID, int deaths);

    /// Which jobs each worker holds, and how often a worker has died over a job.
    struct Ledger {
        std::map<JobType, std::set<QString>> heldJobs;
        std::map<QString, int> deaths;
    };

    DXSqlite& m_queue;
    LocalCatalog m_catalog;
    Guarded<Ledger> m_ledger;
    QueueBatches m_batches{m_queue};
    std::once_flag m_firstStart;
    std::atomic_bool m_hasStarted = false;

    DXCopyManagerInterface m_copyManagerInterface;
    DXCorvixMetaInterface m_corvixMetaInterface;
    DXUploadInterface m_uploadInterface;
    DXTranscodingInterface m_transcodingInterface;
    DXHiResTranscodingInterface m_hiResTranscodingInterface;
    JobQueueWatcher m_queueWatcher;
};

} // namespace agents
