#pragma once

#include "platform/link/Message.h"

inline const QString kDuplicateServiceName = QStringLiteral("com.ondrix.CorvixDuplicateWorker");

/// What the catalog server tells the duplicate agent.
namespace DXCorvixDuplicateService {
using ipc::Message;
inline constexpr Message<void()> startService{"startService"};

/// Stops the running copy; the agent goes on to the next job.
inline constexpr Message<void()> stopService{"stopService"};
inline constexpr Message<void(QString duplicateID)> cancelJobWithID{"cancelJobWithID"};

/// Rows were added to the job table, so an idle agent should look again.
inline constexpr Message<void()> jobsAvailable{"jobsAvailable"};
inline constexpr Message<void()> startAllBookmarks{"startAllBookmarks"};
} // namespace DXCorvixDuplicateService

/// What the duplicate agent asks and tells the catalog server.
namespace DXCorvixDuplicateClient {
using ipc::Message;

/// The source path, the target path and the duplicate's asset dictionary.
using PathInfo = std::tuple<QString, QString, QVariantMap>;
inline constexpr Message<PathInfo(QString originID, QString duplicateID, QString dbName)> requestPathInfoWithOriginID{
    "requestPathInfoWithOriginID"};

inline constexpr Message<void(QString jobID, QString assetID, QString dbName, QString importFromPath, bool success)>
    reportResultWithJobID{"reportResultWithJobID"};
inline constexpr Message<void(QString originID, QVariantMap asset, QString dbName)> addLowresTranscodingWithID{
    "addLowresTranscodingWithID"};
/// Makes the pictures that the copied duplicate's document names, and has it name none that could not be made.
inline constexpr Message<void(QString duplicateID, QString dbName, QString sourcePath)> extractPicturesWithID{
    "extractPicturesWithID"};
} // namespace DXCorvixDuplicateClient
