/*
 * Asks the catalog how the duplicates are getting on and writes the answers into the items of the
 * current page. Starting the service, setting IDs and each reply all go through `schedule`, which
 * arms a one-shot timer for `poll`; the reply then reaches `apply`. That drops the IDs that are
 * done, so the cycle ends by itself once the list is empty.
 */
#include "app/browser/search/DXAssetStatusManager.h"

#include "app/Utils/DXAppData.h"
#include "app/Utils/DXCacheManager.h"
#include "app/browser/search/DXSearchCache.h"
#include "catalog-client/core/AssetOperations.h"
#include "catalog-client/core/DXAsset.h"
#include "platform/Log.h"

using namespace client;

DXAssetStatusManager& DXAssetStatusManager::sharedManager()
{
    static DXAssetStatusManager manager;
    return manager;
}

void DXAssetStatusManager::startService()
{
    m_on = true;
    schedule();
}

// A request under way is not called back: its reply is still applied, but `m_on` then keeps
// `schedule` from arming the timer.
void DXAssetStatusManager::stopService()
{
    m_on = false;
    m_timer.stop();
}

void DXAssetStatusManager::setAssetStatusIDs(const QStringList& assetIDs)
{
    m_assetIDs = assetIDs;
    schedule();
}

void DXAssetStatusManager::schedule()
{
    // One timer or one request at a time, so a slow server doesn't gather a queue of polls.
    if (m_on && !m_assetIDs.isEmpty() && !m_isAsking && !m_timer.isActive())
        m_timer.once(1s, [this] { poll(); });
}

void DXAssetStatusManager::poll()
{
    const LibraryPtr library = DXAppData::sharedData().currentLibrary();
    if (!library || m_assetIDs.isEmpty())
        return;
    m_isAsking = true;
    AssetOperations(library).duplicateStatusItemsWithIDs(m_assetIDs, this, [this](const auto& statuses) {
        m_isAsking = false;
        if (statuses)
            apply(*statuses);
        else
            logLine("Can't get duplicate status items");
        // Also after a failure, so the same IDs are asked for again a second later.
        schedule();
    });
}

void DXAssetStatusManager::apply(const QList<DXDuplicateStatusItem>& statuses)
{
    const SearchResultPtr page = DXSearchCache::sharedCache().searchResult();
    if (!page)
        return;
    ThumbnailItemList changed;
    for (const DXDuplicateStatusItem& status : statuses) {
        const ThumbnailItemPtr item = page->thumbnailItemWithAssetID(status.assetID);
        if (!item)
            continue;
        item->setDuplicateStatus(status);
        changed.append(item);
        if (status.importStatus == ImportStatus::Failed) {
            logLine("Duplicate failed : %@", status.error.value_or(Error()));
        } else if (status.importStatus == ImportStatus::Succeeded) {
            // The record must be in place before the status becomes Succeeded, since
            // `mountMasterPath` uses the stored paths from then on.
            item->asset()->setAssetDictionary(status.assetMetaDict);
            DXCacheManager::sharedManager().initCacheWithAssetID(status.assetID);
        } else {
            // Not finished, so the ID stays in the list for the next poll.
            continue;
        }
        item->asset()->setImportStatus(status.importStatus);
        m_assetIDs.removeAll(status.assetID);
    }
    if (!changed.isEmpty())
        NOTI_SEARCH_ITEMS_WORKING_STATUS_CHANGED.post(changed);
}
