#pragma once

#include "platform/Result.h"
#include "service-links/agent-links/DuplicateProtocol.h"

/// What the duplicate agent asks of the server while it works on a job.
namespace server::DXDuplicateAssetManager {

/// Chooses free names for the duplicate's files and writes them into its document.
/// Empty paths mean that the job can never be done. An error means that its library can't be reached just now.
Result<DXCorvixDuplicateClient::PathInfo>
requestPathInfoWithOriginID(const QString& originID, const QString& duplicateID, const QString& dbName);

/// Ends the import of the duplicate, and only then deletes its job.
Result<> reportResultWithJobID(const QString& jobID, const QString& assetID, const QString& dbName,
                               const QString& importFromPath, bool success);

/// Queues a preview job for the duplicate when its origin has a preview or is getting one.
void addLowresTranscodingWithID(const QString& originID, const QVariantMap& duplicate, const QString& dbName);

void extractThumbnail(const QString& sourcePath, const QString& thumbnailPath);

} // namespace server::DXDuplicateAssetManager
