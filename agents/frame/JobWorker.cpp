#include "agents/frame/JobWorker.h"

#include "platform/Clock.h"
#include "platform/Log.h"
#include "service-links/agent-links/WorkflowProtocols.h"
#include "service-links/request/DXBookmarkUtil.h"

#include <QScopeGuard>

#include <future>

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
    returnTakenAhead();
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

std::optional<Job> JobWorker::nextJob(std::optional<EndedJob> ended)
{
    namespace service = DXWorkflowService;
    const ipc::ConnectionPtr engine = connection();
    // Where the lanes ask ahead, the next job is on its way already, and the report travels alone.
    if (ended && (!m_isWorking || asksAhead())) {
        engine->send(service::reportResultWithJobID, ended->jobID, m_type, ended->outcome.success,
                     ended->outcome.output, ended->outcome.message);
        ended.reset();
    }
    if (!m_isWorking)
        return std::nullopt;
    if (asksAhead()) {
        if (std::optional<Job> taken = takeAhead())
            return taken;
    }
    // The job is listed as it arrives, before the engine's next message, which may be a cancel of it.
    auto answer = std::make_shared<std::promise<std::optional<Job>>>();
    std::future<std::optional<Job>> offered = answer->get_future();
    auto listed = [this, answer, weakEngine = std::weak_ptr(engine)](const Result<std::optional<QVariantMap>>& job) {
        const ipc::ConnectionPtr engine = weakEngine.lock();
        if (!job || !*job || !engine)
            return answer->set_value(std::nullopt);
        Job taken = jobFrom(**job, engine);
        m_currentJobs.with([&](QList<Job>& jobs) { jobs.append(taken); });
        answer->set_value(std::move(taken));
    };
    // The report and the next request travel together, and the engine writes them in one transaction.
    if (ended)
        engine->requestAtOnce(
            service::reportResultAndRequestJob,
            {ended->jobID, m_type, ended->outcome.success, ended->outcome.output, ended->outcome.message},
            std::move(listed));
    else
        engine->requestAtOnce(service::requestJobWithType, {m_type}, std::move(listed));
    if (offered.wait_for(kEnginePatience) != std::future_status::ready)
        return std::nullopt;
    return offered.get();
}

Job JobWorker::jobFrom(const QVariantMap& dictionary, const ipc::ConnectionPtr& engine) const
{
    Job job = Job::fromDictionary(dictionary);
    job.reportProgress = [engine, jobID = job.jobID](double percent) {
        engine->send(DXWorkflowService::updateStatusWithJobID, jobID, percent);
    };
    return job;
}

void JobWorker::askAhead()
{
    const ipc::ConnectionPtr engine = connection();
    int asks = 0;
    {
        const std::scoped_lock lock(m_aheadMutex);
        // One for each busy lane keeps them all busy; more would only hold jobs that nobody works on.
        asks = m_isWorking ? std::max<int>(0, m_busyLanes - std::ssize(m_takenAhead) - m_askingAhead) : 0;
        m_askingAhead += asks;
    }
    for (; asks > 0; --asks) {
        engine->requestAtOnce(
            DXWorkflowService::requestJobWithType, {m_type},
            [this, weakEngine = std::weak_ptr(engine)](const Result<std::optional<QVariantMap>>& offered) {
                const ipc::ConnectionPtr engine = weakEngine.lock();
                std::optional<Job> job;
                if (offered && *offered && engine)
                    job = jobFrom(**offered, engine);
                bool isTaken = false;
                {
                    const std::scoped_lock lock(m_aheadMutex);
                    --m_askingAhead;
                    // Listed before any lane can see it, so that a cancel that comes from now on reaches it.
                    if (job && m_isWorking) {
                        m_currentJobs.with([&](QList<Job>& jobs) { jobs.append(*job); });
                        m_takenAhead.push_back(*job);
                        isTaken = true;
                    }
                }
                m_aheadChanged.notify_all();
                if (isTaken)
                    lookForJobs(); // a lane that is free takes it at once
                else if (job)
                    engine->send(DXWorkflowService::returnJobWithID, job->jobID, m_type);
            });
    }
}

std::optional<Job> JobWorker::takeAhead()
{
    std::unique_lock lock(m_aheadMutex);
    m_aheadChanged.wait(lock, [&] { return !m_takenAhead.empty() || m_askingAhead == 0 || !m_isWorking; });
    if (m_takenAhead.empty() || !m_isWorking)
        return std::nullopt;
    Job job = std::move(m_takenAhead.front());
    m_takenAhead.pop_front();
    return job;
}

void JobWorker::returnTakenAhead()
{
    std::deque<Job> taken;
    {
        const std::scoped_lock lock(m_aheadMutex);
        taken.swap(m_takenAhead);
    }
    m_aheadChanged.notify_all();
    const ipc::ConnectionPtr engine = connection();
    for (const Job& job : taken) {
        m_currentJobs.with(
            [&](QList<Job>& jobs) { jobs.removeIf([&](const Job& each) { return each.jobID == job.jobID; }); });
        if (engine)
            engine->send(DXWorkflowService::returnJobWithID, job.jobID, m_type);
    }
}

std::optional<JobWorker::EndedJob> JobWorker::work(const Job& job)
{
    if (m_lanes > 1)
        lookForJobs();
    const bool asks = asksAhead() && isShort(job);
    if (asks) {
        {
            const std::scoped_lock lock(m_aheadMutex);
            ++m_busyLanes;
        }
        askAhead();
    }
    const auto leaveLane = qScopeGuard([&] {
        const std::scoped_lock lock(m_aheadMutex);
        if (asks)
            --m_busyLanes;
    });
    const int stopsBefore = m_stops;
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
