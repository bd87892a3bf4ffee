#pragma once

#include "catalog-client/core/Models.h"
#include "platform/Result.h"

#include <QSet>

namespace sharing {

class DXFrameIOUploader;

/// Takes one asset to Frame.io: creates the remote file, queues the preview movie, notes the remote ID in the catalog
/// and posts the annotations as comments. It remembers how far it came, so another `run` repeats only what failed.
class AssetSubmission {
public:
    /// Main thread: it takes the preview's path from the library that is open now.
    explicit AssetSubmission(client::AssetPtr asset);

    /// Waits for the service and the catalog. One thread at a time, not the window's.
    Result<> run(DXFrameIOUploader& uploader, const QString& parentID);

private:
    Result<> queueFile(DXFrameIOUploader& uploader, const QString& parentID);
    Result<> createComments();

    const client::AssetPtr m_asset;
    const client::LibraryPtr m_library;
    const QString m_previewPath;
    QString m_remoteID; ///< Set once the file is queued.
    QSet<QString> m_postedAnnotationIDs;
};

} // namespace sharing
