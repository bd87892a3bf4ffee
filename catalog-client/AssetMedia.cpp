/*
 * Reads metadata from media files and replaces an asset's thumbnail on the server. A thumbnail
 * goes in three steps: the server is asked for an upload address, the image is posted there as a
 * JPEG form file, and then the record's thumbnail version is raised. The overload with a
 * completion runs the same steps on the library's edit queue.
 */
#include "catalog-client/AssetMedia.h"

#include "catalog-client/core/AssetOperations.h"
#include "catalog-client/core/Batch.h"
#include "catalog-client/core/ClientError.h"
#include "catalog-client/core/DXAsset.h"
#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/core/DXSearchManager.h"
#include "catalog-client/core/DXUser.h"
#include "catalog-client/core/ServerAddress.h"
#include "metadata-kit/DXMediaInfo.h"
#include "metadata-kit/SidecarMetaKit.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "service-links/request/Requests.h"

#include <QtGui/QImage>

namespace client {
namespace {

bool uploadWithURL(const QUrl& url, const DXUser& user, const QImage& image, const QString& fileName)
{
    // The file is stored as it comes, under its ".jpg" name, and other clients fetch it as a JPEG.
    QBuffer data;
    // The JPEG is built in memory, and an image that can't be encoded ends the upload before a
    // request is made.
    if (!data.open(QIODevice::WriteOnly) || !image.save(&data, "JPEG"))
        return false;
    http::Request request = DXGetURLRequest(QString::fromLatin1(url.toEncoded()), user.id(), user.password());
    request.method = "POST";
    request.body = QList<http::FormField>{
        {.name = "file", .data = data.data(), .fileName = fileName, .contentType = "image/jpeg"}};
    const auto response = http::send(request);
    // A failed connection and an HTTP error status both come out as false; the caller turns either
    // into one upload error.
    return response && response->isSuccess();
}

/// Counts on from the stored version, which another client may have raised meanwhile.
Result<> raiseThumbnailVersion(const LibraryPtr& library, const QString& assetID, QVariantMap change)
{
    const auto stored = DXSearchManager::sharedManager().searchAssetWithLibrary(library, assetID);
    // A failed search is an error, but an asset that is no longer found counts as success, as
    // there is no version left to raise.
    if (!stored || !*stored)
        return stored ? Result<>() : stored.error();
    // The count starts from the record just read: if the caller's asset says 3 and the stored one
    // 5, 6 is written. `change` may already hold a new thumbnail path, which goes in the same
    // update.
    change.insert("versionthumbnail", (*stored)->versionThumbnail() + 1);
    return AssetOperations(library).updateAssets({*stored}, change);
}

/// Where a record that names no thumbnail, as one whose media gave no picture, gets one: where the others lie.
QString newThumbnailPath(const DXAsset& asset)
{
    static const QString master = "/Media/Master/";
    const QString path = asset.masterPath();
    // "/Media/Master/a/clip.mov" gives "/Media/Thumbnail/a/clip.mov.jpg": the old extension stays
    // and ".jpg" follows it. A master outside that folder gives an empty path.
    return path.startsWith(master) ? "/Media/Thumbnail/" + path.mid(master.size()) + ".jpg" : QString();
}

} // namespace

QVariantMap xmpMetaWithPath(const QString& path)
{
    // A file that can't be read gives an empty map, so the caller can't tell it from one without
    // metadata.
    return SidecarMetaKit::metaWithMediaPath(path).value_or(QVariantMap());
}

QVariantMap mediaInfoWithPath(const QString& path, AssetType type)
{
    return DXMediaInfo::infoWithMediaPath(path, type).value_or(QVariantMap());
}

Result<> uploadThumbnailImage(const AssetPtr& asset, const QImage& image)
{
    const LibraryPtr library = asset->library();
    const UserPtr user = library ? library->connection().user : nullptr;
    if (!user || image.isNull())
        return missingParameterError();
    // Remembered because the path is written to the record further down just when it was made up
    // here; a path that the record already has is left as it is.
    const bool isNamed = !asset->thumbnailPath().isEmpty();
    const QString path = isNamed ? asset->thumbnailPath() : newThumbnailPath(*asset);
    const auto reply = library->postItems("assets/thumbnail/upload", {QVariantMap{{"thumbnailpath", path}}});
    if (!reply)
        return reply.error();
    if (!uploadWithURL(urlFromServerAddress(reply->value("url").toString()), *user, image, paths::fileName(path)))
        return clientError(ClientError::ThumbnailUploadFailed, "asset.thumbnail.upload.failed");
    const QVariantMap named = isNamed ? QVariantMap() : QVariantMap{{"thumbnailpath", path}};
    // By now the new image is on the server, so a failure to raise the version is logged and the
    // upload still counts as done.
    if (const Result<> raised = raiseThumbnailVersion(library, asset->id(), named); !raised)
        logLine("cant update version thumbnail : %@", raised.error());
    return {};
}

void uploadThumbnailImage(const AssetPtr& asset, const QImage& image, const QObject* context, Completion<> completion)
{
    // The asset pointer and the image are captured by value, so the work doesn't depend on the
    // caller's variables while it waits in the queue.
    auto work = [asset, image] { return uploadThumbnailImage(asset, image); };
    batch::editQueue(asset->library()).run(context, std::move(work), std::move(completion));
}

} // namespace client
