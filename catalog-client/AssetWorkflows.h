#pragma once

#include "catalog-client/DXWorkflowItem.h"
#include "platform/Result.h"

class QObject;

namespace client {

/// The jobs of one asset: `AssetWorkflows(asset).addWorkflowWithID(id)`. A light handle.
///
/// The local engine answers for a local library, and its server for a network library; an answer that does not come
/// counts as "no jobs". Whatever has no `context` and is not marked otherwise waits: keep it off the window thread.
class AssetWorkflows {
public:
    explicit AssetWorkflows(AssetPtr asset) : m_asset(std::move(asset)) {}

    QList<DXWorkflowItem> loadWorkflowItems() const;

    bool existPreviewWorkflow() const;
    bool existCatalogWorkflow() const;
    bool existWorkflowWithID(const QString& workflowID) const;
    /// The last preview job that is done; else the last one.
    std::optional<DXWorkflowItem> previewWorkflowItem() const;

    /// Queues a preview job, or only records that the preview exists when it does.
    void addLowresTranscodingWorkflowWithCatalog(bool wantCatalog) const;
    /// Removes the preview and queues a job for a new one.
    Result<> recreatePreview() const;
    void recreatePreview(const QObject* context, Completion<> completion) const;

    // These two only tell the engine, and return at once.
    void addWorkflowWithID(const QString& workflowID) const;
    static void retryWorklfowWithJobID(const QString& jobID);

private:
    AssetPtr m_asset;
};

/// The jobs of that type which the engine is working on, oldest first, each with its asset. While there is none, one
/// item with only its type and action. Waits for the engine and the catalog.
QList<DXWorkflowAssetItem> currentWorkflowItemsWithType(JobType type);

/// The action that an idle job type is listed under.
QString actionStringWithJobType(JobType type);

} // namespace client
