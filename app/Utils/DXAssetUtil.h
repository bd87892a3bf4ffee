#pragma once

#include "catalog-client/core/AssetTypes.h"
#include "catalog-client/core/Models.h"

#include <QString>

#include <functional>

/// How assets, and selections of them, read on screen. Icons are names for `look::icon`. Any thread.
namespace DXAssetUtil {

QString stringFromAssetType(MediaType type);  ///< "Video", "Audio", "Image", "Document" or "Extra File".
QString stringFromMarkerType(int markerType); ///< "Marker", "Keyword" or "Favorite".
QString stringFromImportType(client::ImportType type);
QString stringFromImportStatus(client::ImportStatus status);
QString typeIconFromAssetType(MediaType type); ///< The same as `typeIconGeneralWithType`.

// The icon of a type of asset, in the look of where its asset comes from: with the badge of a live folder, with that
// of an editor's library, or plain for the others. A type beyond the five is a video in a live folder, and elsewhere
// gets the plain icon of all media.
QString typeIconLiveFolderWithType(MediaType type);
QString typeIconGeneralWithType(MediaType type);
QString typeIconFCPXLibraryWithType(MediaType type);

/// The asset's type icon, of the look that fits where it comes from.
QString typeIconFromAsset(const client::AssetPtr& asset);

/// A user's name with their ID, as the title of a review field and in lists. Empty for none.
QString reviewerTitleString(const client::UserPtr& user);
QString reviewerNameIDString(const client::UserPtr& user);

/// The duration of a video or audio asset, with two decimals; empty for others.
QString durationFromAsset(const client::AssetPtr& asset);

/// One line about a movie's picture, a sound's format or an image's size; empty for others.
QString mediaInfoFromAsset(const client::AssetPtr& asset);

/// The line under a thumbnail: the duration, the image's size, or the kind of file.
QString thumbnailSubTitleWithAsset(const client::AssetPtr& asset);

/// The two lines under an asset's name: its kind and media information, then its size and duration.
QString assetInfo1WithAsset(const client::AssetPtr& asset);
QString assetInfo2WithAsset(const client::AssetPtr& asset);

/// One line in their place: the size, then the format, dimensions and duration, each missing one left blank.
QString minAssetInfoWithAsset(const client::AssetPtr& asset);

/// The rating that they share, short: "★", "★★", then "★3" to "★5". Empty for none, for 0, and when they differ.
QString ratingStringFromAssets(const client::AssetList& assets);

// What a selection has in common.
QString typeIconFromAssets(const client::AssetList& assets);    ///< A mixed icon when they differ; empty for none.
QString frameioIconFromAssets(const client::AssetList& assets); ///< Empty unless all are on Frame.io.
QString titleFromMultiAssets(const client::AssetList& assets);  ///< The name, or how many are selected.
QString tagsFromAssets(const client::AssetList& assets);        ///< Those that all have, joined by commas.
QString importTypeWithAssets(const client::AssetList& assets);
qint64 fileSizeFromAssets(const client::AssetList& assets); ///< The sum; unknown when one of them is.
int ratingFromAssets(const client::AssetList& assets);      ///< -1 when they differ or there are none.
int colorLabelFromAssets(const client::AssetList& assets);  ///< 0 when they differ or there are none.
bool flaggedFromAssets(const client::AssetList& assets);

/// The text that `property` gives for them all, or the words for "they differ".
QString stringFromAssets(const client::AssetList& assets,
                         const std::function<QString(const client::DXAsset&)>& property);

/// The names from the top of a tree down to a node: "Shoot/Day 1". Empty for null.
QString pathString(const client::ProjectPtr& node);
QString pathString(const client::LiveFolderPtr& node);
QString pathString(const client::FCPXLibraryPtr& node);
QString pathString(const client::FCPXEventPtr& node);
QString pathString(const client::FCPXMulticamPtr& node);

/// The path of the place where the assets lie; "N / A" when the first lies in no such place.
QString projectPathFromAssets(const client::AssetList& assets);
QString liveFolderPathFromAssets(const client::AssetList& assets);
QString fcpxLibraryPathFromAssets(const client::AssetList& assets);

} // namespace DXAssetUtil
