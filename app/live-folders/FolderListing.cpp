/*
 * Walks a live folder on disk and turns its contents into records that a scan can compare with the
 * catalog. add() reads one folder, keeps the result and then goes into the sub-folders it may
 * enter, while listedFile() applies the same rules for files to a single path. The paths of items
 * that were passed over by kind or could not be read are kept as well, so that an item that is
 * merely not catalogued is not taken for a missing one.
 */
#include "app/live-folders/FolderListing.h"

#include "app/live-folders/ImportMetadata.h"
#include "platform/Log.h"
#include "platform/Paths.h"

namespace livefolders {

namespace {

/// Downloads in progress, and sidecars.
bool hasSkippedExtension(const QString& path)
{
    // The case of the letters doesn't matter, and add() asks this of folders too, so it never
    // descends into a folder named "clip.download".
    static const QStringList extensions = {"crdownload", "download", "part", kSidecarExtension};
    return extensions.contains(paths::extension(path), Qt::CaseInsensitive);
}

QString realPath(const QString& path)
{
    return files::resolved(path).valueOr(path);
}

/// A link counts as the file that it points to. One to a folder is never followed: it could lead in a circle.
std::optional<FileRecord> fileOf(const QString& path, const files::Attributes& item, const QString& realRoot)
{
    if (hasSkippedExtension(path))
        return std::nullopt;
    if (item.kind == files::Kind::Link) {
        if (const Result<QString> target = files::resolved(path); target && !paths::isAtOrBelow(*target, realRoot)) {
            logLine("LIVEFOLDER:LINK LEADS OUT OF THE FOLDER (NOT IMPORTED) = %@ -> %@", path, *target);
            return std::nullopt;
        }
    }
    const files::Attributes target = item.kind == files::Kind::Link ? files::attributes(path).valueOr({}) : item;
    // The second test looks at the item itself, not at a link's target. A package is thus recorded
    // as one file, but a link to a package is left out like a link to any other folder.
    if (target.kind == files::Kind::File || (item.kind == files::Kind::Folder && files::isPackage(path)))
        return FileRecord::of(path, target);
    return std::nullopt;
}

} // namespace

std::optional<FileRecord> listedFile(const QString& path, const QString& root)
{
    const Result<files::Attributes> item = files::attributes(path, files::Links::DontFollow);
    return item && !paths::fileName(path).startsWith('.') ? fileOf(path, *item, realPath(root)) : std::nullopt;
}

FolderListing::FolderListing(const QString& root, CancelToken cancel, std::function<void(const QString&)> willList,
                             std::function<bool(const QString&)> descends)
    : m_realRoot(realPath(root)), m_cancel(std::move(cancel)), m_willList(std::move(willList)),
      m_descends(std::move(descends))
{}

void FolderListing::add(const QString& folder)
{
    // Starting points may overlap: after "/L" has been listed with everything in it, a later call
    // for "/L/a" ends here.
    if (m_cancel.isCancelled() || hasFolder(folder))
        return;
    if (m_willList)
        m_willList(folder);
    const Result<files::Attributes> attributes = files::attributes(folder);
    const Result<QStringList> names = files::list(folder);
    // A folder that has vanished is left out altogether. One that is there but can't be read goes
    // on and is listed as unreadable, so that the scan can hold back its judgement on what lies
    // below.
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
        // Noted before the outcome is looked at, so that sawItem() also knows an item whose
        // attributes could not be read.
        m_itemPaths.insert(path);
        if (!item)
            logLine("Can't get file attribute : %@", item.error());
        else if (std::optional<FileRecord> file = fileOf(path, *item, m_realRoot))
            listed.files.append(*std::move(file));
        else if (item->kind == files::Kind::Folder && !hasSkippedExtension(path) && m_descends(path))
            subFolders.append(path);
    }
    // The folder is entered before its sub-folders are. This keeps parents ahead of children in
    // the list, which the scan needs to find the parent of a new folder.
    m_folderPaths.insert(folder);
    m_folders.append(std::move(listed));
    for (const QString& path : subFolders)
        add(path);
}

} // namespace livefolders
