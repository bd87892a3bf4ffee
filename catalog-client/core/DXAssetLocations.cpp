// The part of DXAsset that finds its files and tags its master.

#include "catalog-client/core/ClientProfile.h"
#include "catalog-client/core/DXAsset.h"
#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/core/ServerAddress.h"
#include "platform/FileTags.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "service-links/request/DXBookmarkUtil.h"

namespace client {
namespace {

/// Other users can write the stored paths, so one that leads out of the package names no file.
QString pathInPackage(const LibraryPtr& library, const QString& relativePath)
{
    if (!library || relativePath.isEmpty() || paths::hasDotDot(relativePath))
        return {};
    return paths::join(library->packageFolder(), relativePath);
}

/// "/Media/Master/2024/a.mov" is served as "master/2024/a.mov".
QUrl serverFileURL(const DXLibrary& library, const QString& relativePath, const QString& resource)
{
    if (relativePath.isEmpty())
        return {};
    const qsizetype start = paths::parent(relativePath).indexOf(resource, 0, Qt::CaseInsensitive);
    const QString path = start < 0 ? relativePath.section(u'/', 0, -1, QString::SectionSkipEmpty)
                                   : resource + relativePath.mid(start + resource.size());
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(path, "/"));
    return QUrl(library.connection().url(library.resourcePath(encoded)));
}

QUrl requestDownloadURL(const LibraryPtr& library, const QString& resource, const QVariantMap& item)
{
    if (!library)
        return {};
    const auto reply = library->postItems(resource, {item});
    if (!reply) {
        logLine("downloadURL error:%@", reply.error());
        return {};
    }
    return urlFromServerAddress(reply->value("items").toList().value(0).toMap().value("url").toString());
}

} // namespace

QString DXAsset::managedMasterPath() const
{
    return pathInPackage(library(), masterPath());
}

QString DXAsset::originMasterPath() const
{
    const QString path = managedMasterPath();
    if (path.isEmpty() || importType() != ImportType::Reference)
        return path;
    return DXBookmarkUtil::resolvingAliasFileWithPath(path);
}

QUrl DXAsset::masterURL() const
{
    const LibraryPtr owner = library();
    if (!owner || owner->isLocal())
        return QUrl::fromLocalFile(originMasterPath());
    return importType() == ImportType::Reference ? downloadURL() : serverFileURL(*owner, masterPath(), "master");
}

QUrl DXAsset::thumbnailURL() const
{
    const LibraryPtr owner = library();
    if (owner && owner->isNetwork())
        return serverFileURL(*owner, thumbnailPath(), "thumbnail");
    return QUrl::fromLocalFile(pathInPackage(owner, thumbnailPath()));
}

bool DXAsset::mayHavePreview() const
{
    return (type() == AssetType::Video || type() == AssetType::Image) && !previewPath().isEmpty();
}

QUrl DXAsset::previewURL() const
{
    const LibraryPtr owner = library();
    if (!owner || !mayHavePreview())
        return {};
    if (owner->isNetwork())
        return downloadPreviewURL();
    const QString path = pathInPackage(owner, previewPath());
    return files::isFile(path) ? QUrl::fromLocalFile(path) : QUrl();
}

QUrl DXAsset::downloadPreviewURL() const
{
    if (!mayHavePreview())
        return {};
    return requestDownloadURL(library(), "assets/preview", {{"_id", id()}, {"previewpath", previewPath()}});
}

QUrl DXAsset::downloadURL() const
{
    return requestDownloadURL(library(), "assets/download", {{"_id", id()}, {"masterpath", masterPath()}});
}

/// The package path of a network library means another computer's disk, whose server does the tagging.
QString DXAsset::taggableMasterPath() const
{
    const LibraryPtr owner = library();
    const QString path = owner && owner->isLocal() ? originMasterPath() : QString();
    return !path.isEmpty() && files::exists(path) ? path : QString();
}

bool DXAsset::updateColorLabel(ColorLabel color) const
{
    if (ClientProfile::current().isGuest())
        return true;
    const QString path = taggableMasterPath();
    return !path.isEmpty() && files::setColorTag(path, static_cast<qint64>(color));
}

bool DXAsset::updateTags(const QStringList& keywords) const
{
    if (ClientProfile::current().isGuest())
        return true;
    const QString path = taggableMasterPath();
    return !path.isEmpty() && files::addTags(path, keywords);
}

} // namespace client
