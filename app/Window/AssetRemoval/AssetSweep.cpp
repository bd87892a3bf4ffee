/*
 * Empties a search page by page: fetch the first page, hand its assets to the step in shares, then
 * fetch again. No page offset is kept, because handled assets leave the search and others move up.
 * The count must therefore fall from one fetch to the next, and that is also what ends the loop.
 */
#include "app/Window/AssetRemoval/AssetSweep.h"

#include "catalog-client/AssetDeletion.h"
#include "catalog-client/core/AssetOperations.h"
#include "catalog-client/core/ClientError.h"
#include "catalog-client/core/DXProject.h"
#include "catalog-client/core/DXSearchManager.h"
#include "platform/Log.h"

using namespace client;

double AssetSweep::Progress::fraction() const
{
    // With 30 of 120 left this gives 0.75. The clamp holds it at 0 if assets were added and more
    // are left than at the start; an empty sweep counts as done.
    return totalCount > 0 ? std::clamp(1 - static_cast<double>(left) / static_cast<double>(totalCount), 0.0, 1.0) : 1;
}

Result<> AssetSweep::run(const CancelToken& cancel, const std::function<void(Progress)>& report) const
{
    const SearchRequest request{.kind = search, .pageLimit = kPageSize, .useTypeFilter = false};
    std::optional<Progress> progress;
    std::optional<qint64> lastCount;
    while (!cancel.isCancelled()) {
        const auto page = DXSearchManager::sharedManager().searchAssetWithLibrary(library, request);
        RETURN_IF_FAILED(page);
        if (cancel.isCancelled())
            break;
        // Without this, assets that the step can't remove would be fetched forever. It also
        // catches an empty page with a count above zero.
        if (lastCount && page->totalCount >= *lastCount)
            return stuck;

        lastCount = page->totalCount;
        progress = Progress{page->totalCount, progress ? progress->totalCount : page->totalCount};
        report(*progress);
        if (page->totalCount == 0)
            return {};
        // What is left counts down as each share is done, whether its assets went or stayed: the next page's count
        // tells which.
        const AssetList& assets = page->result;
        for (qsizetype first = 0; first < assets.size(); first += shareSize) {
            if (cancel.isCancelled())
                return Error::cancelled();
            const AssetList share = assets.mid(first, shareSize);
            RETURN_IF_FAILED(step(share));
            // With 600 left, the second share of 50 reports 600 - 50 - 50 = 500.
            report({std::max<qint64>(progress->left - first - share.size(), 0), progress->totalCount});
        }
    }
    return Error::cancelled();
}

AssetSweep AssetSweep::trashing(const ProjectPtr& node)
{
    const LibraryPtr library = node->library();
    const Error stuck = clientError(ClientError::BatchFailed, "project.message.cant.delete");
    // Captured by value, since the sweep runs after this function has returned.
    const auto step = [library, stuck](const AssetList& page) -> Result<> {
        if (AssetOperations(library).moveAssetsToTrash(page))
            return {};
        logLine("Cannot move assets to trash.");
        return stuck;
    };
    if (node->isGroup())
        return {library, search::SubCategory{.category = node, .recursive = true}, step, stuck};
    return {library, search::RootCategory{.category = node, .recursive = true}, step, stuck};
}

AssetSweep AssetSweep::emptyingTrash(const LibraryPtr& library, bool wantRemoveOriginalFile)
{
    const auto step = [=](const AssetList& page) -> Result<> {
        // A failure is only logged, so the next share still gets its turn. If 3 of 300 assets
        // can't be deleted, the sweep goes on until the count stays at 3, then ends with the error
        // below.
        if (const Result<> deleted = AssetDeletion(library).deleteAssets(page, wantRemoveOriginalFile); !deleted)
            logLine("Can't delete asset. (Trashcan) : %@", deleted.error());
        return {};
    };
    return {library, search::Trash{}, step, clientError(ClientError::BatchFailed, "empty.trash.cant.delete"),
            kDeletionShare};
}
