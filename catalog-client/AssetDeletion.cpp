/*
 * Deletes catalog records through one batch request and clears the jobs tied to them. The public
 * forms reduce their input to a list of IDs and meet in `deleteRecords`, which drops the workflow
 * jobs first and then posts the IDs. What the server kept comes back in the error, and
 * `deleteAssets` reads it there to decide which duplicates still need their copy job.
 */
#include "catalog-client/AssetDeletion.h"

#include "catalog-client/CorvixKit.h"
#include "catalog-client/core/AssetOperations.h"
#include "catalog-client/core/Batch.h"
#include "catalog-client/core/ClientError.h"
#include "catalog-client/core/DXAsset.h"
#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/core/DXSearchManager.h"
#include "platform/Log.h"
#include "service-links/agent-links/DXWorkflowEngineInterface.h"
#include "service-links/request/ErrorCodes.h"

namespace client {

Result<> AssetDeletion::deleteAsset(const AssetPtr& asset, bool wantRemoveOrignalFile) const
{
    return deleteAssets({asset}, wantRemoveOrignalFile);
}

Result<> AssetDeletion::deleteAssets(const AssetList& assets, bool wantRemoveOrignalFile) const
{
    QStringList ids;
    for (const AssetPtr& asset : assets) {
        if (!asset->id().isEmpty())
            ids << asset->id();
    }
    // With no stored asset in the list this succeeds before the library or user is checked, and
    // sends nothing.
    if (ids.isEmpty())
        return {};

    const Result<> deleted = deleteRecords(ids, wantRemoveOrignalFile);
    // After a partial failure the error names the assets that stay, and their copy jobs must stay
    // too. If A and B are duplicates and B failed, A alone loses its job.
    const QStringList keptIDs = deleted ? QStringList() : failedAssetIDs(deleted.error());
    for (const AssetPtr& asset : assets) {
        if (!asset->isDuplicated() || keptIDs.contains(asset->id()))
            continue;
        logLine("==========> START duplicateID:%@", asset->id());
        // A finished duplicate has no job left, and the asset is gone either way.
        (void)AssetOperations(m_library).deleteDuplicateAssetWithID(asset->id());
    }
    return deleted;
}

Result<> AssetDeletion::deleteAssetWithID(const QString& assetID, bool wantRemoveOrignalFile) const
{
    // The search has three outcomes: a failure, whose own error is passed on; success with a null
    // asset, which becomes the not-found error; and a found asset.
    const auto asset = DXSearchManager::sharedManager().searchAssetWithLibrary(m_library, assetID);
    if (asset && *asset)
        return deleteRecords({(*asset)->id()}, wantRemoveOrignalFile);
    logLine("asset is nil");
    return asset ? corvixError(ErrorCodeNotFoundItems) : asset.error();
}

Result<> AssetDeletion::deleteRecords(const QStringList& assetIDs, bool wantRemoveOrignalFile) const
{
    if (!m_library || !m_library->connection().user) {
        logLine("deleteAssetWithError param nil");
        // Nothing was attempted, so the error lists all the IDs as failed, in the form that a
        // partly failed request uses.
        Error error = missingParameterError();
        error.details.insert(kFailAssetsKey, assetIDs);
        return error;
    }
    DXWorkflowEngineInterface& engine = CorvixKit::sharedInstance().workflowEngineInterface();
    QVariantList items;
    for (const QString& id : assetIDs) {
        engine.cancelWorkflowWithAssetID(id);
        engine.deleteJobWithAssetID(id);
        items << QVariantMap{{"_id", id}};
    }

    const QString resource = formatText("assets/delete?deleteoriginal=%@", wantRemoveOrignalFile ? "YES" : "NO");
    const auto reply = batch::Reply::post(m_library, resource, items);
    QStringList failedIDs;
    // Replies are matched to requests by position, so `items` must keep the order of `assetIDs`.
    // With three IDs and an empty reply at index 1, the second ID is reported as failed.
    for (qsizetype index = 0; index < assetIDs.size(); ++index) {
        if (reply.idAt(index).isEmpty())
            failedIDs << assetIDs[index];
    }
    return reply.outcome(kFailAssetsKey, failedIDs);
}

} // namespace client
