/*
 * Undoes uploads that did not complete. The caller's thread picks them out, and one background job
 * then works through them: first the remote file goes, then the ID that the catalog asset keeps of
 * it. A failure in either step is logged and does not stop the other step or the remaining
 * uploads.
 */
#include "app/sharing/frameio/UploadRemoval.h"

#include "app/Utils/Notifications.h"
#include "app/browser/search/DXSearchCache.h"
#include "app/browser/search/DXSearchResult.h"
#include "app/sharing/frameio/DXFrameIOAPI.h"
#include "catalog-client/core/AssetOperations.h"
#include "catalog-client/core/DXAsset.h"
#include "catalog-client/core/DXLibraryManager.h"
#include "catalog-client/core/DXSearchManager.h"
#include "platform/Log.h"

namespace sharing {
namespace {

/// `shown` is the browser's own record of the asset, if it has one; it is changed along with the catalog.
Result<> clearFrameioID(const FrameIOUploadAsset& upload, const client::AssetPtr& shown)
{
    const auto library = client::DXLibraryManager::sharedManager().libraryForDBName(upload.asset.library.id);
    // With no library there is no record to clear, and that counts as success.
    if (!library)
        return {};
    const auto stored = client::DXSearchManager::sharedManager().searchAssetWithLibrary(library, upload.asset.id);
    RETURN_IF_FAILED(stored);
    if (!*stored || (*stored)->frameioID() != upload.id) // It has been sent again since.
        return {};
    return client::AssetOperations(library).updateAssets({shown ? shown : *stored}, QVariantMap{{"frameio_id", ""}});
}

void undo(const FrameIOUploadAsset& upload, const client::AssetPtr& shown)
{
    logLine("delete asset : %@", upload.id);
    if (const Result<QVariant> deleted = DXFrameIOAPI::deleteWithAssetID(upload.id); !deleted)
        logLine("delete asset error : %@", deleted.error());
    if (const Result<> cleared = clearFrameioID(upload, shown); !cleared)
        logLine("clear frameio_id error : %@", cleared.error());
}

} // namespace

void removeFrameIOUploadAssets(const UploadList& uploads)
{
    // The page is read before the work goes to the background; the assets found on it travel with
    // the job. Where there is none, clearFrameioID updates the record that it looks up itself.
    const SearchResultPtr page = DXSearchCache::sharedCache().searchResult();
    QList<std::pair<FrameIOUploadAsset, client::AssetPtr>> unfinished;
    for (const FrameIOUploadAsset& upload : uploads) {
        if (upload.status != UploadStatus::Completed)
            unfinished.append({upload, page ? page->assetWithAssetID(upload.asset.id) : nullptr});
    }
    if (unfinished.isEmpty())
        return;
    dispatch::background([unfinished] {
        for (const auto& [upload, shown] : unfinished)
            undo(upload, shown);
        // Posted once, after the last upload, so that the redraw comes when the IDs have been
        // dealt with.
        NOTI_SEARCH_ITEMS_UPDATED.post({});
    });
}

} // namespace sharing
