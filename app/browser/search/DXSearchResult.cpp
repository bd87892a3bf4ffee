/*
 * Holds one page of found assets and keeps it in step with edits, mostly without a new search. Two
 * indexes, by asset ID and by item, go with the list, and setItems() replaces all three together.
 * The static addItems(), updateItems(), deleteItems() and duplicateItems() work on the current
 * page of DXSearchCache, do nothing if there is none, and post what has changed. When an update or
 * a deletion leaves that page empty, they refresh the search instead.
 */
#include "app/browser/search/DXSearchResult.h"

#include "app/Utils/DXCacheManager.h"
#include "app/Utils/Preferences.h"
#include "app/browser/search/AssetPresentation.h"
#include "app/browser/search/DXSearchCache.h"
#include "catalog-client/core/AssetOperations.h"
#include "catalog-client/core/DXAsset.h"
#include "catalog-client/core/DXProject.h"
#include "catalog-client/core/DXUser.h"
#include "catalog-client/core/SearchQueries.h"
#include "platform/Files.h"
#include "platform/Log.h"

#include <unordered_set>

using namespace client;

namespace {

// An empty list gives true, so isVideoItems() and isImageItems() both hold for no items at all.
bool areAllOfType(const ThumbnailItemList& items, AssetType type)
{
    return std::ranges::all_of(items, [type](const ThumbnailItemPtr& item) { return item->asset()->type() == type; });
}

bool masterExists(const AssetPtr& asset)
{
    return files::exists(presentation::mountMasterPath(asset));
}

/// Whether an asset, as it is now, would still be found. Only what an edit can change is looked at.
std::function<bool(const AssetPtr&)> membershipTest(const DXSearchCache& search)
{
    if (const auto node = search.subject<ProjectPtr>(); node && node->isGroup()) {
        // The IDs are gathered once, when the test is made, and not again for each asset. In
        // recursive mode they come from groupIDs(), otherwise only the group itself counts.
        const QStringList ids =
            preferences::searchRecursiveMode() ? SearchQueries::groupIDs(node) : QStringList{node->id()};
        return [ids](const AssetPtr& asset) { return asset->group() && ids.contains(asset->group()->id()); };
    } else if (node) {
        return [node](const AssetPtr& asset) { return asset->project() && asset->project()->id() == node->id(); };
    }
    // The asset must still want a review and still be assigned to this user; losing either takes
    // it off the page.
    if (const auto user = search.subject<UserPtr>())
        return [user](const AssetPtr& asset) {
            return asset->wantReview() && presentation::approvedBy(asset) == user->id();
        };
    if (search.searchType() == SearchKind::Flagged)
        return &DXAsset::flagged;
    if (search.searchType() == SearchKind::Trash)
        return &DXAsset::isDeleted;
    // For all other searches an edit removes nothing, and the page stays as it is until the next
    // search.
    return [](const AssetPtr&) { return true; };
}

} // namespace

DXSearchResult::DXSearchResult(ThumbnailItemList items, Facts facts) : m_facts(std::move(facts))
{
    // Rounds up: 101 assets at 50 to a page give (101 + 49) / 50 = 3 pages. Without a page size
    // everything counts as one page, and the lower limit of 1 avoids a division by zero when
    // nothing was found, which gives 0 pages.
    const qint64 perPage = m_facts.countForPage > 0 ? m_facts.countForPage : std::max<qint64>(m_facts.totalCount, 1);
    m_pageCount = (m_facts.totalCount + perPage - 1) / perPage;
    setItems(std::move(items));
}

void DXSearchResult::setItems(ThumbnailItemList items)
{
    m_items = std::move(items);
    m_indexes.clear();
    m_indexes.reserve(m_items.size());
    m_itemIndexes.clear();
    m_itemIndexes.reserve(m_items.size());
    // Goes backwards so that, if an asset is listed twice, the entry written last is its first
    // position.
    for (qsizetype index = m_items.size() - 1; index >= 0; --index) {
        m_indexes.insert(m_items.at(index)->asset()->id(), static_cast<int>(index));
        m_itemIndexes.insert(m_items.at(index).get(), static_cast<int>(index));
    }
}

int DXSearchResult::indexOfItem(const ThumbnailItemPtr& item) const
{
    if (!item)
        return -1;
    // The item itself is looked for first, then its asset ID, so an item from an earlier page
    // still finds the one that took its place after a refresh.
    const auto listed = m_itemIndexes.constFind(item.get());
    return listed != m_itemIndexes.cend() ? *listed : indexOfAssetID(item->asset()->id());
}

ThumbnailItemPtr DXSearchResult::thumbnailItemWithAssetID(const QString& assetID) const
{
    // An unknown ID gives an index below 0, for which value() returns a null pointer instead of
    // failing.
    return m_items.value(indexOfAssetID(assetID));
}

AssetPtr DXSearchResult::assetWithAssetID(const QString& assetID) const
{
    const ThumbnailItemPtr item = thumbnailItemWithAssetID(assetID);
    return item ? item->asset() : nullptr;
}

AssetList DXSearchResult::assetsForAssetIDs(const QStringList& assetIDs) const
{
    AssetList assets;
    // The result follows the order of the IDs, and those not on this page are left out, so it can
    // be shorter than the list passed in.
    for (const QString& id : assetIDs) {
        if (const AssetPtr asset = assetWithAssetID(id))
            assets.append(asset);
    }
    return assets;
}

ThumbnailItemPtr DXSearchResult::thumbnailItemWithAsset(const AssetPtr& asset) const
{
    return asset ? thumbnailItemWithAssetID(asset->id()) : nullptr;
}

ThumbnailItemList DXSearchResult::thumbnailItemsWithAssets(const AssetList& assets) const
{
    ThumbnailItemList items;
    for (const AssetPtr& asset : assets) {
        if (const ThumbnailItemPtr item = thumbnailItemWithAsset(asset))
            items.append(item);
    }
    return items;
}

QStringList DXSearchResult::duplicatingStatusAssetIDs() const
{
    QStringList ids;
    for (const ThumbnailItemPtr& item : m_items) {
        if (item->asset()->isDuplicated() && item->asset()->importStatus() == ImportStatus::Running)
            ids.append(item->asset()->id());
    }
    return ids;
}

QStringList DXSearchResult::assetIDsForItems(const ThumbnailItemList& items)
{
    QStringList ids;
    ids.reserve(items.size());
    for (const ThumbnailItemPtr& item : items)
        ids.append(item->asset()->id());
    return ids;
}

AssetList DXSearchResult::assetsWithItems(const ThumbnailItemList& items)
{
    AssetList assets;
    assets.reserve(items.size());
    for (const ThumbnailItemPtr& item : items)
        assets.append(item->asset());
    return assets;
}

bool DXSearchResult::isVideoItems(const ThumbnailItemList& items)
{
    return areAllOfType(items, AssetType::Video);
}

bool DXSearchResult::isImageItems(const ThumbnailItemList& items)
{
    return areAllOfType(items, AssetType::Image);
}

QStringList DXSearchResult::assetFilePathsWithItems(const ThumbnailItemList& items)
{
    QStringList masters;
    for (const ThumbnailItemPtr& item : items) {
        // Items whose file cannot be found are left out, so a path's position does not tell which
        // item it belongs to.
        if (const QString path = presentation::mountMasterPath(item->asset()); files::exists(path))
            masters.append(path);
    }
    return masters;
}

AssetList DXSearchResult::imageAssetItems(const ThumbnailItemList& items)
{
    AssetList images = assetsWithItems(items);
    // The type is tested first, which spares the other assets a look at the disk.
    images.removeIf([](const AssetPtr& asset) { return asset->type() != AssetType::Image || !masterExists(asset); });
    return images;
}

ThumbnailItemList DXSearchResult::succeededThumbnailItems(const ThumbnailItemList& items, const Result<>& outcome)
{
    if (outcome)
        return items;
    // A failed outcome may still be a partial success. If the error names B out of A, B and C,
    // then A and C are returned; if it names none, nothing counts as succeeded.
    const QStringList failedList = failedAssetIDs(outcome.error());
    if (failedList.isEmpty()) {
        logLine("failAssets not exist");
        return {};
    }
    const QSet<QString> failed(failedList.begin(), failedList.end());
    ThumbnailItemList succeeded = items;
    succeeded.removeIf([&](const ThumbnailItemPtr& item) { return failed.contains(item->asset()->id()); });
    return succeeded;
}

bool DXSearchResult::removeThumbnailItems(const std::function<bool(const ThumbnailItemPtr&)>& leaves)
{
    ThumbnailItemList kept = m_items;
    // The total drops by what has left this page: 120 found and 3 removed leave 117. The indexes
    // are rebuilt only if something was removed.
    if (const qsizetype removed = kept.removeIf(leaves)) {
        m_facts.totalCount = std::max<qint64>(m_facts.totalCount - removed, 0);
        setItems(std::move(kept));
    }
    // False tells the caller that the page is empty and must be loaded again, even if this call
    // removed nothing.
    return !m_items.isEmpty();
}

void DXSearchResult::addItems(const ThumbnailItemList& items)
{
    const SearchResultPtr page = DXSearchCache::sharedCache().searchResult();
    if (!page)
        return;
    // New items go in front, where they are seen at once, so the page may grow beyond its usual
    // size.
    page->setItems(items + page->items());
    NOTI_SEARCH_ITEMS_ADDED.post(items);
}

void DXSearchResult::updateItems(const ThumbnailItemList& items, const Result<>& outcome)
{
    DXSearchCache& search = DXSearchCache::sharedCache();
    const SearchResultPtr page = search.searchResult();
    if (!page)
        return;

    // While a search is under way, the page still answers the one before it.
    const auto belongs = membershipTest(search);
    const auto leaves = [&](const ThumbnailItemPtr& item) { return !search.isSearching() && !belongs(item->asset()); };
    // An emptied page is asked for again, since later assets may have moved up into it. If 10
    // items on page 2 were the last of 60, at 50 to a page, the reply is empty with a total of 50,
    // and DXSearchCache::setResult() goes to page 1.
    if (page->removeThumbnailItems(leaves))
        NOTI_SEARCH_ITEMS_UPDATED.post(succeededThumbnailItems(items, outcome));
    else
        search.refresh();
}

void DXSearchResult::deleteItems(const ThumbnailItemList& items, const Result<>& outcome)
{
    DXSearchCache& search = DXSearchCache::sharedCache();
    const SearchResultPtr page = search.searchResult();
    if (!page)
        return;

    // By ID, since the page may have been loaded again while the change was on its way.
    const ThumbnailItemList deleted =
        page->thumbnailItemsWithAssets(assetsWithItems(succeededThumbnailItems(items, outcome)));
    // Nothing on this page was deleted, so there is nothing to announce, and an already empty page
    // does not cause a refresh.
    if (deleted.isEmpty())
        return;
    // These are the page's own items, found by ID above, so comparing pointers is enough from here
    // on.
    const std::unordered_set<ThumbnailItemPtr> leaving(deleted.begin(), deleted.end());
    if (page->removeThumbnailItems([&](const ThumbnailItemPtr& item) { return leaving.contains(item); }))
        NOTI_SEARCH_ITEMS_DELETED.post(deleted);
    else
        search.refresh();
}

void DXSearchResult::duplicateItems(const AssetList& duplicates)
{
    const SearchResultPtr page = DXSearchCache::sharedCache().searchResult();
    if (!page)
        return;

    QHash<QString, AssetList> byOrigin;
    for (const AssetPtr& duplicate : duplicates) {
        // A refresh may already have brought the duplicate, which must not be listed twice.
        if (page->indexOfAssetID(duplicate->id()) < 0)
            byOrigin[duplicate->originID()].append(duplicate);
    }

    ThumbnailItemList all;
    ThumbnailItemList added;
    for (const ThumbnailItemPtr& origin : page->items()) {
        all.append(origin);
        // Each duplicate goes right behind its origin. take() removes the entry, so an origin
        // listed twice gets its duplicates only once. Those whose origin is not on this page stay
        // in the hash and are neither shown nor announced.
        for (const AssetPtr& duplicate : byOrigin.take(origin->asset()->id())) {
            // Its own thumbnail is still being copied.
            DXCacheManager::sharedManager().setCachedMediaImage(origin->image(), duplicate);
            added.append(DXSearchCache::createThumbnailItemWithAsset(duplicate));
            all.append(added.last());
        }
    }
    // Counts only what was put on this page, not all the duplicates passed in.
    page->m_facts.totalCount += added.size();
    page->setItems(std::move(all));
    NOTI_SEARCH_ITEMS_DUPLICATED.post(added);
}
