#include "agents/frame/JobWorker.h"

#include "platform/Clock.h"
#include "platform/Log.h"
#include "service-links/agent-links/WorkflowProtocols.h"
#include "service-links/request/DXBookmarkUtil.h"

namespace agents {

namespace {

/// The engine may be slow, but an answer that we stopped waiting for would leave its job working for ever.
constexpr auto kEnginePatience = 24h;

} // namespace

void JobWorker::exportOperations(ipc::Exports& exports)
{
    exportStart(exports);
    exports.on(DXWorker::stopWorkflow, [this] { stopWorking(); });
    exports.on(DXWorker::jobsAvailable, [this] { lookForJobs(); });
    exports.on(DXWorker::cancelWorkflowWithAssetID, [this](const QString& id) { cancelIf(&Job::assetID, id); });
    exports.on(DXWorker::cancelWorkflowWithDBName, [this](const QString& name) { cancelIf(&Job::dbName, name); });
    exports.on(DXWorker::cancelWorkflowWithJobID, [this](const QString& id) { cancelIf(&Job::jobID, id); });
}

void JobWorker::startWorking()
{
    DXBookmarkUtil::startAllBookmarks();
    m_isWorking = true;
    lookForJobs();
}

void JobWorker::stopWorking()
{
    m_isWorking = false;
    m_wasJobStopped = true;
    if (const std::optional<Job> job = m_currentJob.get())
        job->cancel.cancel();
}

void JobWorker::willTerminate()
{
    m_isTerminating = true;
    stopWorking();
    if (const ipc::ConnectionPtr engine = connection())
        engine->invalidate();
    m_loop.waitUntilIdle();
}

void JobWorker::cancelIf(QString Job::*field, const QString& value)
{
    if (const std::optional<Job> job = m_currentJob.get(); job && (*job).*field == value)
        job->cancel.cancel();
}

void JobWorker::lookForJobs()
{
    if (m_isLookQueued.exchange(true))
        return;
    m_loop.post([this] {
        m_isLookQueued = false;
        while (m_isWorking && workOnNextJob()) {
        }
    });
}

bool JobWorker::workOnNextJob()
{
    const ipc::ConnectionPtr engine = connection();
    const auto dictionary = engine->call(DXWorkflowService::requestJobWithType, {m_type}, kEnginePatience);
    if (!dictionary || !*dictionary)
        return false;

    Job job = Job::fromDictionary(**dictionary);
    job.reportProgress = [engine, jobID = job.jobID](double percent) {
        engine->send(DXWorkflowService::updateStatusWithJobID, jobID, percent);
    };
    m_wasJobStopped = false;
    m_currentJob.set(job);
    if (!m_isWorking)
        job.cancel.cancel();
    const JobOutcome outcome = performGuarded(job);
    m_currentJob.set(std::nullopt);

    const bool wasCutShort = (m_wasJobStopped || !m_isWorking) && !outcome.success;
    if (!m_isTerminating && (!wasCutShort || reportsStoppedJob())) {
        engine->send(DXWorkflowService::reportResultWithJobID, job.jobID, m_type, outcome.success, outcome.output,
                     outcome.message);
    }
    return true;
}

JobOutcome JobWorker::performGuarded(const Job& job)
{
    try {
        return perform(job);
    } catch (const std::exception& exception) {
        logLine("Job %@ exception:%@", job.jobID, exception.what());
        return {false, job.output, exception.what()};
    }
}

} // namespace agents
