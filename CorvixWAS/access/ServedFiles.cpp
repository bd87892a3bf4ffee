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

/// Where the links from `path` lead out of the package: the first path outside it, cleaned and as the last link
/// wrote it. A path that leads nowhere outside, and one that is no link, is given as it is.
struct Exit {
    QString path;
    QString written;
};

Exit firstOutside(const LibraryPackage& package, QString path)
{
    QString written = path;
    for (int hop = 0; hop < kMostLinks && files::isLink(path) && paths::isBelow(path, package.folder()); ++hop) {
        const Result<QString> target = files::linkTarget(path);
        if (!target)
            return {path, path};
        written = *target;
        path = QDir::cleanPath(target->startsWith('/') ? *target : paths::join(paths::parent(path), *target));
    }
    return {path, written};
}

} // namespace

bool maySendFile(const LibraryPackage& package, const QString& path, const ReferenceNames& isReferenced)
{
    const Result<QString> file = files::resolved(path);
    if (!file)
        return false;
    const auto holds = [&](const QString& folder) { return liesIn(*file, folder); };
    if (holds(package.folder()) ||
        std::ranges::any_of(kMediaFolders, [&](MediaFolder kind) { return holds(package.mediaFolder(kind)); }))
        return true;
    if (DXBookmarkUtil::isGrantedToNetworkUsers(*file) || std::ranges::any_of(liveFolderRoots(package), holds))
        return true;
    // A reference names its file itself, which is no link: one met beyond the package could lead anywhere. A link
    // that nobody recorded leads nowhere, whoever put it into the package.
    const Exit exit = firstOutside(package, path);
    if (paths::isBelow(exit.path, package.folder()) || files::isLink(exit.path))
        return false;
    return isReferenced(exit.written == exit.path ? QStringList{exit.path} : QStringList{exit.path, exit.written});
}

} // namespace server::authority
