#pragma once

#include "CorvixWAS/access/LibraryPackage.h"
#include "platform/Result.h"

#include <array>

/// The rules of the document that the catalog keeps for each asset.
namespace server::asset {

inline constexpr std::array kMediaFolders{MediaFolder::Master, MediaFolder::Thumbnail, MediaFolder::Preview,
                                          MediaFolder::Catalog};

/// Stored as "importstatus": the values are fixed.
enum ImportStatus { ImportFailed = -1, Imported = 0, Importing = 1 };

/// The key under which a document names its item in that folder: "masterpath" and so on.
QString pathKey(MediaFolder kind);

/// That package-relative path; empty when the document has none.
QString relativePath(const QVariantMap& document, MediaFolder kind);

/// Whether the package holds only a link to the asset's file.
bool isReference(const QVariantMap& document);

/// Whether the key is one of the catalog's own fields.
bool isOwnKey(const QString& key);

/// Fails with 3 when one of the four paths is set and does not lie in its own folder of the package.
Result<> checkPaths(const QVariantMap& document, const LibraryPackage& package);

/// The document for an item of a create request: the defaults filled in, and a fresh ID.
Result<QVariantMap> createAssetDictionaryFromAssetDictionary(QVariantMap item, const LibraryPackage& package);

/// What an update with this item sets: its keys but the fixed ones, and the date of the change.
QVariantMap setupUpdateRequest(QVariantMap item);

/// What a stored master adds to its document: the type, and the paths, extension and size that are still missing.
QVariantMap setupAssetUpdateRequest(const QVariantMap& document, const QString& masterFile);

/// The package-relative paths that follow from a checked master path.
QString thumbnailPathOf(const QString& masterPath);
QString videoPreviewPathOf(const QString& masterPath);
QString imagePreviewPathOf(const QString& masterPath);
QString catalogPathOf(const QString& masterPath, const QString& assetID);

} // namespace server::asset
