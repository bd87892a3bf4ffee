#pragma once

#include "catalog-client/core/Models.h"
#include "platform/Dispatch.h"

namespace client {

/// Each asset is announced with 0 percent, and ends with 100 or with an error.
struct RelinkProgress {
    AssetPtr asset;
    qsizetype index = 0;
    double percent = 0;
    std::optional<Error> error;
};

/// Assets that are to refer to one file from now on.
struct RelinkBatch {
    AssetList assets;
    QString sourceFilePath;

    /// May be empty. The form with a `context` calls it on the main thread; the blocking one on its own thread.
    std::function<void(const RelinkProgress&)> progressBlock;
    CancelToken cancel; ///< Lets the asset in progress finish, and starts no other.
};

/// Where the file of a live folder's asset has gone.
struct MovedFile {
    QString subFolderID; ///< The live folder that holds it now, at any depth.
    QString filePath;
    qint64 fileSize = 0;
    bool updateMediaInfo = false; ///< Its content has changed too.
};

/// Points the masters of a library's assets at other files. A light handle, like `ProjectImport`.
class AssetRelink {
public:
    explicit AssetRelink(LibraryPtr library) : m_library(std::move(library)) {}

    /// Failures are reported asset by asset, and the batch goes on.
    void relinkAssets(const RelinkBatch& batch) const;
    void relinkAssets(RelinkBatch batch, const QObject* context, std::function<void()> completion) const;

    /// Also renews the asset's name, size, dates and, for a still, its pictures. It waits.
    Result<> relinkAssetWithID(const QString& assetID, const MovedFile& file) const;

private:
    LibraryPtr m_library;
};

} // namespace client
