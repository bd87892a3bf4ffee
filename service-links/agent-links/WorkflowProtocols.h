#pragma once

#include "platform/link/Message.h"
#include "service-links/request/JobTypes.h"

inline const QString kJobEngineServiceName = QStringLiteral("com.ondrix.JobEngineWorker");
inline const QString kCopyCoordinatorServiceName = QStringLiteral("com.ondrix.CopyCoordinator");
inline const QString kUploadWorkerServiceName = QStringLiteral("com.ondrix.UploadWorker");
inline const QString kMetadataWorkerServiceName = QStringLiteral("com.ondrix.CorvixMetadataWorker");
inline const QString kMasterTranscodeServiceName = QStringLiteral("com.ondrix.MasterTranscodeWorker");
inline const QString kTranscodeServiceName = QStringLiteral("com.ondrix.TranscodeWorker");

/// What the engine and every worker answer alike. A cancel stops the running job when that is the one named.
namespace DXJobControl {
using ipc::Message;
inline constexpr Message<void(QString assetID)> cancelWorkflowWithAssetID{"cancelWorkflowWithAssetID"};
inline constexpr Message<void(QString dbName)> cancelWorkflowWithDBName{"cancelWorkflowWithDBName"};
inline constexpr Message<void(QString jobID)> cancelWorkflowWithJobID{"cancelWorkflowWithJobID"};
inline constexpr Message<void()> startAllBookmarks{"startAllBookmarks"};
} // namespace DXJobControl

/// What clients ask of the engine.
namespace DXWorkflowEngine {
using namespace DXJobControl;

/// The password is the local account's digest, ready for Basic authentication.
inline constexpr Message<void(int port, QString localPassword)> startWorkFlowWithPort{"startWorkFlowWithPort"};
inline constexpr Message<void()> stopWorkFlow{"stopWorkFlow"};

inline constexpr Message<void(QVariantList assets, QString packageFolder, QString projectID, QString dbName)>
    addJobWithAssets{"addJobWithAssets"};
inline constexpr Message<void(QVariantMap asset, QString packageFolder, QString workflowID, QString dbName)>
    addJobWithAsset{"addJobWithAsset"};
inline constexpr Message<void(QVariantMap asset, QString packageFolder, QString dbName, bool wantCatalog)>
    addLowresTranscodingJobWithAsset{"addLowresTranscodingJobWithAsset"};

inline constexpr Message<void(QString assetID)> deleteJobWithAssetID{"deleteJobWithAssetID"};
inline constexpr Message<void(QString jobID)> retryJobWithID{"retryJobWithID"};
inline constexpr Message<void(QString assetID, QString dbName)> deletePreviewJobWithAssetID{
    "deletePreviewJobWithAssetID"};

/// The asset's jobs, a dictionary each.
inline constexpr Message<QVariantList(QString assetID, QString dbName)> searchWorkflowWithAssetID{
    "searchWorkflowWithAssetID"};

/// Whether the queue holds a job of that workflow for the asset.
inline constexpr Message<bool(QString assetID, QString workflowID, QString dbName)>
    searchWorkflowWithAssetIDAndWorkflowID{"searchWorkflowWithAssetIDAndWorkflowID"};

/// The working job of that type with "queuecount"; empty when none is working.
inline constexpr Message<QVariantMap(JobType type)> searchWorkflowWithJobType{"searchWorkflowWithJobType"};

/// Every working job of that type, oldest first, each with "queuecount"; empty when none is working.
inline constexpr Message<QVariantList(JobType type)> searchWorkflowsWithJobType{"searchWorkflowsWithJobType"};
} // namespace DXWorkflowEngine

/// What workers ask of the engine.
namespace DXWorkflowService {
using ipc::Message;

/// The next job (`DXJobItem`'s dictionary), now marked as working. After getting none, wait for `jobsAvailable`.
inline constexpr Message<std::optional<QVariantMap>(JobType type)> requestJobWithType{"requestJobWithType"};

/// Progress runs from 0 to 100. Both answer whether the queue stored what they carry.
inline constexpr Message<bool(QString jobID, double progress)> updateStatusWithJobID{"updateStatusWithJobID"};
inline constexpr Message<bool(QString jobID, JobType type, bool success, QString output, QString errorMessage)>
    reportResultWithJobID{"reportResultWithJobID"};

/// `reportResultWithJobID` and then `requestJobWithType` in one: a lane that has ended a job asks for its next one, and
/// the queue writes both in one transaction, each as if alone.
inline constexpr Message<std::optional<QVariantMap>(QString jobID, JobType type, bool success, QString output,
                                                    QString errorMessage)>
    reportResultAndRequestJob{"reportResultAndRequestJob"};

/// A job that the worker took ahead of a free lane and will not begin, as it has been stopped: it waits again.
inline constexpr Message<void(QString jobID, JobType type)> returnJobWithID{"returnJobWithID"};
} // namespace DXWorkflowService

/// What the engine tells every worker. The workers' protocols differ only in how they are started.
namespace DXWorker {
using namespace DXJobControl;
inline constexpr Message<void()> stopWorkflow{"stopWorkflow"};

/// The queue has changed, so an idle worker should ask again. It may come at any time, and for nothing.
inline constexpr Message<void()> jobsAvailable{"jobsAvailable"};
} // namespace DXWorker

namespace DXCopyServer {
using namespace DXWorker;
inline constexpr Message<void()> startWorkflow{"startWorkflow"};
} // namespace DXCopyServer
namespace DXUploadServer = DXCopyServer;

namespace DXCorvixMetaService {
using namespace DXWorker;
using DXWorkflowEngine::startWorkFlowWithPort;
} // namespace DXCorvixMetaService

namespace DXHiResTranscodingServer {
using namespace DXWorker;
inline constexpr Message<void(QString ffmpegPath)> startWorkflowWithFFmpegPath{"startWorkflowWithFFmpegPath"};
} // namespace DXHiResTranscodingServer
namespace DXTranscodingServer = DXHiResTranscodingServer;
