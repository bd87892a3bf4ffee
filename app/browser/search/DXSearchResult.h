#pragma once

#include "app/browser/search/DXThumbnailItem.h"
#include "app/browser/search/SearchKind.h"

#include <QHash>

/// One page of the current search. Main thread.
///
/// After each NOTI_SEARCH_ITEMS_… notification `items()` already holds the outcome. An update may also have dropped
/// items that no longer belong to the search.
class DXSearchResult {
public:
    struct Facts {
        qint64 totalCount = 0;
        qint64 pageNumber = 1;   ///< From 1.
        qint64 countForPage = 1; ///< Below 1: everything is on one page.
        double elapsedTime = -1;
        SearchKind searchType = SearchKind::Project;
        std::optional<Error> error;
    };

    DXSearchResult(ThumbnailItemList items, Facts facts);

    const ThumbnailItemList& items() const { return m_items; }
    qint64 totalSearchCount() const { return m_facts.totalCount; }
    qint64 pageNumber() const { return m_facts.pageNumber; }
    qint64 pageCount() const { return m_pageCount; }
    double elapsedTime() const { return m_facts.elapsedTime; }
    SearchKind searchType() const { return m_facts.searchType; }
    const std::optional<Error>& error() const { return m_facts.error; }

    /// Takes a fresher count of the same search.
    void updateTotalSearchCount(qint64 count) { m_facts.totalCount = count; }

    // Lookups, by hash. What is not on the page gives -1 or null, or is left out.
    int indexOfAssetID(const QString& assetID) const { return m_indexes.value(assetID, -1); }
    /// Found by the item itself, which needs no look into it, else by its asset's ID.
    int indexOfItem(const ThumbnailItemPtr& item) const;
    client::AssetPtr assetWithAssetID(const QString& assetID) const;
    client::AssetList assetsForAssetIDs(const QStringList& assetIDs) const;
    ThumbnailItemPtr thumbnailItemWithAssetID(const QString& assetID) const;
    ThumbnailItemPtr thumbnailItemWithAsset(const client::AssetPtr& asset) const;
    ThumbnailItemList thumbnailItemsWithAssets(const client::AssetList& assets) const;
    QStringList assetIDsForAllItems() const { return assetIDsForItems(m_items); }

    /// The duplicates whose media are still being copied.
    QStringList duplicatingStatusAssetIDs() const;

    // Lists of items.
    static QStringList assetIDsForItems(const ThumbnailItemList& items);
    static client::AssetList assetsWithItems(const ThumbnailItemList& items);
    static bool isVideoItems(const ThumbnailItemList& items); ///< True for none.
    static bool isImageItems(const ThumbnailItemList& items); ///< True for none.

    /// The masters that exist, and the images whose master exists. Both read the disk, on any thread.
    static QStringList assetFilePathsWithItems(const ThumbnailItemList& items);
    static client::AssetList imageAssetItems(const ThumbnailItemList& items);

    /// Those that the outcome does not list as failed. An error that lists none means that all failed.
    static ThumbnailItemList succeededThumbnailItems(const ThumbnailItemList& items, const Result<>& outcome);

    // Tell the current page, and through it every view, of a change made in the catalog. A page that ends up empty is
    // searched again instead.

    static void addItems(const ThumbnailItemList& items);
    static void updateItems(const ThumbnailItemList& items, const Result<>& outcome = {});
    static void deleteItems(const ThumbnailItemList& items, const Result<>& outcome = {});

    /// Puts each duplicate after the asset that it was made from.
    static void duplicateItems(const client::AssetList& duplicates);

private:
    void setItems(ThumbnailItemList items);

    /// Drops the items that `leaves` picks, and lowers the total. False when that emptied the page.
    bool removeThumbnailItems(const std::function<bool(const ThumbnailItemPtr&)>& leaves);

    ThumbnailItemList m_items;
    QHash<QString, int> m_indexes;
    QHash<const DXThumbnailItem*, int> m_itemIndexes;
    Facts m_facts;
    qint64 m_pageCount;
};
