/*
 * Stands between the clients, which add, look up and cancel jobs, and five workers, which ask for
 * jobs and report how they went. Nearly all that the workers send goes through `m_batches` to the
 * queue, and a reply leaves only after its batch has been written. Beside the queue, `m_ledger`
 * keeps in memory which jobs are out with a worker, so that an interrupted connection leads to a
 * retry, or to a failure after repeated deaths. Nothing is announced to the workers until
 * `startWorkFlowWithPort` has signed in and checked the queue.
 */
#include "agents/engine/DXWorkflowEngineAgent.h"

#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Texts.h"
#include "platform/media/Probe.h"
#include "service-links/request/DXBookmarkUtil.h"
#include "service-links/request/SharedPreferences.h"
#include "service-links/request/Vocabulary.h"
#include "workflow/DXJobRulesKit.h"
#include "workflow/DXSqlite.h"

namespace agents {

namespace {

/// A job that ends its worker this often is failed, or it would hold up every job behind it for ever.
constexpr int kMostDeathsPerJob = 3;

// Passes the success on, so that a caller can log a failure and branch on it in one expression.
template <typename T>
bool logged(const Result<T>& outcome)
{
    if (!outcome)
        logLine("Job queue error:%@", outcome.error());
    return outcome.ok();
}

bool isLeftToOutsideTranscoder(JobType type)
{
    return (type == JobType::Preview || type == JobType::Transcode) && sharedPreferences::usesOutsideTranscoder();
}

} // namespace

// Each worker gets an endpoint of its own, bound to the type of job whose interruption it
// recovers. The watcher is the last member in the class, so the interfaces that its callback goes
// through are built before it and destroyed after it.
DXWorkflowEngineAgent::DXWorkflowEngineAgent()
    : Agent("DXWorkflowEngineAgent XPC"), m_queue(DXSqlite::sharedInstance()),
      m_copyManagerInterface(workflowServiceFor(JobType::Copy)),
      m_corvixMetaInterface(workflowServiceFor(JobType::Metadata)),
      m_uploadInterface(workflowServiceFor(JobType::Transfer)),
      m_transcodingInterface(workflowServiceFor(JobType::Preview)),
      m_hiResTranscodingInterface(workflowServiceFor(JobType::Transcode)), m_queueWatcher(m_queue.filePath(), [this] {
          // A change to the queue's file before the start tells nobody, as `m_hasStarted` is set
          // only after the queue has been checked. A worker without a valid connection is passed
          // over.
          for (WorkerInterface* worker : workers()) {
              if (m_hasStarted && worker->connection().isValid())
                  worker->jobsAvailable();
          }
      })
{}

void DXWorkflowEngineAgent::willTerminate()
{
    for (WorkerInterface* worker : workers())
        worker->connection().invalidate();
}

// Cancels, bookmarks, queue changes and termination reach a worker through this list alone, so a
// new worker has to be added here and to the array's size. The pointers are to members and last as
// long as the agent.
std::array<WorkerInterface*, 5> DXWorkflowEngineAgent::workers()
{
    return {&m_copyManagerInterface, &m_corvixMetaInterface, &m_uploadInterface, &m_transcodingInterface,
            &m_hiResTranscodingInterface};
}

void DXWorkflowEngineAgent::exportOperations(ipc::Exports& exports)
{
    namespace engine = DXWorkflowEngine;
    exports.on(engine::startWorkFlowWithPort, std::bind_front(&DXWorkflowEngineAgent::startWorkFlowWithPort, this));
    // Only the catalog is left: jobs under way go on, and a result that comes in afterwards is
    // recorded without marking its asset.
    exports.on(engine::stopWorkFlow, [this] { m_catalog.signOut(); });
    exports.on(engine::startAllBookmarks, [this] { startAllBookmarks(); });
    exports.on(engine::cancelWorkflowWithAssetID, [this](const QString& assetID) {
        // The ID is captured by value because the message is sent later, from the batch. It goes
        // to every worker, as the call doesn't say which one holds the asset's job.
        afterHandOuts([this, assetID] {
            for (WorkerInterface* worker : workers())
                worker->cancelWorkflowWithAssetID(assetID);
        });
    });
    exports.on(engine::cancelWorkflowWithJobID, [this](const QString& jobID) {
        afterHandOuts([this, jobID] {
            for (WorkerInterface* worker : workers())
                worker->cancelWorkflowWithJobID(jobID);
        });
    });
    exports.on(engine::cancelWorkflowWithDBName, [this](const QString& dbName) {
        // Deleted first, or a worker would go straight on to the library's next job.
        Result<> deleted = m_queue.deleteJobWithDBName(dbName);
        afterHandOuts([this, dbName] {
            for (WorkerInterface* worker : workers())
                worker->cancelWorkflowWithDBName(dbName);
        });
        // The client learns how the deletion went, perhaps before the workers have been told to
        // cancel.
        return deleted;
    });
    exportQueueOperations(exports);
}

void DXWorkflowEngineAgent::exportQueueOperations(ipc::Exports& exports)
{
    namespace engine = DXWorkflowEngine;
    // Jobs are added through the rules kit, while lookups, retries and deletions go straight to
    // the queue. None of them joins a batch.
    DXJobRulesKit* const builder = &DXJobRulesKit::sharedKit();
    exports.on(engine::addJobWithAssets, std::bind_front(&DXJobRulesKit::addJobWithAssets, builder));
    exports.on(engine::addJobWithAsset, std::bind_front(&DXJobRulesKit::addJobWithAsset, builder));
    exports.on(engine::addLowresTranscodingJobWithAsset,
               [builder](const QVariantMap& asset, const QString& packageFolder, const QString& dbName, bool) {
                   builder->addLowresTranscodingJobWithAsset(asset, packageFolder, dbName);
               });
    exports.on(engine::deleteJobWithAssetID, std::bind_front(&DXSqlite::deleteJobWithAssetID, &m_queue));
    exports.on(engine::retryJobWithID, std::bind_front(&DXSqlite::retryJobWithID, &m_queue));
    exports.on(engine::deletePreviewJobWithAssetID, std::bind_front(&DXSqlite::deletePreviewJobWithAssetID, &m_queue));
    exports.on(engine::searchWorkflowWithAssetID, [this](const QString& assetID, const QString& dbName) {
        return m_queue.searchWorkflowItemsWithAssetID(assetID, dbName);
    });
    exports.on(engine::searchWorkflowWithAssetIDAndWorkflowID,
               std::bind_front(&DXSqlite::searchWorkflowWithAssetID, &m_queue));
    exports.on(engine::searchWorkflowWithJobType,
               std::bind_front(&DXSqlite::searchCurrentWorkflowItemWithType, &m_queue));
    exports.on(engine::searchWorkflowsWithJobType,
               std::bind_front(&DXSqlite::searchCurrentWorkflowItemsWithType, &m_queue));
}

// The step changes nothing and serves as a marker in the order of the batches. Its outcome is
// ignored, so `tell` runs even when the batch around it failed.
void DXWorkflowEngineAgent::afterHandOuts(std::function<void()> tell)
{
    // A job that the queue shows working may still be on its way to its worker, which learns of it only after the
    // batch that handed it out: a message sent after the batches written so far reaches the worker after the job.
    m_batches.add([] { return Result<>(); }, [tell = std::move(tell)](const Result<>&) { tell(); });
}

void DXWorkflowEngineAgent::startWorkFlowWithPort(int port, const QString& localPassword)
{
    // The sign-in and the bookmarks come before any worker is started, since a worker may ask for
    // a job as soon as it is. A later call repeats everything but the queue check, which would
    // then meet jobs that live workers hold.
    m_catalog.signIn(port, localPassword);
    startAllBookmarks();

    // Workers end with their engine, so only now can a working job be one that nobody works on.
    std::call_once(m_firstStart, [this] { logged(m_queue.checkWorkflowData()); });

    const QString ffmpegPath = media::ffmpegProgram();
    m_hasStarted = true;
    m_copyManagerInterface.startWorkflow();
    m_corvixMetaInterface.startWorkFlowWithPort(port, localPassword);
    m_uploadInterface.startWorkflow();
    m_transcodingInterface.startWorkflowWithFFmpegPath(ffmpegPath);
    m_hiResTranscodingInterface.startWorkflowWithFFmpegPath(ffmpegPath);
}

void DXWorkflowEngineAgent::startAllBookmarks()
{
    DXBookmarkUtil::startAllBookmarks();
    for (WorkerInterface* worker : workers())
        worker->startAllBookmarks();
}

// The interruption handler looks up held jobs under the type given here, whereas requests and
// reports file them under the type that the worker sends. The two have to agree, or a dead
// worker's jobs are not found.
ipc::Endpoint DXWorkflowEngineAgent::workflowServiceFor(JobType type)
{
    namespace service = DXWorkflowService;
    ipc::Endpoint endpoint{.onInterruption = [this, type] { recoverJobsOf(type); }};
    // Deferred operations get their reply as a `Completion`, which a batch can call after it has
    // been written, long after the call itself has returned.
    endpoint.exports.onDeferred(service::requestJobWithType,
                                std::bind_front(&DXWorkflowEngineAgent::requestJobInBatch, this));
    endpoint.exports.onDeferred(service::reportResultWithJobID,
                                std::bind_front(&DXWorkflowEngineAgent::reportResultInBatch, this));
    endpoint.exports.onDeferred(service::reportResultAndRequestJob,
                                std::bind_front(&DXWorkflowEngineAgent::reportAndRequestInBatch, this));
    endpoint.exports.on(service::returnJobWithID, [this](const QString& jobID, JobType type) {
        // Let go before the write, so that a worker that dies in between isn't charged with a job
        // it gave back. The job's count of deaths stays, unlike in `settleJob`.
        m_ledger.with([&](Ledger& ledger) { ledger.heldJobs[type].erase(jobID); });
        m_batches.add([=, this] { return m_queue.updateJobStatusWithJobID(jobID, JobStatus::Waiting); },
                      [](const Result<>& written) { logged(written); });
    });
    endpoint.exports.onDeferred(service::updateStatusWithJobID,
                                [this](const QString& jobID, double progress, Completion<bool> reply) {
                                    // The worker is answered true only when its progress has been
                                    // written.
                                    m_batches.add([=, this] { return m_queue.updateStatusWithJobID(jobID, progress); },
                                                  [reply](const Result<>& written) { reply(logged(written)); });
                                });
    return endpoint;
}

void DXWorkflowEngineAgent::requestJobInBatch(JobType type, Completion<std::optional<QVariantMap>> reply)
{
    // Answered on the spot, with no batch involved.
    if (isHandedOutAlone(type))
        return reply(requestJobWithType(type));
    std::vector<QueueBatches::Step> steps;
    steps.push_back(requestStep(type, std::move(reply)));
    m_batches.add(std::move(steps));
}

void DXWorkflowEngineAgent::reportAndRequestInBatch(const QString& jobID, JobType type, bool success,
                                                    const QString& output, const QString& errorMessage,
                                                    Completion<std::optional<QVariantMap>> reply)
{
    // Comes before either way of writing the result, because the asset's flag has to be set by the
    // time the job shows as done.
    settleJob(jobID, type, success);
    if (isHandedOutAlone(type)) {
        // A report that can't be written is logged and doesn't keep the worker from its next job.
        logged(m_queue.reportResultWithJobID(jobID, type, success, output, errorMessage));
        return reply(requestJobWithType(type));
    }
    // Together, so that both go into one transaction: the lane waits for one write to the disk, not two.
    std::vector<QueueBatches::Step> steps;
    // The report has to precede the request, as steps run in the order added. Its failure is only
    // logged: the reply belongs to the request step.
    steps.push_back({[=, this] { return m_queue.reportResultWithJobID(jobID, type, success, output, errorMessage); },
                     [](const Result<>& written) { logged(written); }});
    steps.push_back(requestStep(type, std::move(reply)));
    m_batches.add(std::move(steps));
}

// For a type left to the outside transcoder, `requestJobWithType` answers at once that there is no
// job, so a batch would have nothing to write.
bool DXWorkflowEngineAgent::isHandedOutAlone(JobType type)
{
    // A transfer's password comes from the credential store, which may block: never while the queue's writes wait.
    return isLeftToOutsideTranscoder(type) || type == JobType::Transfer;
}

QueueBatches::Step DXWorkflowEngineAgent::requestStep(JobType type, Completion<std::optional<QVariantMap>> reply)
{
    // Shared by the two functions: the step puts the job here during the transaction, and the
    // follow-up reads it afterwards. A plain captured value wouldn't do, as `QueueBatches::write`
    // runs a copy of the step.
    auto held = std::make_shared<std::optional<DXJobItem>>();
    return {[this, type, held]() -> Result<> {
                // An empty queue is a success that leaves `held` empty, and the worker is told
                // that there is no job. An error becomes the step's outcome and is logged by the
                // follow-up.
                const Result<std::optional<DXJobItem>> job = m_queue.requestJobWithType(type);
                RETURN_IF_FAILED(job);
                *held = *job;
                // In the ledger before the commit: should the worker die meanwhile, the engine's retry of the job waits
                // for the commit.
                if (*held)
                    m_ledger.with([&](Ledger& ledger) { ledger.heldJobs[type].insert((*held)->jobID); });
                return {};
            },
            [this, type, held, reply = std::move(reply)](const Result<>& written) {
                // A job whose hand-out wasn't committed must not reach the worker. If the step
                // took job A and the commit then fails, A leaves the ledger, `held` is emptied and
                // the reply carries no job.
                if (!logged(written) && *held) {
                    m_ledger.with([&](Ledger& ledger) { ledger.heldJobs[type].erase((*held)->jobID); });
                    held->reset();
                }
                reply(*held ? std::optional((*held)->jobDictionary()) : std::optional<QVariantMap>());
            }};
}

// The way for types handed out alone: the queue is written directly, and the job enters the ledger
// once that has succeeded.
std::optional<QVariantMap> DXWorkflowEngineAgent::requestJobWithType(JobType type)
{
    if (isLeftToOutsideTranscoder(type))
        return std::nullopt;
    const Result<std::optional<DXJobItem>> job = m_queue.requestJobWithType(type);
    if (!logged(job))
        return std::nullopt;
    const std::optional<DXJobItem>& held = *job;
    // The request went well, but no job of this type is there to be taken.
    if (!held)
        return std::nullopt;
    m_ledger.with([&](Ledger& ledger) { ledger.heldJobs[type].insert(held->jobID); });
    return held->jobDictionary();
}

// Writes at once, outside the batches, for `recoverJob`, which has no worker waiting for a reply.
bool DXWorkflowEngineAgent::reportResultWithJobID(const QString& jobID, JobType type, bool success,
                                                  const QString& output, const QString& errorMessage)
{
    settleJob(jobID, type, success);
    return logged(m_queue.reportResultWithJobID(jobID, type, success, output, errorMessage));
}

void DXWorkflowEngineAgent::reportResultInBatch(const QString& jobID, JobType type, bool success, const QString& output,
                                                const QString& errorMessage, Completion<bool> reply)
{
    // Done on the calling thread before the batch is even queued, so the ledger has let the job go
    // whether or not the write succeeds.
    settleJob(jobID, type, success);
    m_batches.add([=, this] { return m_queue.reportResultWithJobID(jobID, type, success, output, errorMessage); },
                  [reply = std::move(reply)](const Result<>& written) { reply(logged(written)); });
}

// Has to run before the result is written to the queue. It does no harm for a job that the ledger
// no longer holds, which is how `recoverJob` gets here.
void DXWorkflowEngineAgent::settleJob(const QString& jobID, JobType type, bool success)
{
    // The asset is marked first, so whoever sees the job done also finds the flag.
    if (success && type == JobType::Preview)
        updateAssetWithJobID(jobID, kDXAssetHasPreview);
    if (success && type == JobType::Cataloging)
        updateAssetWithJobID(jobID, kDXAssetCatalog);
    // The job is read from the queue there, so its input and output are still needed at this
    // point.
    if (!success && type == JobType::Preview)
        forgetPreviewOfUnreadableMedia(jobID);
    // The deaths are forgotten on failure too, so a job that is retried later starts again from
    // zero.
    m_ledger.with([&](Ledger& ledger) {
        ledger.heldJobs[type].erase(jobID);
        ledger.deaths.erase(jobID);
    });
}

void DXWorkflowEngineAgent::updateAssetWithJobID(const QString& jobID, const QString& flag)
{
    // A failed lookup counts as no job. Neither that nor a missing sign-in stops the result from
    // being recorded; the asset just stays unmarked.
    const std::optional<DXJobItem> job = m_queue.jobWithID(jobID).valueOr({});
    if (!job || !m_catalog.isSignedIn())
        return;
    if (const Result<> updated = m_catalog.updateAssetWithDBName(job->dbName, job->assetID, {{flag, true}}); !updated)
        logLine("updateAssetWithJobID error:%@", updated.error());
}

// Clears the record only when every check agrees that the media itself is at fault; any doubt
// leaves the record as it was. The cheap checks come first, and the catalog is asked last.
void DXWorkflowEngineAgent::forgetPreviewOfUnreadableMedia(const QString& jobID)
{
    const std::optional<DXJobItem> job = m_queue.jobWithID(jobID).valueOr({});
    // An output file that exists is kept as the asset's preview, even though this job failed.
    if (!job || job->output.isEmpty() || files::exists(job->output) || !m_catalog.isSignedIn())
        return;
    // A preview that failed for another reason, such as a volume that is away, is made by a retry into the file that
    // the record names. No decoder here reads a RED clip, whose preview REDline makes.
    const Result<QString> source = files::resolved(job->input);
    // A source that can't be resolved may only be away, and one that the probe can read may
    // succeed on a retry, so both keep their preview path.
    if (!source || source->endsWith(u".r3d", Qt::CaseInsensitive) || media::probe(*source))
        return;
    const Result<QVariantMap> asset = m_catalog.asset(job->dbName, job->assetID);
    const QString named = asset ? asset->value(kDXAssetPreviewPath).toString() : QString();
    // The record may hold just the tail of the full path: an output of `/lib/previews/a.mp4`
    // matches a recorded `previews/a.mp4`. A record that names another file is left alone. The
    // test for empty is needed because every string ends with an empty one.
    if (named.isEmpty() || !job->output.endsWith(named))
        return;
    logLine("The media of %@ can't be read: its record names no preview.", job->input);
    if (const Result<> updated =
            m_catalog.updateAssetWithDBName(job->dbName, job->assetID, {{kDXAssetPreviewPath, QString("")}});
        !updated)
        logLine("Failed to forget the preview of %@. (%@)", job->assetID, updated.error());
}

// Runs when the connection to the worker for this type is interrupted, and treats each job it held
// as one more death.
void DXWorkflowEngineAgent::recoverJobsOf(JobType type)
{
    // The jobs are copied out and the ledger released before any is recovered, since recovering
    // one can lead to `settleJob`, which enters the ledger again.
    const auto held = m_ledger.with([&](Ledger& ledger) {
        std::vector<std::pair<QString, int>> jobs;
        // Emptying the set keeps a second interruption from counting the same jobs twice. A job's
        // count starts at zero, so its first death yields 1.
        for (const QString& jobID : std::exchange(ledger.heldJobs[type], {}))
            jobs.emplace_back(jobID, ++ledger.deaths[jobID]);
        return jobs;
    });
    for (const auto& [jobID, deaths] : held)
        recoverJob(type, jobID, deaths);
}

void DXWorkflowEngineAgent::recoverJob(JobType type, const QString& jobID, int deaths)
{
    // With a limit of 3, the first and second deaths put the job up for a retry and the third
    // reports it as failed. The report repeats the output path from the job's row, or an empty
    // job's when the row can't be found.
    if (deaths >= kMostDeathsPerJob)
        reportResultWithJobID(jobID, type, false, m_queue.jobWithID(jobID).valueOr({}).value_or(DXJobItem()).output,
                              LocalizedString("component.worker.keeps.failing"));
    else if (deaths > 0)
        logged(m_queue.retryJobWithID(jobID));
}

} // namespace agents
