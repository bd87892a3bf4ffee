#pragma once

#include "service-links/agent-links/JobControlInterface.h"

/// A client's link to the workflow engine. `DXWorkflowEngine` describes the operations.
class DXWorkflowEngineInterface : public JobControlInterface {
public:
    DXWorkflowEngineInterface();

    void startWorkFlowWithPort(int port, const QString& localPassword);
    void stopWorkFlow();

    void addJobWithAssets(const QVariantList& assets, const QString& packageFolder, const QString& projectID,
                          const QString& dbName);
    /// The same, waiting until the engine has queued the jobs, or the link has failed, which is logged. Never on the
    /// window thread.
    Result<> addJobWithAssetsAndWait(const QVariantList& assets, const QString& packageFolder, const QString& projectID,
                                     const QString& dbName);
    void addJobWithAsset(const QVariantMap& asset, const QString& packageFolder, const QString& workflowID,
                         const QString& dbName);
    void addLowresTranscodingJobWithAsset(const QVariantMap& asset, const QString& packageFolder, const QString& dbName,
                                          bool wantCatalog);

    void deleteJobWithAssetID(const QString& assetID);
    void retryJobWithID(const QString& jobID);
    void deletePreviewJobWithAssetID(const QString& assetID, const QString& dbName);

    void searchWorkflowWithAssetID(const QString& assetID, const QString& dbName, Completion<QVariantList> completion);
    void searchWorkflowWithAssetID(const QString& assetID, const QString& workflowID, const QString& dbName,
                                   Completion<bool> completion);
    void searchWorkflowWithJobType(JobType type, Completion<QVariantMap> completion);
    void searchWorkflowsWithJobType(JobType type, Completion<QVariantList> completion);
};
