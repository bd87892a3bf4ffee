#include "CorvixWAS/access/ServedFiles.h"

#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/PropertyList.h"
#include "service-links/request/DXBookmarkUtil.h"
#include "service-links/request/Vocabulary.h"

namespace server::authority {
namespace {

/// Links that lead from link to link this many times lead nowhere.
constexpr int kMostLinks = 40;

constexpr std::array kMediaFolders{MediaFolder::Master, MediaFolder::Thumbnail, MediaFolder::Preview,
                                   MediaFolder::Catalog};

bool liesIn(const QString& file, const QString& folder)
{
    const Result<QString> real = files::resolved(folder);
    return !folder.isEmpty() && real && paths::isAtOrBelow(file, *real);
}

QStringList liveFolderRoots(const LibraryPackage& package)
{
    QStringList roots;
    const QVariantMap tree = plist::readMap(package.treeFile(TreeFile::LiveFolders)).valueOr({});
    for (const QVariant& root : tree.value(kDXCorvixResourceLiveFolders).toList())
        roots.append(root.toMap().value("path").toString());
    return roots;
}

/// The first path outside the package that the links from `path` lead to, or `path` itself.
QString firstOutside(const LibraryPackage& package, QString path)
{
    for (int hop = 0; hop < kMostLinks && files::isLink(path) && paths::isBelow(path, package.folder()); ++hop) {
        const Result<QString> target = files::linkTarget(path);
        if (!target)
            return path;
        path = QDir::cleanPath(target->startsWith('/') ? *target : paths::join(paths::parent(path), *target));
    }
    return path;
}

} // namespace

bool maySendFile(const LibraryPackage& package, const QString& path)
{
    const Result<QString> file = files::resolved(path);
    if (!file)
        return false;
    const auto holds = [&](const QString& folder) { return liesIn(*file, folder); };
    if (holds(package.folder()) ||
        std::ranges::any_of(kMediaFolders, [&](MediaFolder kind) { return holds(package.mediaFolder(kind)); }))
        return true;
    // A reference names its file itself. A link met on the way was put there by someone else, as into a live folder.
    if (const QString named = firstOutside(package, path);
        !paths::isBelow(named, package.folder()) && !files::isLink(named))
        return true;
    return DXBookmarkUtil::isGrantedToNetworkUsers(*file) || std::ranges::any_of(liveFolderRoots(package), holds);
}

} // namespace server::authority
