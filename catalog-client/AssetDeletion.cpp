#include "catalog-client/AssetDeletion.h"

#include "catalog-client/CorvixKit.h"
#include "catalog-client/core/AssetOperations.h"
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
    const QString id = asset->id();
    if (id.isEmpty())
        return {};
    const Result<> deleted = deleteRecord(id, wantRemoveOrignalFile);
    if (deleted && asset->isDuplicated()) {
        logLine("==========> START duplicateID:%@", id);
        // A finished duplicate has no job left, and the asset is gone either way.
        (void)AssetOperations(m_library).deleteDuplicateAssetWithID(id);
    }
    return deleted;
}

Result<> AssetDeletion::deleteAssetWithID(const QString& assetID, bool wantRemoveOrignalFile) const
{
    const auto asset = DXSearchManager::sharedManager().searchAssetWithLibrary(m_library, assetID);
    if (asset && *asset)
        return deleteRecord((*asset)->id(), wantRemoveOrignalFile);
    logLine("asset is nil");
    return asset ? corvixError(ErrorCodeNotFoundItems) : asset.error();
}

Result<> AssetDeletion::deleteRecord(const QString& assetID, bool wantRemoveOrignalFile) const
{
    if (!m_library || !m_library->connection().user) {
        logLine("deleteAssetWithError param nil");
        return missingParameterError();
    }
    DXWorkflowEngineInterface& engine = CorvixKit::sharedInstance().workflowEngineInterface();
    engine.cancelWorkflowWithAssetID(assetID);
    engine.deleteJobWithAssetID(assetID);

    const QString resource = formatText("assets/delete?deleteoriginal=%@", wantRemoveOrignalFile ? "YES" : "NO");
    const auto reply = m_library->postItems(resource, {QVariantMap{{"_id", assetID}}});
    if (!reply)
        return reply.error();
    if (extractAssetIDWithResponse(*reply).isEmpty())
        return clientError(ClientError::BatchFailed, "batch.error.all");
    return {};
}

} // namespace client
