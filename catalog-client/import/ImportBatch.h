#pragma once

#include "catalog-client/core/AssetTypes.h"
#include "catalog-client/core/Models.h"
#include "catalog-client/import/DXImportAsset.h"
#include "platform/Dispatch.h"

namespace client {

/// Where the bytes of imported files end up.
struct ImportOptions {
    ImportType importType = ImportType::Copy;

    /// "Store to": a reference import first copies each file into `targetDir`, and refers to that copy.
    bool shouldIndexing = false;
    QString targetDir;

    bool storesToFolder() const { return importType == ImportType::Reference && shouldIndexing; }
};

/// News of the item that a batch is working on. Each item is announced with 0 percent and, unless the batch is
/// cancelled, ends with exactly one report that is `finished`.
struct ImportProgress {
    DXImportAsset item;
    AssetPtr asset;      ///< Null when no record could be made. It has an ID once it is stored.
    qsizetype index = 0; ///< The item's place in the batch: as many are done.
    double percent = 0;  ///< Of this item.
    qint64 bytes = 0;    ///< Of this item.
    bool finished = false;
    std::optional<Error> error;   ///< Why a finished item failed. Nothing of it is left in the library.
    std::optional<Error> warning; ///< What the user should hear of a stored item, such as media that can't be read.
};

/// Files to import one after another, and the caller's line to that work.
///
/// A batch fails only when it can't begin. After that it succeeds, also when items failed or it was cancelled.
struct ImportBatch {
    QList<DXImportAsset> items;

    /// May be empty. An operation with a `context` calls it on the main thread; a blocking one on its own thread.
    std::function<void(const ImportProgress&)> progressHandler;

    /// Undoes the item in progress and starts no other. Items already reported as finished stay.
    CancelToken cancel;

    /// May be empty. Called on the batch's thread once items have ended that a caller may write down together: after
    /// each request that stored several records, and at the end of the batch.
    std::function<void()> storedHandler;
};

} // namespace client
