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
    QBuffer data;
    if (!data.open(QIODevice::WriteOnly) || !image.save(&data, "TIFF"))
        return false;
    http::Request request = DXGetURLRequest(QString::fromLatin1(url.toEncoded()), user.id(), user.password());
    request.method = "POST";
    request.body = QList<http::FormField>{
        {.name = "file", .data = data.data(), .fileName = fileName, .contentType = "image/tiff"}};
    const auto response = http::send(request);
    return response && response->isSuccess();
}

/// Counts on from the stored version, which another client may have raised meanwhile.
Result<> raiseThumbnailVersion(const LibraryPtr& library, const QString& assetID)
{
    const auto stored = DXSearchManager::sharedManager().searchAssetWithLibrary(library, assetID);
    if (!stored || !*stored)
        return stored ? Result<>() : stored.error();
    const QVariantMap change{{"versionthumbnail", (*stored)->versionThumbnail() + 1}};
    return AssetOperations(library).updateAssets({*stored}, change);
}

} // namespace

QVariantMap xmpMetaWithPath(const QString& path)
{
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
    const QString path = asset->thumbnailPath();
    const auto reply = library->postItems("assets/thumbnail/upload", {QVariantMap{{"thumbnailpath", path}}});
    if (!reply)
        return reply.error();
    if (!uploadWithURL(urlFromServerAddress(reply->value("url").toString()), *user, image, paths::fileName(path)))
        return clientError(ClientError::ThumbnailUploadFailed, "asset.thumbnail.upload.failed");
    if (const Result<> raised = raiseThumbnailVersion(library, asset->id()); !raised)
        logLine("cant update version thumbnail : %@", raised.error());
    return {};
}

void uploadThumbnailImage(const AssetPtr& asset, const QImage& image, const QObject* context, Completion<> completion)
{
    auto work = [asset, image] { return uploadThumbnailImage(asset, image); };
    batch::editQueue(asset->library()).run(context, std::move(work), std::move(completion));
}

} // namespace client
