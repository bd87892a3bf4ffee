#pragma once

#include "app/import/model/DXFileAnalysis.h"
#include "catalog-client/core/Models.h"
#include "platform/Dispatch.h"

/// Which assets outside the trash may stand for a file.
enum class MatchScope {
    Any,
    Relinkable, ///< Imported in place, with success, and part of no live folder or editor's library.
};

/// For each file, in order, the assets that were imported from a file of the same name and size. It waits for the
/// server, asking about many files at once, and tells `progress` how many are done. A failed search finds nothing.
QList<client::AssetList> matchingAssets(const client::LibraryPtr& library, const FileItemList& files, MatchScope scope,
                                        const std::function<void(qsizetype doneCount)>& progress = {},
                                        const CancelToken& cancel = {});
