/*
 * Turns a file into a catalog record, stores the record and makes its pictures. An asset starts
 * with what the file system tells, then gets its media facts, either read from the file or copied
 * from an asset that already holds them. buildDocument then puts the asset's fields into the
 * document, and that document is what the create requests post. Storing gives the asset its id,
 * which the upload request needs. The pictures are written to the paths that the asset names, and
 * a path whose picture was not made is blanked.
 */
#include "catalog-client/import/ImportRecord.h"

#include "catalog-client/AssetMedia.h"
#include "catalog-client/core/AssetOperations.h"
#include "catalog-client/core/ClientError.h"
#include "catalog-client/core/DXAsset.h"
#include "catalog-client/core/DXCorvixUtil.h"
#include "catalog-client/core/DXLibrary.h"
#include "metadata-kit/DXMediaInfo.h"
#include "metadata-kit/DXMetadataExtractor.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/NativePath.h"
#include "platform/Paths.h"
#include "service-links/request/DXUtilities.h"
#include "service-links/request/ErrorCodes.h"
#include "service-links/request/Vocabulary.h"
#include "service-links/thumbnails/Thumbnails.h"

namespace client::importrecord {
namespace {

// The XMP is kept in either case, but a location needs both coordinates: with a latitude alone,
// the asset gets none.
void addXMPDataWithAsset(DXAsset& asset, const QString& path)
{
    const QVariantMap xmp = xmpMetaWithPath(path);
    asset.setXMPData(xmp);
    const QVariantMap exif = xmp.value("exif").toMap();
    if (!exif.contains("GPSLatitude") || !exif.contains("GPSLongitude"))
        return;
    asset.setHasLocation(true);
    asset.setLatitude(DXUtilities::convertFromGPSString(exif.value("GPSLatitude").toString()));
    asset.setLongitude(DXUtilities::convertFromGPSString(exif.value("GPSLongitude").toString()));
}

// Without such facts the asset stays as it was. With them, their media info replaces what the
// asset had.
void addRedMetaDataWithAsset(DXAsset& asset, const QString& path)
{
    const QVariantMap facts = DXMetadataExtractor::redMediaInfoFromFile(path).value_or(QVariantMap());
    if (facts.isEmpty())
        return;
    asset.setRedInfo({{kDXAssetREDMeta, facts.value(kDXAssetREDMeta)}});
    asset.setMediaInfo(facts.value(kDXAssetMediaInfo).toMap());
}

// The path is blanked twice because extractPictures tests the asset's own field, while the create
// requests post the document.
void forgetPreview(DXAsset& asset)
{
    asset.setPreviewPath("");
    asset.setMetaValue(QString(""), kDXAssetPreviewPath);
}

} // namespace

AssetPtr createAssetWithSrcPath(const QString& path)
{
    const AssetPtr asset = DXAsset::assetWithName(NativePath::readable(paths::stem(path)));
    asset->setType(filetypes::typeOfPath(path));
    asset->setFileExtension(paths::extension(path).toLower());
    // Read once, so that both dates of a new asset are equal.
    const QDateTime now = Clock::now();
    asset->setImportDate(now);
    asset->setUpdateDate(now);
    asset->setImportStatus(ImportStatus::Running);
    // When the attributes can't be read, the asset is still returned, without these dates and
    // size.
    if (const auto attributes = files::attributes(path)) {
        asset->setCreateDate(attributes->created);
        asset->setModifyDate(attributes->modified);
        asset->setFileSize(attributes->kind == files::Kind::Folder ? files::totalSize(path) : attributes->size);
    }
    return asset;
}

void addMediaFacts(DXAsset& asset, const QString& path)
{
    addMediaFacts(asset, path, nullptr);
}

void addMediaFacts(DXAsset& asset, const QString& path, media::Demuxer* file)
{
    if (asset.type() == AssetType::Image)
        addXMPDataWithAsset(asset, path);
    // A failed read becomes an empty map, which isUnreadableMedia later looks for.
    asset.setMediaInfo(DXMediaInfo::infoWithMediaPath(path, asset.type(), file).value_or(QVariantMap()));
    // This comes last because the facts it finds replace the media info set just above.
    addRedMetaDataWithAsset(asset, path);
}

// Gives the asset what addMediaFacts would, without opening the file. A location or red info that
// `read` lacks leaves the asset's own in place.
void copyMediaFacts(DXAsset& asset, const DXAsset& read)
{
    if (asset.type() == AssetType::Image)
        asset.setXMPData(read.xmpMeta());
    if (read.hasLocation()) {
        asset.setHasLocation(true);
        asset.setLatitude(read.latitude());
        asset.setLongitude(read.longitude());
    }
    asset.setMediaInfo(read.mediaInfo());
    if (!read.redInfo().isEmpty())
        asset.setRedInfo(read.redInfo());
}

void buildDocument(DXAsset& asset, QVariantMap extra)
{
    // `extra` may come from a sidecar file, and these keys decide which files a later deletion removes.
    for (const QString& key : {kDXAssetID, kDXAssetImportType, kDXAssetMasterPath, kDXAssetThumbnailPath,
                               kDXAssetPreviewPath, kDXAssetCatalogPath})
        extra.remove(key);
    // Taken before the dictionary is made, so that the field and the document agree. Without an
    // importer in `extra`, the asset keeps its own.
    asset.setImporter(extra.value("importer", asset.importer()).toString());

    QVariantMap document = asset.assetDictionary();
    // Where both have a key, the value from `extra` wins.
    document.insert(extra);
    // Set after `extra` is merged, so that `extra` can't change where the file came from.
    document.insert(kDXAssetImportFromPath, asset.importFromPath());
    asset.setMetaDataDictionary(document);
}

// Posts the document, so buildDocument comes first. A reply without an id counts as a failure, and
// the asset's id is then left alone.
Result<> createAsset(const DXLibrary& library, DXAsset& asset)
{
    const auto reply = library.postItems("assets/create", {asset.metaDataDictionary()});
    RETURN_IF_FAILED(reply);
    const QString id = extractAssetIDWithResponse(*reply);
    if (id.isEmpty())
        return clientError(ClientError::InvalidResponse, "response.error.invalid");
    asset.setId(id);
    return {};
}

// Returns one outcome for each asset, in the order given, and pairs answers with assets by
// position. If a partial success answers three assets with the ids "a", none and "c", the first
// and third take theirs and the second is posted again alone.
std::vector<Result<>> createAssets(const DXLibrary& library, const QList<DXAsset*>& assets)
{
    QVariantList items;
    for (const DXAsset* asset : assets)
        items << asset->metaDataDictionary();
    const auto reply = library.postItems("assets/create", items);
    // Where some items were stored and others not, the failure carries the answer for each.
    const bool isPartial = !reply && isCorvixError(reply.error(), ErrorCodePartialSuccess);
    // The request failed as a whole, so each asset gets the same error.
    if (!reply && !isPartial)
        return std::vector<Result<>>(size_t(assets.size()), reply.error());
    const QVariantList answers =
        DXCorvixUtil::arrayValueFromObject(isPartial ? reply.error().details.value("items") : reply->value("items"));
    std::vector<Result<>> outcomes;
    for (qsizetype item = 0; item < assets.size(); ++item) {
        // If there are fewer answers than assets, `value` yields an empty one, and the asset
        // counts as having no id.
        const QString id = DXCorvixUtil::stringValueFromObject(answers.value(item).toMap().value(kDXAssetID));
        if (!id.isEmpty()) {
            assets[item]->setId(id);
            outcomes.emplace_back();
        } else if (isPartial) {
            // Refused, and so not stored: alone, it gets the server's own reason.
            outcomes.push_back(createAsset(library, *assets[item]));
        } else {
            // The request as a whole succeeded, so the item is not posted again: that could store
            // it twice.
            outcomes.emplace_back(clientError(ClientError::InvalidResponse, "response.error.invalid"));
        }
    }
    return outcomes;
}

Result<> uploadAsset(const DXLibrary& library, const DXAsset& asset)
{
    RETURN_IF_FAILED(library.postItems("assets/upload", {QVariantMap{{kDXAssetID, asset.id()}}}));
    return {};
}

// A picture that can't be made is no error: its path is blanked in the asset, and nothing is sent
// to the library here. Only images get a preview; other types keep the preview path they have.
void extractPictures(const DXLibrary& library, DXAsset& asset, const QString& mediaFile,
                     const ThumbnailMaker& makeThumbnail)
{
    // Other users can write a stored record's paths, so a picture goes nowhere but into its own folder.
    const auto write = [&](const ThumbnailMaker& extract, const QString& path, const QString& root) {
        const QString file = paths::join(library.packageFolder(), path);
        // The folder is tested first, so nothing is written for a path outside it, and the result
        // is the same as for a failed extraction.
        return paths::isBelow(file, root) && extract(mediaFile, file);
    };
    // Clients ask for the file that the record names: one that was never made would be a broken link to them.
    if (!asset.thumbnailPath().isEmpty() &&
        !write(makeThumbnail ? makeThumbnail : ThumbnailMaker(thumbnails::extractThumbnail), asset.thumbnailPath(),
               DXCorvixUtil::assetThumbnailFolderWithPackageFolder(library.packageFolder())))
        forgetThumbnail(asset);

    const QVariant info = asset.metaValue(kDXAssetMediaInfo);
    if (asset.type() != AssetType::Image || asset.previewPath().isEmpty())
        return;
    // A small still is shown from its master, and names no preview.
    const bool needsPreview =
        info.isValid() && thumbnails::needsPreview(info.toMap(), asset.importType() == ImportType::Reference);
    if (!needsPreview || !write(thumbnails::extractPreviewImage, asset.previewPath(),
                                DXCorvixUtil::assetPreviewFolderWithPackageFolder(library.packageFolder())))
        forgetPreview(asset);
}

void forgetThumbnail(DXAsset& asset)
{
    asset.setThumbnailPath("");
    asset.setMetaValue(QString(""), kDXAssetThumbnailPath);
}

void forgetPictures(DXAsset& asset)
{
    forgetThumbnail(asset);
    forgetPreview(asset);
}

// For other types, empty media info is no sign of a bad file.
bool isUnreadableMedia(AssetType type, const QVariantMap& mediaInfo)
{
    return (type == AssetType::Video || type == AssetType::Audio || type == AssetType::Image) && mediaInfo.isEmpty();
}

// Needs the media facts to be in the asset already, since before that an image, video or audio
// file would look unreadable.
bool markUnreadableMedia(DXAsset& asset)
{
    if (!isUnreadableMedia(asset.type(), asset.mediaInfo()))
        return false;
    asset.setMetaValue(true, kDXAssetMediaUnreadable);
    return true;
}

} // namespace client::importrecord
