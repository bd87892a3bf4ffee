#pragma once

#include "app/Utils/Notifications.h"
#include "catalog-client/core/AssetTypes.h"

/// Picks, from selected items, those that a command may act on. Filters keep the order. A "general" asset belongs to
/// neither a live folder nor a Final Cut Pro library; `DXSearchResult::assetsWithItems` gives the assets of items.
namespace selection {

// The content area's selection. Main thread.
client::AssetPtr selectedAssetItem(); ///< The first; null for none.
client::AssetList selectedAssetItems();
QStringList selectedAssetIDs();

/// The first item's name; empty for none.
QString singleItemNameFromItems(const ThumbnailItemList& items);

ThumbnailItemList generalItemsFromItems(const ThumbnailItemList& items);
ThumbnailItemList liveFolderItemsFromItems(const ThumbnailItemList& items);
ThumbnailItemList noLiveFolderItemsFromItems(const ThumbnailItemList& items);
ThumbnailItemList fcpxLibraryItemsFromItems(const ThumbnailItemList& items);
ThumbnailItemList assetItemsWithType(client::AssetType type, const ThumbnailItemList& items);

/// Whether some live-folder item, or some Final Cut Pro item, is also in a project.
bool isExistLinkedLiveFolderWithProject(const ThumbnailItemList& items);
bool isExistLinkedFCPXLibraryWithProject(const ThumbnailItemList& items);

bool isOnlyLiveFolderSelected(const ThumbnailItemList& items);     ///< False for none.
bool isAllCreatedPreviewWithItems(const ThumbnailItemList& items); ///< All are videos with a preview; true for none.
bool canCopyPreviewWithItems(const ThumbnailItemList& items);      ///< Some video has a preview.

/// In a local library, the items whose live folder, or whose Final Cut Pro library, is no longer known.
ThumbnailItemList canDeletedLiveFolderItems(const ThumbnailItemList& items);
ThumbnailItemList canDeletedFCPXLibraryItems(const ThumbnailItemList& items);

/// In a local library, whether every item's record may go because its file has left its live folder: the folder is
/// no longer known, or it has been scanned and the file was not there when the browser last looked. It looks at no
/// file: before the records go, `liveFolderItemsWithFile` must find none of them. False for none.
bool canDeleteLiveFolderItems(const ThumbnailItemList& items);

/// The items of known live folders whose file is there. It looks at the disk, which may be slow or far away: call it
/// away from the window thread.
ThumbnailItemList liveFolderItemsWithFile(const ThumbnailItemList& items);

/// The general items, and the others that have a project to leave.
ThumbnailItemList canMoveToTrashItems(const ThumbnailItemList& items);

/// Whether commands may expect to reach the files: always in a local or mounted library, else when the first item is a
/// reference whose file this computer has. Never waits.
bool filesReachable(const ThumbnailItemList& items);

/// Whether the content area is on screen, so that commands on its selection make sense.
bool isBrowsing();

} // namespace selection
