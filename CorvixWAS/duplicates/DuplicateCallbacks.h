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

/// Makes the thumbnail and a still's preview that the duplicate's document names, from `sourcePath`, its copied media.
/// A picture that can't be made is no longer named: clients would ask for a file that never comes.
void extractPicturesWithID(const QString& duplicateID, const QString& dbName, const QString& sourcePath);

} // namespace server::DXDuplicateAssetManager
