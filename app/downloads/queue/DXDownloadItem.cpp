#include "app/downloads/queue/DXDownloadItem.h"

#include "platform/Identifiers.h"
#include "platform/PathComponent.h"
#include "platform/Paths.h"

namespace {

const std::pair<const char*, QString DXDownloadItem::*> kTextFields[] = {
    {"kDownloadKeyID", &DXDownloadItem::downloadID},
    {"kDownloadKeyTitle", &DXDownloadItem::title},
    {"kDownloadKeyFileExtension", &DXDownloadItem::fileExtension},
    {"kDownloadKeyAssetID", &DXDownloadItem::assetID},
    {"kDownloadKeyDownloadedPath", &DXDownloadItem::downloadedPath},
    {"kDownloadKeyDownloadURL", &DXDownloadItem::downloadURL},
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
    return {.downloadID = newUUID(),
            .title = asset.name(),
            .fileExtension = asset.fileExtension(),
            .assetID = asset.id(),
            .assetType = asset.type(),
            .downloadURL = url.toString(QUrl::FullyEncoded)};
}

/// A leading dot would hide the file, and could name one of the user's own settings files.
QString safeName(QString name)
{
    if (name.startsWith('.'))
        name.front() = '_';
    return PathComponent::reduce(name, "download").text();
}

} // namespace

std::optional<DXDownloadItem> DXDownloadItem::downloadItemWithAsset(const client::DXAsset& asset)
{
    DXDownloadItem item = itemFor(asset, asset.downloadURL());
    item.fileSize = asset.fileSize();
    return item.downloadURL.isEmpty() ? std::nullopt : std::optional(item);
}

DXDownloadItem DXDownloadItem::downloadPreviewItemWithAsset(const client::DXAsset& asset)
{
    DXDownloadItem item = itemFor(asset, asset.downloadPreviewURL());
    item.assetMetaDictionary = asset.metaDataDictionary();
    return item;
}

DXDownloadItem DXDownloadItem::downloadItemWithDictionary(const QVariantMap& dictionary)
{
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
        if (!(this->*field).isEmpty())
            dictionary.insert(key, this->*field);
    }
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
    return safeName(title.left(kLongestTitle) + '_' + assetID + ".mov");
}
