#pragma once

#include "platform/Result.h"

class DXSqlite;
struct DXWorkflowObject;
struct JobAsset;

/// Turns assets (their catalog records) into queued jobs. It reads the workflows and preferences afresh at every
/// call, and logs what it can't do. Any thread; it waits for the disk.
class DXJobRulesKit {
public:
    /// The builder for the shared queue.
    static DXJobRulesKit& sharedKit();
    explicit DXJobRulesKit(DXSqlite& queue) : m_queue(queue) {}

    /// After an import: purges old jobs, queues previews where the preferences want them and, if the first asset's
    /// importer may run workflows, queues those of the project for the assets that meet their conditions. An asset
    /// gets each workflow once: an import that was cut off asks again for what its first run may have queued.
    void addJobWithAssets(const QVariantList& assets, const QString& packageFolder, const QString& projectID,
                          const QString& dbName);

    /// Runs one workflow on one asset, whatever its conditions say.
    void addJobWithAsset(const QVariantMap& asset, const QString& packageFolder, const QString& workflowID,
                         const QString& dbName);

    /// Queues a preview for each video, if the preferences want previews.
    void addPreviewWithAssets(const QVariantList& assets, const QString& packageFolder, const QString& dbName);

    /// Queues a video's preview and gives the job's ID. Nothing when the preview exists or is under way, when a
    /// failed job of it was set waiting again instead, and for media that could not be read.
    std::optional<QString> addLowresTranscodingJobWithAsset(const QVariantMap& asset, const QString& packageFolder,
                                                            const QString& dbName);

    /// Whether an asset that already has jobs of a workflow is given that workflow again.
    enum class Repeat { Allowed, Skipped };

    /// Queues the workflow's chain of jobs for each asset, all as one run.
    void addWorkflowItemWithObject(const DXWorkflowObject& workflow, const QVariantList& assets,
                                   const QString& packageFolder, const QString& dbName,
                                   Repeat repeat = Repeat::Allowed);

    /// Whether workflows run for what this asset's importer brings in.
    static bool makeRunWorkflowFromAssetDict(const QVariantMap& asset);

private:
    Result<std::optional<QString>> addPreviewUnlessQueued(const JobAsset& asset, const QString& dbName);
    Result<> addChainOnce(const DXWorkflowObject& workflow, const JobAsset& asset, const QString& dbName,
                          const QString& instanceID, Repeat repeat);
    Result<> addChain(const DXWorkflowObject& workflow, const JobAsset& asset, const QString& dbName,
                      const QString& instanceID);

    DXSqlite& m_queue;
};
