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
    ++m_stops;
    for (const Job& job : m_currentJobs.get())
        job.cancel.cancel();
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
    for (const Job& job : m_currentJobs.get()) {
        if (job.*field == value)
            job.cancel.cancel();
    }
}

void JobWorker::lookForJobs()
{
    // A look that is queued already will see whatever changed; one that runs may have asked too early. One look at a
    // time is enough: a lane that finds a job has the next free lane look for another.
    if (m_isLookQueued.exchange(true))
        return;
    m_loop.post([this] {
        m_isLookQueued = false;
        std::optional<EndedJob> ended;
        while (const std::optional<Job> job = nextJob(std::exchange(ended, std::nullopt)))
            ended = work(*job);
    });
}

std::optional<Job> JobWorker::nextJob(const std::optional<EndedJob>& ended)
{
    namespace service = DXWorkflowService;
    const ipc::ConnectionPtr engine = connection();
    if (!m_isWorking) {
        if (ended)
            engine->send(service::reportResultWithJobID, ended->jobID, m_type, ended->outcome.success,
                         ended->outcome.output, ended->outcome.message);
        return std::nullopt;
    }
    // The report and the next request travel together, and the engine writes them in one transaction.
    const auto dictionary = ended ? engine->call(service::reportResultAndRequestJob,
                                                 {ended->jobID, m_type, ended->outcome.success, ended->outcome.output,
                                                  ended->outcome.message},
                                                 kEnginePatience)
                                  : engine->call(service::requestJobWithType, {m_type}, kEnginePatience);
    const std::optional<QVariantMap> offered = dictionary ? *dictionary : std::nullopt;
    if (!offered)
        return std::nullopt;
    Job job = Job::fromDictionary(*offered);
    job.reportProgress = [engine, jobID = job.jobID](double percent) {
        engine->send(service::updateStatusWithJobID, jobID, percent);
    };
    return job;
}

std::optional<JobWorker::EndedJob> JobWorker::work(const Job& job)
{
    if (m_lanes > 1)
        lookForJobs();
    const int stopsBefore = m_stops;
    m_currentJobs.with([&](QList<Job>& jobs) { jobs.append(job); });
    if (!m_isWorking)
        job.cancel.cancel();
    JobOutcome outcome = performGuarded(job);
    m_currentJobs.with(
        [&](QList<Job>& jobs) { jobs.removeIf([&](const Job& each) { return each.jobID == job.jobID; }); });
    if (outcome.finishing) {
        finishBesideTheLane(job.jobID, outcome.finishing);
        return std::nullopt;
    }

    const bool wasCutShort = (m_stops != stopsBefore || !m_isWorking) && !outcome.success;
    if (m_isTerminating || (wasCutShort && !reportsStoppedJob()))
        return std::nullopt;
    return EndedJob{job.jobID, std::move(outcome)};
}

void JobWorker::finishBesideTheLane(const QString& jobID, const JobOutcome::Finishing& finishing)
{
    finishing([this, jobID](const JobOutcome& outcome) {
        const ipc::ConnectionPtr engine = connection();
        if (m_isTerminating || !engine)
            return;
        engine->send(DXWorkflowService::reportResultWithJobID, jobID, m_type, outcome.success, outcome.output,
                     outcome.message);
    });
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
