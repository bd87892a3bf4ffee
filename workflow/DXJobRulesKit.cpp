/*
 * Decides which jobs a batch of assets needs and stores them in the queue behind m_queue. An
 * import goes through addJobWithAssets, which queues previews first, then picks workflows by
 * project and predicate and passes the matching assets to addWorkflowItemWithObject;
 * addJobWithAsset leads a single asset to the same place. The check for an existing job runs in
 * the same inOneStep call as the insert it guards. Failures end in the log instead of reaching the
 * caller, so one bad asset doesn't stop the others.
 */
#include "workflow/DXJobRulesKit.h"

#include "platform/Files.h"
#include "platform/Identifiers.h"
#include "platform/Log.h"
#include "service-links/request/ErrorCodes.h"
#include "service-links/request/SharedPreferences.h"
#include "service-links/request/Vocabulary.h"
#include "workflow/DXSqlite.h"
#include "workflow/DXWorkflowCriteria.h"
#include "workflow/DXWorkflowUtil.h"
#include "workflow/JobChain.h"

namespace {

/// Few enough that another process never waits long for the queue, and enough to make a large import fast.
constexpr qsizetype kAssetsPerTransaction = 200;

/// The preference that lets an importer run workflows; empty for one that never may.
QString preferenceKeyOfImporter(const QString& importer)
{
    // An importer that isn't listed gets an empty key, which makeRunWorkflowFromAssetDict takes as
    // a refusal.
    static const QMap<QString, QString> keys{{"Final Cut Pro X", sharedPreferences::kRunWorkflowFCPX},
                                             {"Watch Folder", sharedPreferences::kRunWorkflowWatchFolder},
                                             {"Remote Trovane Pro", sharedPreferences::kRunWorkflowRemote}};
    return keys.value(importer);
}

void logFailure(const Result<>& outcome)
{
    if (!outcome)
        logLine("addJobWithAssets exception: %@", outcome.error());
}

} // namespace

DXJobRulesKit& DXJobRulesKit::sharedKit()
{
    // The queue is built before the kit that refers to it, so at exit it is also destroyed after
    // it.
    static DXJobRulesKit kit(DXSqlite::sharedInstance());
    return kit;
}

void DXJobRulesKit::addJobWithAssets(const QVariantList& assets, const QString& packageFolder, const QString& projectID,
                                     const QString& dbName)
{
    if (assets.isEmpty() || packageFolder.isEmpty() || projectID.isEmpty() || dbName.isEmpty()) {
        logLine("addJobWithAssets params nil");
        return;
    }
    // The purge comes before the workflows are chosen because an elapsed job would still count as
    // queued when repeats are skipped. A failed purge is only logged and the import goes on.
    logFailure(m_queue.deleteElapsedJobItems());
    addPreviewWithAssets(assets, packageFolder, dbName);
    // The first asset answers for the whole batch, so a batch should come from one importer.
    // Previews are already queued by now, whatever the answer.
    if (!makeRunWorkflowFromAssetDict(assets.first().toMap()))
        return;

    const auto criteria = DXWorkflowCriteria::criteriaWithPackageFolder(packageFolder);
    if (!criteria)
        return;
    for (const DXWorkflowObject& workflow : criteria->workflowsForProject(projectID)) {
        // A workflow that yields no predicate is skipped, not taken as matching everything.
        const auto predicate = workflow.searchPredicate();
        if (!predicate)
            continue;
        // Each workflow filters a fresh copy, since an asset refused by one may match the next.
        QVariantList matching = assets;
        matching.removeIf([&](const QVariant& asset) { return !predicate->evaluate(asset.toMap()); });
        if (!matching.isEmpty())
            addWorkflowItemWithObject(workflow, matching, packageFolder, dbName, Repeat::Skipped);
    }
}

void DXJobRulesKit::addJobWithAsset(const QVariantMap& asset, const QString& packageFolder, const QString& workflowID,
                                    const QString& dbName)
{
    // Jobs with the preview ID are built by addPreviewUnlessQueued, which has its own checks
    // against a second one.
    if (workflowID == kPreviewWorkflowID || workflowID == kCatalogingWorkflowID) {
        logLine("workflowID is LowresTranscoding or cataloging");
        return;
    }
    const auto criteria = DXWorkflowCriteria::criteriaWithPackageFolder(packageFolder);
    const auto workflow = criteria ? criteria->workflowForID(workflowID) : std::nullopt;
    // The predicate only has to exist; it isn't evaluated. Repeats are allowed here by default, so
    // asking twice queues the chain twice.
    if (workflow && workflow->searchPredicate())
        addWorkflowItemWithObject(*workflow, {asset}, packageFolder, dbName);
}

void DXJobRulesKit::addPreviewWithAssets(const QVariantList& assets, const QString& packageFolder,
                                         const QString& dbName)
{
    if (!sharedPreferences::isOn(sharedPreferences::kWantMakeLowres))
        return;
    for (const QVariant& asset : assets)
        addLowresTranscodingJobWithAsset(asset.toMap(), packageFolder, dbName);
}

std::optional<QString> DXJobRulesKit::addLowresTranscodingJobWithAsset(const QVariantMap& record,
                                                                       const QString& packageFolder,
                                                                       const QString& dbName)
{
    const JobAsset asset(record, packageFolder);
    // A record stored before unreadable media stopped naming a preview still names one.
    if (!asset.isVideo || asset.isUnreadable)
        return std::nullopt;
    // A null QString compares equal to an empty one, so this catches any of the five texts that is
    // null or empty.
    if (QStringList{asset.id, asset.masterPath, asset.previewPath, packageFolder, dbName}.contains(QString())) {
        logLine(">>>> addLowresTranscodingJobWithAsset:%@, %@, %@", asset.id, asset.masterPath, asset.previewPath);
        return std::nullopt;
    }
    if (files::exists(asset.previewPath)) {
        logLine("preview file already exist : %@", asset.previewPath);
        return std::nullopt;
    }

    // Two outcomes are kept apart: `stored` says whether the transaction held, `jobID` whether the
    // work inside it succeeded. The work can't return its own failure through inOneStep, so it
    // leaves it here.
    Result<std::optional<QString>> jobID = std::nullopt;
    const Result<> stored = m_queue.inOneStep([&] { jobID = addPreviewUnlessQueued(asset, dbName); });
    if (stored && jobID)
        return *jobID;
    logLine("addLowresTranscodingJobWithAssets exception: %@", stored ? jobID.error() : stored.error());
    return std::nullopt;
}

Result<std::optional<QString>> DXJobRulesKit::addPreviewUnlessQueued(const JobAsset& asset, const QString& dbName)
{
    // A failed job is looked for first and reused, so that the asset keeps one row instead of
    // gaining a second. The caller gets no ID then, because no job was added.
    const auto failedID = m_queue.failedPreviewJobWithAssetID(asset.id, dbName);
    RETURN_IF_FAILED(failedID);
    if (!failedID->isEmpty()) {
        logLine("failed preview job already exist. retry.. jobID:(%@)", *failedID);
        RETURN_IF_FAILED(m_queue.retryJobWithID(*failedID));
        return std::nullopt;
    }
    // This covers jobs still waiting as well as those a worker has taken.
    const auto isUnderWay = m_queue.hasWorkingPreviewJobWithAssetID(asset.id, dbName);
    RETURN_IF_FAILED(isUnderWay);
    if (*isUnderWay) {
        logLine("preview job is working...");
        return std::nullopt;
    }

    DXJobItem job{.jobType = JobType::Preview,
                  .action = jobaction::kPreview,
                  .assetID = asset.id,
                  .dbName = dbName,
                  .workflowID = kPreviewWorkflowID,
                  .workflowName = kPreviewWorkflowID,
                  .input = asset.masterPath,
                  .output = asset.previewPath};
    // Without a thumbnail path the timecode wish is left out too, and addJob then stores no data
    // at all.
    if (!asset.thumbnailPath.isEmpty())
        job.dataDict = {{jobdata::kThumbnailPath, asset.thumbnailPath},
                        {jobdata::kREDTimecode, asset.wantsREDTimecode}};
    // A fresh instance ID makes each preview a run of its own.
    const auto jobID = m_queue.addJob(job, newUUID());
    RETURN_IF_FAILED(jobID);
    return *jobID;
}

void DXJobRulesKit::addWorkflowItemWithObject(const DXWorkflowObject& workflow, const QVariantList& assets,
                                              const QString& packageFolder, const QString& dbName, Repeat repeat)
{
    // A job finds its password only in the credential store, also when an older workflow file still holds it.
    for (const DXWorkflowAction& action : workflow.actions)
        logFailure(action.selectedServer.saveUnsavedPassword());

    // A chain appears whole, or a quick copy could end before the job that waits for its output exists.
    const QString instanceID = newUUID();
    // For 450 assets the steps start at 0, 200 and 400, and the last takes the remaining 50. The
    // batches share one instance ID, so they still read as one run. A chain that fails is logged
    // and the rest of its batch goes on.
    for (qsizetype first = 0; first < assets.size(); first += kAssetsPerTransaction) {
        logFailure(m_queue.inOneStep([&] {
            for (const QVariant& asset : assets.mid(first, kAssetsPerTransaction))
                logFailure(addChainOnce(workflow, JobAsset(asset.toMap(), packageFolder), dbName, instanceID, repeat));
        }));
    }
}

Result<> DXJobRulesKit::addChainOnce(const DXWorkflowObject& workflow, const JobAsset& asset, const QString& dbName,
                                     const QString& instanceID, Repeat repeat)
{
    // Asked in the step that adds the chain, so that two askers can't both find it missing.
    if (repeat == Repeat::Skipped) {
        // Any job of this workflow counts, whether waiting, working, done or failed.
        const Result<bool> isQueued = m_queue.searchWorkflowWithAssetID(asset.id, workflow.ID, dbName);
        RETURN_IF_FAILED(isQueued);
        if (*isQueued)
            return {};
    }
    return addChain(workflow, asset, dbName, instanceID);
}

Result<> DXJobRulesKit::addChain(const DXWorkflowObject& workflow, const JobAsset& asset, const QString& dbName,
                                 const QString& instanceID)
{
    if (asset.masterPath.isEmpty())
        return corvixError(ErrorCodeNotFoundFile);
    // The chain is carried through the loop, so the order of the workflow's actions decides which
    // job waits for which.
    JobChain chain(asset, workflow, dbName);
    for (const DXWorkflowAction& action : workflow.actions) {
        auto job = chain.jobFor(action);
        // An action that gives no job is passed over without advancing the chain.
        if (!job)
            continue;
        // A failure ends the chain here, since the later jobs would depend on one that has no ID.
        const auto jobID = m_queue.addJob(*job, instanceID);
        RETURN_IF_FAILED(jobID);
        // The ID exists only once the row is inserted, and it must be set before the chain moves
        // on, because the next job names its predecessor by it.
        job->jobID = *jobID;
        chain.advancePast(*job);
    }
    return {};
}

bool DXJobRulesKit::makeRunWorkflowFromAssetDict(const QVariantMap& asset)
{
    const QString importer = asset.value("importer").toString();
    // This importer needs no preference; the others must have a key, and its setting must be on.
    if (importer == kDXClientTypeMac)
        return true;
    const QString key = preferenceKeyOfImporter(importer);
    return !key.isEmpty() && DXWorkflowUtil::boolValueFromObject(sharedPreferences::settings().value(key));
}
