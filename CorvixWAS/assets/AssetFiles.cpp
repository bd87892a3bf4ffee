#include "CorvixWAS/assets/AssetFiles.h"

#include "CorvixWAS/access/ReferenceAccess.h"
#include "CorvixWAS/assets/AssetDocument.h"
#include "CorvixWAS/assets/BatchReply.h"
#include "platform/FileTags.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/Values.h"
#include "service-links/request/DXBookmarkUtil.h"
#include "service-links/request/Vocabulary.h"

namespace server {
namespace {

Result<> removeIfPresent(const QString& path)
{
    if (path.isEmpty() || !files::exists(path))
        return {};
    if (const Result<> removed = files::remove(path); !removed)
        return itemError(ErrorCodeDelete, removed.error().description);
    return {};
}

} // namespace

AssetFiles::AssetFiles(QVariantMap document, LibraryPackage package)
    : m_document(std::move(document)), m_package(std::move(package))
{}

QString AssetFiles::path(MediaFolder kind) const
{
    return m_package.mediaPath(kind, asset::relativePath(m_document, kind)).value_or(QString());
}

QString AssetFiles::mediaFile() const
{
    const QString master = path(MediaFolder::Master);
    if (master.isEmpty() || !asset::isReference(m_document))
        return master;
    return DXBookmarkUtil::resolvingAliasFileWithPath(master);
}

void AssetFiles::mirrorLabelsOnto(const QString& file, NoColor noColor) const
{
    if (!files::exists(file))
        return;
    if (const QStringList tags = m_document.value(kDXAssetTags).toStringList(); !tags.isEmpty())
        std::ignore = files::addTags(file, tags);
    const qint64 color = values::toInteger(m_document.value(kDXAssetColorLabel));
    if (color != 0 || noColor == NoColor::ClearsFile)
        std::ignore = files::setColorTag(file, color);
}

Result<> AssetFiles::removeOriginal(const DXUser& requestor) const
{
    const QString master = path(MediaFolder::Master);
    if (!asset::isReference(m_document) || !files::exists(master))
        return {};
    const QString source = mediaFile();
    if (!files::exists(source)) {
        logLine("Can't remove orignal file - file does not exist (ImportType = Reference) : %@", source);
        return {};
    }
    RETURN_IF_FAILED(authority::checkReference(requestor, source));

    // The link goes first: once it dangles it would count as absent, and stay.
    RETURN_IF_FAILED(removeIfPresent(master));
    if (!files::remove(source))
        logLine("Can't remove orignal file (ImportType = Reference) : %@", source);
    return {};
}

Result<> AssetFiles::removeFromPackage() const
{
    for (const MediaFolder kind : asset::kMediaFolders)
        RETURN_IF_FAILED(removeIfPresent(path(kind)));
    const QString master = path(MediaFolder::Master);
    if (master.isEmpty())
        return {};
    return removeIfPresent(paths::join(paths::parent(master), m_document.value(kDXAssetID).toString() + ".plist"));
}

Result<bool> AssetFiles::isSharedWithAnother(MediaFolder kind, const mongo::Collection& assets) const
{
    const QString given = asset::relativePath(m_document, kind);
    const QVariantList spellings{given, QDir::cleanPath(paths::join(QStringLiteral("/"), given))};
    mongo::FindOptions options;
    options.limit = 2;
    options.fields = {kDXAssetID};
    const Result<QVariantList> owners = assets.find({{asset::pathKey(kind), QVariantMap{{"$in", spellings}}}}, options);
    RETURN_IF_FAILED(owners);
    return std::ranges::any_of(*owners, [&](const QVariant& owner) {
        return itemText(owner, kDXAssetID) != m_document.value(kDXAssetID).toString();
    });
}

Result<> AssetFiles::removeOwnFiles(const mongo::Collection& assets) const
{
    for (const MediaFolder kind : {MediaFolder::Master, MediaFolder::Thumbnail, MediaFolder::Preview}) {
        const QString file = path(kind);
        if ((files::isLink(file) || files::isFile(file)) && !isSharedWithAnother(kind, assets).valueOr(true)) {
            if (const Result<> removed = files::remove(file); !removed)
                return itemError(ErrorCodeDelete, removed.error().description);
        }
    }
    return {};
}

} // namespace server
