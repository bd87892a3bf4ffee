#pragma once

#include "catalog-client/core/AssetTypes.h"
#include "catalog-client/core/SearchRequest.h"

/// What it takes to show and open an asset of the open library. Any thread. Icons are names for `look::icon`.
namespace presentation {

// Where this computer reaches the asset's files; empty when it can't, and while a duplicate has no media.

/// For a reference it reads a link, and in a network library it looks at the disk: ask for many in the background.
QString mountMasterPath(const client::AssetPtr& asset);
QString mountPreviewPath(const client::AssetPtr& asset);
QString localThumbnailPath(const client::AssetPtr& asset); ///< Local libraries only.
QString mountCatalogPath(const client::AssetPtr& asset);   ///< Local libraries only.

/// The name with the extension.
QString fileName(const client::AssetPtr& asset);

/// Its type icon (`DXAssetUtil::typeIconFromAsset`) as two marks, for a row whose marks are too small to show a badge:
/// the plain icon of its type, and the small one beside it for a live folder's or an editor library's asset, else
/// empty.
QString typeIcon(const client::AssetPtr& asset);
QString sourceIcon(const client::AssetPtr& asset);

/// The innermost node that holds the asset, in the tree that it came from or in the one named.
client::search::Category category(const client::AssetPtr& asset);
client::ProjectPtr categoryForProject(const client::AssetPtr& asset);
client::LiveFolderPtr categoryForLiveFolder(const client::AssetPtr& asset);
client::search::Category categoryForFCPXLibrary(const client::AssetPtr& asset);

double durationSeconds(const client::AssetPtr& asset); ///< 0 unless it is video or audio.
bool videoIsDrop(const client::AssetPtr& asset);
qint64 videoStartFrame(const client::AssetPtr& asset); ///< -1 when unknown.
qint64 audioStartMS(const client::AssetPtr& asset);    ///< -1 when unknown.

/// Whether the master could be reached when the browser last looked.
enum class Online { Unknown = -1, No = 0, Yes = 1 };
Online online(const client::AssetPtr& asset);
QString onlineString(const client::AssetPtr& asset); ///< "Online", "Offline" or empty.
void setOnline(const client::AssetPtr& asset, bool isOnline);

/// The same for a video's preview movie, where `OnlineCheck` looks for those; `Unknown` until it has looked.
Online previewOnline(const client::AssetPtr& asset);
void setPreviewOnline(const client::AssetPtr& asset, bool isOnline);

/// The asset's record as the catalog has it, without what the browser found out about its files.
QVariantMap storedRecord(const client::AssetPtr& asset);
/// Whether the two stored records are the same, without copying either.
bool hasSameRecord(const client::AssetPtr& asset, const client::AssetPtr& other);
/// Replaces the record by the catalog's whole document, keeping what the browser found out about the files. False, and
/// no change, when the document is no record or holds nothing new.
bool takeRecord(const client::AssetPtr& asset, const QVariantMap& document);

// The review.
QVariantMap vuzurozuNameSpace(const client::AssetPtr& asset);
QString approvedBy(const client::AssetPtr& asset); ///< The reviewer's ID.
client::UserPtr reviewer(const client::AssetPtr& asset);
QString jobStatusValue(const client::AssetPtr& asset); ///< As stored; empty for an asset that never had a review.
client::ReviewStatus jobStatus(const client::AssetPtr& asset);
QString jobStatusImage(const client::AssetPtr& asset); ///< Empty unless requested, approved or rejected.
QString jobStatusString(const client::AssetPtr& asset);
QString workToDo(const client::AssetPtr& asset);

} // namespace presentation
