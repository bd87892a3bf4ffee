#include "app/live-folders/FolderListing.h"

#include "app/live-folders/ImportMetadata.h"
#include "platform/Log.h"
#include "platform/Paths.h"

namespace livefolders {

namespace {

/// Downloads in progress, and sidecars.
bool hasSkippedExtension(const QString& path)
{
    static const QStringList extensions = {"crdownload", "download", "part", kSidecarExtension};
    return extensions.contains(paths::extension(path), Qt::CaseInsensitive);
}

/// A link counts as the file that it points to. One to a folder is never followed: it could lead in a circle.
std::optional<FileRecord> fileOf(const QString& path, const files::Attributes& item)
{
    if (hasSkippedExtension(path))
        return std::nullopt;
    const files::Attributes target = item.kind == files::Kind::Link ? files::attributes(path).valueOr({}) : item;
    if (target.kind == files::Kind::File || (item.kind == files::Kind::Folder && files::isPackage(path)))
        return FileRecord::of(path, target);
    return std::nullopt;
}

} // namespace

std::optional<FileRecord> listedFile(const QString& path)
{
    const Result<files::Attributes> item = files::attributes(path, files::Links::DontFollow);
    return item && !paths::fileName(path).startsWith('.') ? fileOf(path, *item) : std::nullopt;
}

void FolderListing::add(const QString& folder)
{
    if (m_cancel.isCancelled() || hasFolder(folder))
        return;
    if (m_willList)
        m_willList(folder);
    const Result<files::Attributes> attributes = files::attributes(folder);
    const Result<QStringList> names = files::list(folder);
    if (!attributes && attributes.error().isNotFound())
        return;
    if (!names)
        logLine("Can't get contents of directory : %@ - %@", folder, names.error());

    ListedFolder listed{folder, attributes.valueOr({}), {}, attributes && names, names && names->isEmpty()};
    QStringList subFolders;
    for (const QString& name : names.valueOr({})) {
        if (name.startsWith('.'))
            continue;
        const QString path = paths::join(folder, name);
        const Result<files::Attributes> item = files::attributes(path, files::Links::DontFollow);
        m_itemPaths.insert(path);
        if (!item)
            logLine("Can't get file attribute : %@", item.error());
        else if (std::optional<FileRecord> file = fileOf(path, *item))
            listed.files.append(*std::move(file));
        else if (item->kind == files::Kind::Folder && !hasSkippedExtension(path) && m_descends(path))
            subFolders.append(path);
    }
    m_folderPaths.insert(folder);
    m_folders.append(std::move(listed));
    for (const QString& path : subFolders)
        add(path);
}

} // namespace livefolders
