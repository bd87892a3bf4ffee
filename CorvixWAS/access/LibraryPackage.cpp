/*
 * Builds the paths of a package by joining fixed names to its folder. relativeFolder is the one
 * source of the media folders' names: mediaFolder joins them and mediaPath compares against them,
 * so the two can't disagree. The disk is asked only in mediaPath, about links.
 */
#include "CorvixWAS/access/LibraryPackage.h"

#include "platform/Files.h"
#include "platform/PathComponent.h"
#include "platform/Paths.h"

namespace server {

QString LibraryPackage::relativeFolder(MediaFolder kind)
{
    switch (kind) {
    case MediaFolder::Master:
        return QStringLiteral("/Media/Master");
    case MediaFolder::Thumbnail:
        return QStringLiteral("/Media/Thumbnail");
    case MediaFolder::Preview:
        return QStringLiteral("/Media/Preview");
    case MediaFolder::Catalog:
        return QStringLiteral("/Media/Catalog");
    }
    // A new enumerator needs its own case above, since reaching this line is undefined behaviour.
    Q_UNREACHABLE();
}

QString LibraryPackage::mediaFolder(MediaFolder kind) const
{
    return paths::join(m_folder, relativeFolder(kind));
}

QString LibraryPackage::treeFile(TreeFile tree) const
{
    switch (tree) {
    case TreeFile::Projects:
        return paths::join(m_folder, "Project/project.plist");
    case TreeFile::LiveFolders:
        return paths::join(m_folder, "LiveFolder/livefolder.plist");
    case TreeFile::FCPXLibraries:
        return paths::join(m_folder, "FCPXLibrary/fcpxlibrary.plist");
    }
    Q_UNREACHABLE();
}

std::optional<QString> LibraryPackage::mediaPath(MediaFolder kind, const QString& relativePath) const
{
    // Compared name by name, not as text: "/Media/Masters/a.mov" begins with the text
    // "/Media/Master" but does not lie in that folder.
    const QStringList prefix = relativeFolder(kind).split('/', Qt::SkipEmptyParts);
    const QStringList names = relativePath.split('/', Qt::SkipEmptyParts);
    if (m_folder.isEmpty() || names.size() <= prefix.size() || names.first(prefix.size()) != prefix)
        return std::nullopt;

    // The media folder itself may be a link, made by an owner who moved it to a larger disk.
    QString path = mediaFolder(kind);
    for (qsizetype index = prefix.size(); index < names.size(); ++index) {
        // For "/Media/Master/2024/a.mov" the loop starts at index 2, where only the name "2024" is
        // checked. At index 3 the folder "2024" is tested for being a link before "a.mov" is
        // joined. The finished path itself is not tested.
        if (!PathComponent::from(names[index]) || (index > prefix.size() && files::isLink(path)))
            return std::nullopt;
        path = paths::join(path, names[index]);
    }
    return path;
}

} // namespace server
