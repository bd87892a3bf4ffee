/*
 * Holds the rules by which asset documents are made, checked and completed, without touching the
 * database. A create request becomes a full document with defaults and an ID, an update request is
 * stripped of its fixed fields, and a stored master file supplies the fields that are still
 * missing. Paths of thumbnails, previews and catalogs all follow from the master path by
 * exchanging its leading folder. That exchange trusts the path's form, so checkPaths has to come
 * first.
 */
#include "CorvixWAS/assets/AssetDocument.h"

#include "CorvixWAS/assets/BatchReply.h"
#include "platform/DateNumber.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/Values.h"
#include "platform/mongo/Query.h"
#include "service-links/file-types/FileTypes.h"
#include "service-links/request/Vocabulary.h"

namespace server::asset {
namespace {

// These numbers are stored in the documents, so changing them would turn existing references into
// copies or the reverse.
constexpr qint64 kReferenceImport = 0;
constexpr qint64 kCopyImport = 1;

// Cleaning makes "a/./b" and "/a/b" alike before the cut. The master folder is then cut off by its
// length alone, without comparing it. With folders "/M" and "/T", "M/2024/x.mov" becomes
// "/T/2024/x.mov".
QString movedTo(MediaFolder kind, const QString& masterPath)
{
    const QString clean = QDir::cleanPath(paths::join(QStringLiteral("/"), masterPath));
    return LibraryPackage::relativeFolder(kind) + clean.mid(LibraryPackage::relativeFolder(MediaFolder::Master).size());
}

// A number counts as set, even 0; only a missing value or an empty text is unset.
bool isUnset(const QVariant& value)
{
    return !value.isValid() || (values::isText(value) && value.toString().isEmpty());
}

} // namespace

QString pathKey(MediaFolder kind)
{
    switch (kind) {
    case MediaFolder::Master:
        return kDXAssetMasterPath;
    case MediaFolder::Thumbnail:
        return kDXAssetThumbnailPath;
    case MediaFolder::Preview:
        return kDXAssetPreviewPath;
    case MediaFolder::Catalog:
        return kDXAssetCatalogPath;
    }
    // The switch covers the four kinds in kMediaFolders; a new kind needs its own case, since
    // getting here is undefined behaviour.
    Q_UNREACHABLE();
}

QString relativePath(const QVariantMap& document, MediaFolder kind)
{
    return itemText(document, pathKey(kind));
}

bool isReference(const QVariantMap& document)
{
    return values::toInteger(document.value(kDXAssetImportType)) == kReferenceImport;
}

bool isOwnKey(const QString& key)
{
    // Split once, on the first call. Keys match whole and with their case, so a new catalog field
    // must be added here to be recognised.
    static const QStringList keys =
        QStringLiteral("_id name type fileext filesize createdate modifydate importdate updatedate importstatus "
                       "importtype importfrompath trash project group masterpath thumbnailpath previewpath "
                       "catalogpath filename rating flagged colorlabel tags wantreview hascatalog haspreview "
                       "haslocation latitude longitude mediainfo red duplicated originid islivefolder frameio_id "
                       "calendar importer importerdesc importdisklabel importvolume versionthumbnail isfcpxlibrary "
                       "livefolder livesubfolder fcpx_library fcpx_event fcpx_multicam_uid")
            .split(u' ');
    return keys.contains(key);
}

Result<> checkPaths(const QVariantMap& document, const LibraryPackage& package)
{
    for (const MediaFolder kind : kMediaFolders) {
        // An unset path passes, so partial documents and update items can be checked too.
        const QString path = relativePath(document, kind);
        if (!path.isEmpty() && !package.mediaPath(kind, path))
            return corvixError(ErrorCodeInvalidParameter);
    }
    return {};
}

Result<QVariantMap> createAssetDictionaryFromAssetDictionary(QVariantMap item, const LibraryPackage& package)
{
    // An item that brings its own ID is refused, because the ID is assigned below.
    if (item.contains(kDXAssetID) || !values::isText(item.value(kDXAssetName)) ||
        !values::isText(item.value(kDXAssetMasterPath)) || !checkPaths(item, package))
        return itemError(ErrorCodeInvalidParameter, "Invalid a data for import asset.");

    static const QVariantMap defaults{{kDXAssetImportType, kCopyImport},
                                      {kDXAssetThumbnailPath, QString("")},
                                      {kDXAssetType, static_cast<qint64>(MediaType::Extra)},
                                      {kDXAssetTrash, false},
                                      {kDXAssetWantReview, false},
                                      {kDXAssetRatings, 0},
                                      {kDXAssetColorLabel, 0},
                                      {kDXAssetFlagged, false},
                                      {kDXAssetCatalog, false}};
    // Fills in absent keys only; a key that is present keeps its value even if that is empty.
    for (auto field = defaults.cbegin(); field != defaults.cend(); ++field) {
        if (!item.contains(field.key()))
            item.insert(field.key(), field.value());
    }
    if (!item.contains(kDXAssetImportDate))
        item.insert(kDXAssetImportDate, datenumber::now());
    // Replaces any update date that the client sent, so a new asset starts with both dates equal.
    item.insert(kDXAssetUpdateDate, item.value(kDXAssetImportDate));
    item.insert(kDXAssetID, mongo::newObjectId());
    return item;
}

QVariantMap setupUpdateRequest(QVariantMap item)
{
    // Fixed fields are dropped silently, so a client may send a whole document back without being
    // refused.
    for (const QString& fixed : {kDXAssetID, kDXAssetType, kDXAssetImportDate})
        item.remove(fixed);
    item.insert(kDXAssetUpdateDate, datenumber::now());
    return item;
}

// Returns only the fields to set, not the whole document. The type is always among them; paths and
// extension only fill gaps, so values already stored survive.
QVariantMap setupAssetUpdateRequest(const QVariantMap& document, const QString& masterFile)
{
    const MediaType type = filetypes::typeOfPath(masterFile);
    QVariantMap derived{{kDXAssetType, static_cast<qint64>(type)}};
    const auto supply = [&](const QString& key, const QString& value) {
        if (isUnset(document.value(key)))
            derived.insert(key, value);
    };

    const QString masterPath = relativePath(document, MediaFolder::Master);
    supply(kDXAssetThumbnailPath, thumbnailPathOf(masterPath));
    // Images get a preview path, videos a preview and a catalog path, and other types neither.
    if (type == MediaType::Image)
        supply(kDXAssetPreviewPath, imagePreviewPathOf(masterPath));
    if (type == MediaType::Video) {
        supply(kDXAssetPreviewPath, videoPreviewPathOf(masterPath));
        supply(kDXAssetCatalogPath, catalogPathOf(masterPath, document.value(kDXAssetID).toString()));
    }
    supply(kDXAssetFileExtension, paths::extension(masterFile));

    const QVariant size = document.value(kDXAssetFileSize);
    // A size of 0 counts as missing. If the file's attributes can't be read, the size is left out
    // and the other fields are still returned.
    if (!size.isValid() || (values::isNumber(size) && size.toDouble() == 0)) {
        if (const Result<files::Attributes> attributes = files::attributes(masterFile))
            derived.insert(kDXAssetFileSize, attributes->size);
    }
    return derived;
}

QString thumbnailPathOf(const QString& masterPath)
{
    // The suffix is appended, not exchanged, so "clip.mov" and "clip.png" in one folder get
    // "clip.mov.jpg" and "clip.png.jpg" instead of sharing a thumbnail.
    return movedTo(MediaFolder::Thumbnail, masterPath) + ".jpg";
}

QString videoPreviewPathOf(const QString& masterPath)
{
    return imagePreviewPathOf(masterPath) + ".mp4";
}

QString imagePreviewPathOf(const QString& masterPath)
{
    return movedTo(MediaFolder::Preview, masterPath);
}

QString catalogPathOf(const QString& masterPath, const QString& assetID)
{
    // The asset's ID takes the place of the file name: a master "2024/x.mov" with the ID "65f0"
    // ends in "2024/65f0" below the catalog folder.
    return paths::join(paths::parent(movedTo(MediaFolder::Catalog, masterPath)), assetID);
}

} // namespace server::asset
