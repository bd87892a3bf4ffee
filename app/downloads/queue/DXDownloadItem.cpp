/*
 * Makes download items from assets, for the master file or for a preview, and turns them into
 * dictionaries and back so that the list can be saved. An item carries its address with it;
 * renewing looks the asset up again in its library and takes over a fresh one. The file names
 * under which downloads are stored are derived here as well.
 */
#include "app/downloads/queue/DXDownloadItem.h"

#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/core/DXLibraryManager.h"
#include "catalog-client/core/DXSearchManager.h"
#include "platform/Identifiers.h"
#include "platform/PathComponent.h"
#include "platform/Paths.h"
#include "platform/Texts.h"

namespace {

// One table serves both reading and writing, so a text field added here is saved and restored
// without further code. The keys are those of lists already saved: with a changed key the old
// value would read as empty.
const std::pair<const char*, QString DXDownloadItem::*> kTextFields[] = {
    {"kDownloadKeyID", &DXDownloadItem::downloadID},
    {"kDownloadKeyTitle", &DXDownloadItem::title},
    {"kDownloadKeyFileExtension", &DXDownloadItem::fileExtension},
    {"kDownloadKeyAssetID", &DXDownloadItem::assetID},
    {"kDownloadKeyDownloadedPath", &DXDownloadItem::downloadedPath},
    {"kDownloadKeyDownloadURL", &DXDownloadItem::downloadURL},
    {"kDownloadKeyLibraryDBName", &DXDownloadItem::libraryDBName},
    {"kDownloadKeyThumbnailPath", &DXDownloadItem::thumbnailPath},
    {"kDownloadKeyDownloadErrorMessage", &DXDownloadItem::errorMessage}};
const char* const kAssetTypeKey = "kDownloadKeyAssetType";
const char* const kFileSizeKey = "kDownloadKeyFileSize";
const char* const kRecvSizeKey = "kDownloadKeyRecvSize";
const char* const kStatusKey = "kDownloadKeyDownloadStatus";
const char* const kAssetKey = "kDownloadKeyAssetMetaDictionary";
const char* const kSentKey = "kDownloadKeySendVideoCompleted";

DXDownloadItem itemFor(const client::DXAsset& asset, const QUrl& url)
{
    // Each call makes a new ID, so two downloads of one asset remain separate items.
    return {.downloadID = newUUID(),
            .title = asset.name(),
            .fileExtension = asset.fileExtension(),
            .assetID = asset.id(),
            .assetType = asset.type(),
            .downloadURL = url.toString(QUrl::FullyEncoded),
            .libraryDBName = asset.library() ? asset.library()->dbName() : QString()};
}

Error refusal(const char* textKey)
{
    return {"DXDownloadItem", 1, LocalizedString(textKey)};
}

/// Without an address the download agent could only fail, and say nothing of why.
void failWithoutAddress(DXDownloadItem& item)
{
    if (!item.downloadURL.isEmpty())
        return;
    item.downloadStatus = DownloadStatus::Failed;
    item.errorMessage = LocalizedString("download.preview.no.address");
}

/// A leading dot would hide the file, and could name one of the user's own settings files.
QString safeName(QString name)
{
    // Only the first character is replaced: ".profile" becomes "_profile" before the name is
    // reduced.
    if (name.startsWith('.'))
        name.front() = '_';
    return PathComponent::reduce(name, "download").text();
}

} // namespace

std::optional<DXDownloadItem> DXDownloadItem::downloadItemWithAsset(const client::DXAsset& asset)
{
    DXDownloadItem item = itemFor(asset, asset.downloadURL());
    item.fileSize = asset.fileSize();
    // A master without an address gives no item at all, whereas a preview without one gives an
    // item that has already failed and carries a message.
    return item.downloadURL.isEmpty() ? std::nullopt : std::optional(item);
}

DXDownloadItem DXDownloadItem::downloadPreviewItemWithAsset(const client::DXAsset& asset)
{
    DXDownloadItem item = itemFor(asset, asset.downloadPreviewURL());
    item.assetMetaDictionary = asset.metaDataDictionary();
    failWithoutAddress(item);
    return item;
}

Result<> DXDownloadItem::renewAddress()
{
    // An item saved before items knew their library, or whose library can't be asked now, keeps the address it has.
    const client::LibraryPtr library = client::DXLibraryManager::sharedManager().libraryForDBName(libraryDBName);
    // An old address is better than none: a closed library or a failed search counts as an error
    // only if the item has no address.
    if (!library)
        return downloadURL.isEmpty() ? refusal("download.library.closed") : Result<>();
    const auto asset = client::DXSearchManager::sharedManager().searchAssetWithLibrary(library, assetID);
    if (!asset)
        return downloadURL.isEmpty() ? asset.error() : Result<>();
    // Here the search worked and found nothing, so the asset is gone, and even an item that still
    // has its address is refused.
    if (!*asset)
        return refusal("download.asset.gone");
    // Asked before anything is changed, since the answer decides which address is fetched and
    // whether the metadata is replaced.
    const bool wasPreview = isPreview();
    DXDownloadItem renewed =
        wasPreview ? downloadPreviewItemWithAsset(**asset) : downloadItemWithAsset(**asset).value_or(DXDownloadItem());
    if (renewed.downloadURL.isEmpty())
        return refusal(wasPreview ? "download.preview.no.address" : "download.no.address");
    // Only the address and, for a preview, the metadata are taken over. `renewed` has an ID of its
    // own and no progress, so copying it whole would cut this item off from its place in the
    // queue. Each refusal above returns before this point and leaves the item unchanged.
    downloadURL = renewed.downloadURL;
    if (wasPreview)
        assetMetaDictionary = renewed.assetMetaDictionary;
    return {};
}

DXDownloadItem DXDownloadItem::downloadItemWithDictionary(const QVariantMap& dictionary)
{
    // A missing key reads as zero, false or empty.
    DXDownloadItem item{.assetType = static_cast<client::AssetType>(dictionary.value(kAssetTypeKey).toInt()),
                        .fileSize = dictionary.value(kFileSizeKey).toLongLong(),
                        .recvSize = dictionary.value(kRecvSizeKey).toLongLong(),
                        .downloadStatus = static_cast<DownloadStatus>(dictionary.value(kStatusKey).toInt()),
                        .assetMetaDictionary = dictionary.value(kAssetKey).toMap(),
                        .sendVideoCompleted = dictionary.value(kSentKey).toBool()};
    for (const auto& [key, field] : kTextFields)
        item.*field = dictionary.value(key).toString();
    return item;
}

QVariantMap DXDownloadItem::downloadDictionary() const
{
    QVariantMap dictionary{{kAssetTypeKey, static_cast<int>(assetType)},
                           {kFileSizeKey, fileSize},
                           {kRecvSizeKey, recvSize},
                           {kStatusKey, static_cast<int>(downloadStatus)}};
    for (const auto& [key, field] : kTextFields) {
        // Empty texts are left out, which loses nothing, because a missing key is read back as an
        // empty text.
        if (!(this->*field).isEmpty())
            dictionary.insert(key, this->*field);
    }
    // Only previews need these two entries; for a master they are left out and read back as an
    // empty map and false.
    if (isPreview())
        dictionary.insert({{kAssetKey, assetMetaDictionary}, {kSentKey, sendVideoCompleted}});
    return dictionary;
}

QString DXDownloadItem::fileName() const
{
    return safeName(paths::appendExtension(title, fileExtension));
}

QString DXDownloadItem::previewFileName() const
{
    // Only the title is shortened: the ID is how the preview is matched with its master later.
    constexpr int kLongestTitle = 60;
    // A title of 80 characters is cut to its first 60, then come an underscore, the whole ID and
    // the extension.
    return safeName(title.left(kLongestTitle) + '_' + assetID + ".mov");
}
