/*
 * Keeps the watch folders in memory and in a plist, and says in words why a folder may not be
 * used. Both ways to change the list copy it, alter the copy and pass it to the private save,
 * which writes the file before it replaces the list in memory. The agent's troubles are held apart
 * from the list, are never written to the file, and are looked up by watched path. The objection
 * methods compare a path with the listed folders and the disk without changing either.
 */
#include "app/workflows/watch-folders/DXWatchFolderManager.h"

#include "catalog-client/core/DXCorvixUtil.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/PropertyList.h"
#include "platform/Texts.h"
#include "platform/Values.h"

namespace {

/// Through a link, a folder could come to store its files into itself.
bool isSameFolder(const QString& first, const QString& second)
{
    // Equal strings settle the question without the disk; only differing paths are compared as
    // files.
    return first == second || files::isSameFile(first, second);
}

} // namespace

DXWatchFolderManager& DXWatchFolderManager::sharedManager()
{
    static DXWatchFolderManager manager;
    return manager;
}

QString DXWatchFolderManager::watchFolderPlistPath()
{
    return paths::join(client::DXCorvixUtil::preferenceFolder(), "watchfolder.plist");
}

Result<> DXWatchFolderManager::load()
{
    const Result<QVariantList> stored = plist::readList(watchFolderPlistPath());
    // A file that is not there yet counts as an empty start and not as a failure. Any other error
    // goes back to the caller, and the list in memory stays as it was.
    if (!stored)
        return stored.error().isNotFound() ? Result<>() : stored.error();

    QList<DXWatchFolder> folders;
    for (const QVariant& entry : *stored) {
        // Entries that are not maps are skipped, so the next save writes the file without them.
        if (values::isMap(entry))
            folders << DXWatchFolder::watchFolderWithDictionary(entry.toMap());
    }
    m_watchFolders.set(folders);
    return {};
}

Result<> DXWatchFolderManager::save(const QList<DXWatchFolder>& folders)
{
    const QString path = watchFolderPlistPath();
    // A file that exists but can't be read as a list is moved out of the way before it is written
    // over. If that fails, nothing is written and the list in memory stays unchanged.
    if (files::isFile(path) && !plist::readList(path))
        RETURN_IF_FAILED(files::setAside(path));

    QVariantList stored;
    for (const DXWatchFolder& folder : folders)
        stored << folder.watchFolderDictionary();
    // The write has to come first: if it fails, the function returns here and readers go on seeing
    // the list that matches the file.
    RETURN_IF_FAILED(plist::write(path, stored));
    m_watchFolders.set(folders);
    return {};
}

Result<> DXWatchFolderManager::addWatchFolder(const DXWatchFolder& folder, const QString& replacedPath)
{
    QList<DXWatchFolder> folders = watchFolders();
    // With folders A, B, C and `replacedPath` B, the new one lands between A and C. If no folder
    // has that path, it becomes the fourth.
    if (const auto replaced = std::ranges::find(folders, replacedPath, &DXWatchFolder::path); replaced != folders.end())
        *replaced = folder;
    else
        folders << folder;
    return save(folders);
}

Result<> DXWatchFolderManager::removeWatchFolders(const QStringList& paths)
{
    QList<DXWatchFolder> folders = watchFolders();
    folders.removeIf([&](const DXWatchFolder& folder) { return paths.contains(folder.path); });
    return save(folders);
}

void DXWatchFolderManager::setTroubles(const QHash<QString, WatchFolderTrouble>& troubles)
{
    // The new set replaces the old one whole, so a folder missing from it has no trouble any more.
    // It is stored before the post, so that whoever is notified reads the new state.
    m_troubles.set(troubles);
    troublesChanged.post();
}

QString DXWatchFolderManager::troubleOf(const QString& watchedPath) const
{
    const std::optional<WatchFolderTrouble> trouble =
        m_troubles.with([&](const QHash<QString, WatchFolderTrouble>& all) {
            return all.contains(watchedPath) ? std::optional(all[watchedPath]) : std::nullopt;
        });
    if (!trouble)
        return {};
    // For a watched "/a/b" and a trouble in "/a/b/c/d", the text names "c/d".
    if (trouble->folder != watchedPath)
        return LocalizedString("preferences.watchfolder.trouble.inner.unreadable",
                               QDir(watchedPath).relativeFilePath(trouble->folder));
    // ENOENT and ENOTDIR both mean that the path no longer leads to a folder. Any other code, such
    // as EACCES, is reported as unreadable.
    const bool isGone = trouble->code == ENOENT || trouble->code == ENOTDIR;
    return LocalizedString(isGone ? "preferences.watchfolder.trouble.gone"
                                  : "preferences.watchfolder.trouble.unreadable");
}

bool DXWatchFolderManager::isExistFolder(const QString& path, const QString& replacedPath) const
{
    return std::ranges::any_of(watchFolders(), [&](const DXWatchFolder& folder) {
        return folder.path != replacedPath && isSameFolder(folder.path, path);
    });
}

bool DXWatchFolderManager::isExistStoreToFolder(const QString& path, const QString& replacedPath) const
{
    return std::ranges::any_of(watchFolders(), [&](const DXWatchFolder& folder) {
        // `storeToPath` counts only for folders of the Reference type; with other types it is
        // ignored here.
        return folder.path != replacedPath && folder.importType == DXWatchFolder::ImportType::Reference &&
               isSameFolder(folder.storeToPath, path);
    });
}

QString DXWatchFolderManager::objectionToWatching(const QString& path, const QString& replacedPath) const
{
    if (isExistFolder(path, replacedPath))
        return LocalizedString("preferences.watchfolder.already.exist", path);
    if (isExistStoreToFolder(path, replacedPath))
        return LocalizedString("preferences.watchfolder.already.exist.storeto", path);
    // Only a listing that fails is an objection; an empty folder passes.
    if (!files::list(path))
        return LocalizedString("preferences.watchfolder.cant.add.watchfolder", path);
    return {};
}

QString DXWatchFolderManager::objectionToStoringIn(const QString& path, const QString& watchedPath,
                                                   const QString& replacedPath) const
{
    if (!files::isFolder(path))
        return LocalizedString("preferences.watchfolder.storeto.external.location.not.exist", path);
    // `watchedPath` is compared on its own, since the folder being set up may not be in the list
    // yet. When a watch folder moves from "/a" to "/b", storing in "/a" is allowed, because the
    // entry at `replacedPath` is skipped.
    if (isSameFolder(path, watchedPath) || isExistFolder(path, replacedPath))
        return LocalizedString("preferences.watchfolder.already.exist", path);
    return {};
}
