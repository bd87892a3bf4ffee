/*
 * Passes a client's calls to the workflow engine as messages over the base class's link. Calls
 * that start, stop, add, delete or retry return at once and give the caller no result, except
 * addJobWithAssetsAndWait, which blocks for it. The searches hand their answers to a completion.
 * Only the start call is stored here for repeating after an interruption; jobs are not sent again.
 */
#include "service-links/agent-links/DXWorkflowEngineInterface.h"

#include "platform/Log.h"

namespace {

/// The engine matches the assets against every workflow of the project before it answers.
constexpr std::chrono::seconds kQueuePatience{60};

} // namespace

// The texts are, in order, for an interrupted link, an invalidated one and an undelivered message,
// whose %@ takes the error.
DXWorkflowEngineInterface::DXWorkflowEngineInterface()
    : JobControlInterface(kJobEngineServiceName, {"DXWorkflowEngineInterface connection was interrupted.",
                                                  "DXWorkflowEngineInterface connection was invalidated.",
                                                  "DXWorkflowEngineInterface setup error:%@"})
{}

void DXWorkflowEngineInterface::startWorkFlowWithPort(int port, const QString& localPassword)
{
    // The port and password are kept with the message, so a new engine process gets the same
    // values. A later call replaces them: after 8080 and then 9090, only 9090 is sent again.
    sendStart(DXWorkflowEngine::startWorkFlowWithPort, port, localPassword);
}

void DXWorkflowEngineInterface::stopWorkFlow()
{
    send(DXWorkflowEngine::stopWorkFlow);
}

void DXWorkflowEngineInterface::addJobWithAssets(const QVariantList& assets, const QString& packageFolder,
                                                 const QString& projectID, const QString& dbName)
{
    // The caller never learns of a failure, which at most reaches the log; addJobWithAssetsAndWait
    // sends the same message and reports it.
    send(DXWorkflowEngine::addJobWithAssets, assets, packageFolder, projectID, dbName);
}

Result<> DXWorkflowEngineInterface::addJobWithAssetsAndWait(const QVariantList& assets, const QString& packageFolder,
                                                            const QString& projectID, const QString& dbName)
{
    // This goes straight to the connection and blocks the calling thread, with 60 seconds as the
    // limit.
    const Result<> queued = connection().call(DXWorkflowEngine::addJobWithAssets,
                                              {assets, packageFolder, projectID, dbName}, kQueuePatience);
    // The base class's request is bypassed, and its logging with it, so failures are logged here,
    // whatever their domain.
    if (!queued)
        logLine("The engine did not queue the jobs of %d assets of %@: %@", assets.size(), dbName, queued.error());
    return queued;
}

void DXWorkflowEngineInterface::addJobWithAsset(const QVariantMap& asset, const QString& packageFolder,
                                                const QString& workflowID, const QString& dbName)
{
    // The third argument is a workflow's ID here but a project's in addJobWithAssets. Both are
    // strings, so the compiler can't catch a mix-up.
    send(DXWorkflowEngine::addJobWithAsset, asset, packageFolder, workflowID, dbName);
}

void DXWorkflowEngineInterface::addLowresTranscodingJobWithAsset(const QVariantMap& asset, const QString& packageFolder,
                                                                 const QString& dbName, bool wantCatalog)
{
    send(DXWorkflowEngine::addLowresTranscodingJobWithAsset, asset, packageFolder, dbName, wantCatalog);
}

void DXWorkflowEngineInterface::deleteJobWithAssetID(const QString& assetID)
{
    send(DXWorkflowEngine::deleteJobWithAssetID, assetID);
}

void DXWorkflowEngineInterface::retryJobWithID(const QString& jobID)
{
    send(DXWorkflowEngine::retryJobWithID, jobID);
}

void DXWorkflowEngineInterface::deletePreviewJobWithAssetID(const QString& assetID, const QString& dbName)
{
    send(DXWorkflowEngine::deletePreviewJobWithAssetID, assetID, dbName);
}

void DXWorkflowEngineInterface::searchWorkflowWithAssetID(const QString& assetID, const QString& dbName,
                                                          Completion<QVariantList> completion)
{
    // A broken link also ends in the completion, as an error, so the Result must be checked before
    // its list is read.
    request(DXWorkflowEngine::searchWorkflowWithAssetID, {assetID, dbName}, std::move(completion));
}

void DXWorkflowEngineInterface::searchWorkflowWithAssetID(const QString& assetID, const QString& workflowID,
                                                          const QString& dbName, Completion<bool> completion)
{
    // The overloads share a name in C++ but use separate messages: asset and database are answered
    // with a list, and adding a workflow ID gets a yes or no.
    request(DXWorkflowEngine::searchWorkflowWithAssetIDAndWorkflowID, {assetID, workflowID, dbName},
            std::move(completion));
}

void DXWorkflowEngineInterface::searchWorkflowWithJobType(JobType type, Completion<QVariantMap> completion)
{
    // The braces build the one-element tuple that request expects. This message is answered with a
    // single map, the plural one below with a list.
    request(DXWorkflowEngine::searchWorkflowWithJobType, {type}, std::move(completion));
}

void DXWorkflowEngineInterface::searchWorkflowsWithJobType(JobType type, Completion<QVariantList> completion)
{
    request(DXWorkflowEngine::searchWorkflowsWithJobType, {type}, std::move(completion));
}
