/*
 * Sorts selected items by what their assets are and decides which commands may act on them. The
 * public functions are mostly small tests handed to two helpers, one that keeps the matching items
 * and one that asks whether some item matches. Answers about files come from three places: the
 * state of the live folder or library, what the last online check noted on the asset, and, in one
 * function alone, the disk. The selection itself is read anew from the content area at each call
 * and is not stored here.
 */
#include "app/browser/search/SelectionFilters.h"

#include "app/Utils/DXAppData.h"
#include "app/Utils/DXCorvixAction.h"
#include "app/browser/search/AssetPresentation.h"
#include "app/browser/search/ContentActions.h"
#include "app/browser/search/DXSearchResult.h"
#include "catalog-client/core/DXAsset.h"
#include "catalog-client/core/DXFCPXLibrary.h"
#include "catalog-client/core/DXLiveFolder.h"
#include "catalog-client/core/DXProject.h"
#include "platform/Files.h"

using namespace client;

namespace selection {
namespace {

// `std::invoke` lets the test be a member function such as `&DXAsset::isLiveFolder` as well as a
// lambda. It reads through each item and its asset, so neither may be null.
template <typename Test>
ThumbnailItemList itemsWhere(const ThumbnailItemList& items, Test test)
{
    ThumbnailItemList kept;
    for (const ThumbnailItemPtr& item : items) {
        if (std::invoke(test, *item->asset()))
            kept.append(item);
    }
    return kept;
}

// Calls the test directly, so a bare member pointer won't compile here; `std::not_fn` wraps one
// into something callable. False for an empty list, which the "all" questions below must allow
// for.
template <typename Test>
bool anyIs(const ThumbnailItemList& items, Test test)
{
    return std::ranges::any_of(items, [&](const ThumbnailItemPtr& item) { return test(*item->asset()); });
}

bool isGeneral(const DXAsset& asset)
{
    return !asset.isLiveFolder() && !asset.isFCPXLibrary();
}

bool isVideoWithPreview(const DXAsset& asset)
{
    return asset.type() == AssetType::Video && asset.hasPreview();
}

// An asset marked as a live folder's but without a folder object doesn't count as lost: nothing
// then says that the folder is gone.
bool lostLiveFolder(const DXAsset& asset)
{
    return asset.isLiveFolder() && asset.liveFolder() && asset.liveFolder()->isUndefined();
}

bool lostFCPXLibrary(const DXAsset& asset)
{
    return asset.isFCPXLibrary() && asset.fcpxLibrary() && asset.fcpxLibrary()->isUndefined();
}

} // namespace

AssetPtr selectedAssetItem()
{
    // `value(0)` gives a null item for an empty selection, where `first()` would not be allowed.
    const ThumbnailItemPtr first = content::selectedItems().value(0);
    return first ? first->asset() : nullptr;
}

AssetList selectedAssetItems()
{
    return DXSearchResult::assetsWithItems(content::selectedItems());
}

QStringList selectedAssetIDs()
{
    return DXSearchResult::assetIDsForItems(content::selectedItems());
}

QString singleItemNameFromItems(const ThumbnailItemList& items)
{
    return items.isEmpty() ? QString() : items.first()->asset()->name();
}

ThumbnailItemList generalItemsFromItems(const ThumbnailItemList& items)
{
    return itemsWhere(items, isGeneral);
}

ThumbnailItemList liveFolderItemsFromItems(const ThumbnailItemList& items)
{
    return itemsWhere(items, &DXAsset::isLiveFolder);
}

ThumbnailItemList noLiveFolderItemsFromItems(const ThumbnailItemList& items)
{
    return itemsWhere(items, std::not_fn(&DXAsset::isLiveFolder));
}

ThumbnailItemList fcpxLibraryItemsFromItems(const ThumbnailItemList& items)
{
    return itemsWhere(items, &DXAsset::isFCPXLibrary);
}

ThumbnailItemList assetItemsWithType(AssetType type, const ThumbnailItemList& items)
{
    return itemsWhere(items, [type](const DXAsset& asset) { return asset.type() == type; });
}

bool isExistLinkedLiveFolderWithProject(const ThumbnailItemList& items)
{
    return anyIs(items, [](const DXAsset& asset) { return asset.isLiveFolder() && asset.project(); });
}

bool isExistLinkedFCPXLibraryWithProject(const ThumbnailItemList& items)
{
    return anyIs(items, [](const DXAsset& asset) { return asset.isFCPXLibrary() && asset.project(); });
}

bool isOnlyLiveFolderSelected(const ThumbnailItemList& items)
{
    // No item fails the test when there are no items, so emptiness is ruled out first.
    return !items.isEmpty() && !anyIs(items, std::not_fn(&DXAsset::isLiveFolder));
}

bool isAllCreatedPreviewWithItems(const ThumbnailItemList& items)
{
    // Stricter than "every video has a preview": a single audio file or image among the items
    // makes it false.
    return !anyIs(items, std::not_fn(isVideoWithPreview));
}

bool canCopyPreviewWithItems(const ThumbnailItemList& items)
{
    return anyIs(items, isVideoWithPreview);
}

ThumbnailItemList canDeletedLiveFolderItems(const ThumbnailItemList& items)
{
    return DXAppData::sharedData().isLocalLibrary() ? itemsWhere(items, lostLiveFolder) : ThumbnailItemList();
}

bool canDeleteLiveFolderItems(const ThumbnailItemList& items)
{
    // `all_of` is true for an empty list, which would offer the command with nothing selected.
    if (items.isEmpty() || !DXAppData::sharedData().isLocalLibrary())
        return false;
    return std::ranges::all_of(items, [](const ThumbnailItemPtr& item) {
        const AssetPtr& asset = item->asset();
        const LiveFolderPtr folder = asset->liveFolder();
        // One item outside the live folders refuses the whole selection; it is not filtered out.
        if (!folder)
            return false;
        // While its folder is scanned a missing file may only be on its way, and a present one is still the folder's.
        return folder->isUndefined() ||
               (folder->scanStatus() == ScanStatus::Normal && presentation::online(asset) == presentation::Online::No);
    });
}

ThumbnailItemList liveFolderItemsWithFile(const ThumbnailItemList& items)
{
    ThumbnailItemList present;
    for (const ThumbnailItemPtr& item : items) {
        const LiveFolderPtr folder = item->asset()->liveFolder();
        // The disk is asked last, so items without a known folder cost no file access.
        if (folder && !folder->isUndefined() && files::exists(presentation::mountMasterPath(item->asset())))
            present.append(item);
    }
    return present;
}

ThumbnailItemList canDeletedFCPXLibraryItems(const ThumbnailItemList& items)
{
    return DXAppData::sharedData().isLocalLibrary() ? itemsWhere(items, lostFCPXLibrary) : ThumbnailItemList();
}

ThumbnailItemList canMoveToTrashItems(const ThumbnailItemList& items)
{
    // A live-folder or Final Cut Pro item passes only while both its source and its project are
    // known. Lost ones are left to `canDeletedLiveFolderItems` and `canDeletedFCPXLibraryItems`.
    return itemsWhere(items, [](const DXAsset& asset) {
        if (isGeneral(asset))
            return true;
        const ProjectPtr project = asset.project();
        return !lostLiveFolder(asset) && !lostFCPXLibrary(asset) && project && !project->isUndefined();
    });
}

bool filesReachable(const ThumbnailItemList& items)
{
    const DXAppData& data = DXAppData::sharedData();
    // Neither case looks at the items, so this is true even for an empty selection.
    if (data.isLocalLibrary() || data.isMountedLibrary())
        return true;
    // Without a mount the master path of a reference is its source, which the online check has looked for.
    return !items.isEmpty() && items.first()->asset()->importType() == ImportType::Reference &&
           presentation::online(items.first()->asset()) == presentation::Online::Yes;
}

bool isBrowsing()
{
    // When nobody has provided the content view's state, being connected is enough.
    return DXAppData::sharedData().isConnected() &&
           (!DXCorvixAction::isDisplayContentView.isProvided() || DXCorvixAction::isDisplayContentView());
}

} // namespace selection
