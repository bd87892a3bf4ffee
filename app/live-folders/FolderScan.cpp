/*
 * Compares what is on disk in one live folder with the folder nodes and file records that the
 * catalog knows, and brings the catalog in line. run() goes through fixed steps: list the disk,
 * match folders, follow moved files, check the remaining files, and delete what is gone. Moves
 * come before checks and deletions, as a moved item would otherwise look like a new one and a lost
 * one. The steps hand on their findings in shared members: the listing, the nodes by path, the
 * records from the start, the moved assets and the folders in doubt.
 */
#include "app/live-folders/FolderScan.h"

#include "app/Utils/DXAppData.h"
#include "app/Utils/Notifications.h"
#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/import/MediaAhead.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "service-links/file-types/FileTypes.h"

using client::LiveFolderPtr;
using client::ScanStatus;

namespace livefolders {

namespace {

// Only a clear "not found" counts. After any other error the item is taken to be there, and so is
// a link whose target is gone, because links are not followed.
bool isMissing(const QString& path)
{
    const auto item = files::attributes(path, files::Links::DontFollow);
    return !item && item.error().isNotFound();
}

/// The most new files that are checked for being settled before any of them is imported, so that none waits long
/// between its check and its import.
constexpr qsizetype kMostFilesTogether = 256;

FolderListing everythingIn(const QString& folder, const CancelToken& cancel,
                           const std::function<void(const QString&)>& willList)
{
    FolderListing listing(folder, cancel, willList, [](const QString&) { return true; });
    listing.add(folder);
    return listing;
}

QHash<QString, FileIdentity> identitiesByPath(const FolderListing& listing)
{
    QHash<QString, FileIdentity> identities;
    for (const ListedFolder& folder : listing.folders()) {
        for (const FileRecord& file : folder.files)
            identities.insert(file.path, file.identity);
    }
    return identities;
}

} // namespace

// Merging only widens a scope: if one of the two may delete, the merged one may.
void ScanScope::add(const ScanScope& other)
{
    trees += other.trees;
    folders += other.folders;
    mayDelete |= other.mayDelete;
}

void setScanStatus(const LiveFolderPtr& node, ScanStatus status)
{
    // checkFiles() sets the status again for each file it handles, so an unchanged one must not be
    // announced. For a library that isn't the current one, the status is kept without a
    // notification.
    if (node->scanStatus() == status)
        return;
    node->setScanStatus(status);
    if (node->library() == DXAppData::sharedData().currentLibrary())
        NOTI_LIVEFOLDER_UPDATE_STATUS.postLater(node);
}

FolderScan::FolderScan(LiveFolderPtr root, client::LibraryPtr library, ScanScope scope, CancelToken cancel,
                       std::function<void(const QString&)> willList)
    : m_root(std::move(root)), m_library(std::move(library)), m_scope(std::move(scope)), m_cancel(std::move(cancel)),
      m_willList(std::move(willList)), m_files(m_library, m_root->path())
{}

ScanStatus FolderScan::run()
{
    if (const ScanStatus status = rootStatus(); status != ScanStatus::Normal)
        return status;
    const auto known = DXLiveFolderSqlite::sharedInstance().loadCacheWithLiveFolderPath(m_files.place());
    if (!known) {
        logLine("Can't load cache SQlite DB - %@", m_root->path());
        return ScanStatus::Error;
    }
    // Stays as it was at the start, so that later steps can still look up where a file used to be
    // after its record has moved on.
    m_known = *known;
    if (!m_scope.trees.isEmpty())
        setScanStatus(m_root, ScanStatus::Scanning);

    for (const auto step : {&FolderScan::list, &FolderScan::matchFolders, &FolderScan::followMovedFiles,
                            &FolderScan::checkFiles, &FolderScan::deleteNotScannedFoldersAndFiles}) {
        if (!mustStop())
            (this->*step)();
    }
    // The folder is examined anew, because its volume or the library may have gone during the
    // steps.
    return m_cancel.isCancelled() ? ScanStatus::Paused : rootStatus();
}

ScanStatus FolderScan::rootStatus() const
{
    if (!m_library->onlineStatus())
        return ScanStatus::LibraryOffline;
    const Result<files::Attributes> folder = files::attributes(m_root->path());
    const Result<QStringList> names = files::list(m_root->path());
    // A folder that isn't found is offline, while one that is there but can't be read is an error.
    if (!folder || !names)
        return !names && names.error().isNotFound() ? ScanStatus::FolderOffline : ScanStatus::Error;
    // A mount point without its volume is an empty folder, but not the one that we know.
    return names->isEmpty() && !m_root->isFolder(*folder) ? ScanStatus::FolderOffline : ScanStatus::Normal;
}

bool FolderScan::mustStop() const
{
    return m_cancel.isCancelled() || !m_library->onlineStatus();
}

// Builds the index afresh, as moving one node changes the paths of the nodes below it too.
void FolderScan::indexNodes()
{
    m_nodes = {{m_root->path(), m_root}};
    for (const LiveFolderPtr& node : m_root->descendants())
        m_nodes.insert(node->path(), node);
}

void FolderScan::list()
{
    indexNodes();
    // A sub-folder is entered if it lies in a requested tree, has no node yet, or is not the
    // folder that its node stands for. With only "/L/a" asked for as a single folder, a known
    // "/L/a/b" is passed over, but a new "/L/a/c" is listed with all that it holds.
    m_listing.emplace(m_root->path(), m_cancel, m_willList, [this](const QString& path) {
        const auto holds = [&](const QString& tree) { return paths::isAtOrBelow(path, tree); };
        const LiveFolderPtr node = m_nodes.value(path);
        return std::ranges::any_of(m_scope.trees, holds) || !node ||
               !node->isFolder(files::attributes(path).valueOr({}));
    });
    QStringList starts = (m_scope.trees + m_scope.folders).values();
    // A path sorts before the paths that it begins, so "/L/a" is listed before "/L/a/b", and add()
    // passes over what has been reached already.
    starts.sort();
    for (const QString& folder : starts) {
        // An event may name a folder by a path that it no longer has.
        if (m_nodes.contains(folder))
            m_listing->add(folder);
    }
    // Where something came from, or went to, may lie anywhere in the live folder.
    m_sawEverything = m_scope.trees.contains(m_root->path());
    // The partial listing is thrown away and replaced by one of the whole live folder. The flag
    // also decides later whether anything may be deleted.
    if (!m_sawEverything && seesSignsOfMoves()) {
        m_listing.emplace(everythingIn(m_root->path(), m_cancel, m_willList));
        m_sawEverything = true;
    }
}

bool FolderScan::seesSignsOfMoves() const
{
    for (const ListedFolder& folder : m_listing->folders()) {
        if (movedNodeFor(folder))
            return true;
        for (const FileRecord& file : folder.files) {
            // The same identity on record under another path hints at a move, even if the old file
            // turns out to be still there. followMovedFiles() settles that.
            const QList<FileRecord> same = m_known.searchFileWithFileID(file.identity);
            if (std::ranges::any_of(same, [&](const FileRecord& record) { return record.path != file.path; }))
                return true;
        }
    }
    // Absence means something only where the parent was listed. If "/L/a" was listed and "/L/b"
    // was not, a missing "/L/a/x.jpg" is a sign, but nothing can be said of "/L/b/y.jpg".
    const auto isAbsent = [&](const QString& path) {
        return m_listing->hasFolder(paths::parent(path)) && !m_listing->sawItem(path);
    };
    return std::any_of(m_known.records().keyBegin(), m_known.records().keyEnd(), isAbsent) ||
           std::any_of(m_nodes.keyBegin(), m_nodes.keyEnd(), isAbsent);
}

// More than a question: a folder that fails is added to those in doubt, and isGone() then spares
// what is below it. An empty folder fails when its node stands for another one, as a mount point
// without its volume would.
bool FolderScan::trusts(const ListedFolder& folder)
{
    const LiveFolderPtr node = m_nodes.value(folder.path);
    const bool mayBeUnmounted = node && folder.isEmpty && !node->isFolder(folder.attributes);
    if (folder.isReadable && !mayBeUnmounted)
        return true;
    m_doubtfulFolders.append(folder.path);
    return false;
}

void FolderScan::matchFolders()
{
    QList<const ListedFolder*> unmatched;
    for (const ListedFolder& folder : m_listing->folders()) {
        const LiveFolderPtr node = m_nodes.value(folder.path);
        // Asked before the node is looked at, so that doubts are noted for folders without a node
        // too. A doubtful folder that has a node is not matched, or the node would take on the
        // identity of a bare mount point.
        const bool isTrusted = trusts(folder);
        if (!node || (isTrusted && !node->isFolder(folder.attributes)))
            unmatched.append(&folder);
    }
    if (unmatched.isEmpty())
        return;

    QList<std::function<void()>> announcements;
    // The folders are handled in one change of the registry. Their notifications wait until it has
    // been saved, so that nobody hears of a change that failed. The index is rebuilt in either
    // case, since it was altered on the way.
    const Result<> saved = m_library->liveFolderRegistry().change([&] {
        for (const ListedFolder* folder : unmatched)
            scanWithDirectory(*folder, announcements);
        return Result<>();
    });
    indexNodes();
    if (!saved)
        return logLine("Can't add sub folder : %@", saved.error());
    for (const auto& announce : announcements)
        announce();
}

LiveFolderPtr FolderScan::movedNodeFor(const ListedFolder& folder) const
{
    const LiveFolderPtr node = m_nodes.contains(folder.path)
                                   ? nullptr
                                   : m_root->subFolderWithFileID(QString::number(folder.attributes.fileNumber));
    // The file number alone is not enough, as it can be used again. The node must stand for this
    // very folder, and its old path must no longer lead there.
    const bool hasMoved = node && node != m_root && node->isFolder(folder.attributes) &&
                          !node->isFolder(files::attributes(node->path()).valueOr({}));
    return hasMoved ? node : nullptr;
}

void FolderScan::scanWithDirectory(const ListedFolder& folder, QList<std::function<void()>>& announcements)
{
    // Another folder under the same name, or the same one seen anew after its volume was mounted again.
    if (const LiveFolderPtr node = m_nodes.value(folder.path)) {
        // The node may also be here because a parent was moved earlier in this loop. If "/L/a"
        // became "/L/b", the index then holds "/L/b/c" already. That node still stands for the
        // same folder, and nothing is left to do.
        if (!node->isFolder(folder.attributes) && !node->takeIdentity(folder.attributes))
            logLine("Can't get folder ID. - %@", folder.path);
        return;
    }
    const LiveFolderPtr parent = m_nodes.value(paths::parent(folder.path));
    // Parents come first in the listing, so a missing one could not be added. Its sub-folders are
    // then left out as well.
    if (!parent)
        return;

    if (const LiveFolderPtr node = movedNodeFor(folder)) {
        // Path and parent are read before the registry changes them. The log and the notification
        // need the old ones.
        const QString oldPath = node->path();
        const LiveFolderPtr oldParent = node->parent();
        logLine(oldParent == parent ? "LIVEFOLDER:RENAME FOLDER = %@ -> %@" : "LIVEFOLDER:MOVE IN FOLDER = %@ -> %@",
                oldPath, folder.path);
        client::LiveFolderRegistry& registry = m_library->liveFolderRegistry();
        if (!(oldParent == parent
                  ? registry.renameLiveSubFolderWithFileID(node->fileID(), paths::fileName(folder.path), m_root)
                  : registry.moveLiveSubFolderWithFileID(node->fileID(), folder.path, m_root)))
            return logLine("Can't move live folder. - %@ -> %@", oldPath, folder.path);
        announcements.append([=] { NOTI_LIVEFOLDER_SUBFOLDER_MODIFIED.postLater(node, oldParent); });
        return indexNodes();
    }

    logLine("LIVEFOLDER:NEW FOLDER = %@", folder.path);
    const Result<LiveFolderPtr> added = parent->addSubFolderWithPath(folder.path);
    if (!added)
        return logLine("Can't add sub folder : %@", folder.path);
    // Entered at once, so that sub-folders that come later in the same loop find their parent.
    m_nodes.insert(folder.path, *added);
    announcements.append([node = *added] { NOTI_LIVEFOLDER_SUBFOLDER_ADDED.postLater(node); });
}

void FolderScan::followMovedFiles()
{
    QList<FileMove> moves;
    const QHash<QString, FileIdentity> onDisk = identitiesByPath(*m_listing);

    // A file has left its name when that is free, or taken by another known file. An unknown file under the old name
    // is how programs save: the asset stays with the name.
    const auto hasLeft = [&](const FileRecord& record) {
        // `onDisk` holds only what counts as a file. A name that it lacks may still belong to a
        // folder or to something unreadable, so the disk is asked.
        const auto occupant = onDisk.find(record.path);
        if (occupant == onDisk.end())
            return isMissing(record.path);
        // If a.jpg and b.jpg swap names, each name holds another known file, so both have left. If
        // a program saves a new file as a.jpg and keeps the old one as a.bak, the newcomer is
        // unknown and the asset stays with a.jpg.
        return *occupant != record.identity && !m_known.searchFileWithFileID(*occupant).isEmpty();
    };
    for (const ListedFolder& folder : m_listing->folders()) {
        for (const FileRecord& file : folder.files) {
            const std::optional<FileRecord> here = m_known.searchFileWithPath(file.path);
            if (here && here->identity == file.identity)
                continue;
            // Several records can share an identity, as hard links do. The first one that has left
            // its name is taken, and no asset is moved twice.
            for (const FileRecord& before : m_known.searchFileWithFileID(file.identity)) {
                if (m_movedAssets.contains(before.assetID) || !hasLeft(before))
                    continue;
                m_movedAssets.insert(before.assetID);
                moves.append({before, file, m_nodes.value(folder.path)});
                break;
            }
        }
    }

    // A file moved over another has replaced it, unless that one has moved on too.
    const auto replacesAnother = [&](const FileMove& move) {
        const std::optional<FileRecord> there = m_known.searchFileWithPath(move.found.path);
        return there && !m_movedAssets.contains(there->assetID);
    };
    // Dropping a move leaves its asset in place, which can turn another move into a replacement,
    // so the search starts over each time. With a to b and b to c, where c is known and has not
    // moved, b to c is dropped first and then a to b. The checks and the deletion step deal with
    // these files instead.
    for (auto move = moves.begin(); (move = std::ranges::find_if(moves, replacesAnother)) != moves.end();
         moves.erase(move))
        m_movedAssets.remove(move->before.assetID);

    // Noted before moves without a parent node are dropped and before any relinking can fail.
    // checkFiles() would otherwise import such a file as new while its asset still waits under the
    // old name.
    for (const FileMove& move : std::as_const(moves))
        m_moveTargets.insert(move.found.path);
    moves.removeIf([](const FileMove& move) { return !move.parentFolder; });
    m_files.followMoves(moves);
}

void FolderScan::checkFiles()
{
    // Loaded again because followMoves() has just changed the records. The ones from the start
    // serve if that fails.
    const auto records =
        DXLiveFolderSqlite::sharedInstance().loadCacheWithLiveFolderPath(m_files.place()).valueOr(m_known);
    const auto needsCheck = [&](const FileRecord& file) {
        const std::optional<FileRecord> known = records.searchFileWithPath(file.path);
        const bool isSameFile = known && known->identity == file.identity;
        if (m_moveTargets.contains(file.path) && !isSameFile)
            return false; // its move failed, and the next scan tries that again
        return !isSameFile || !known->hasSameContent(file);
    };
    // The media of new files is read on the other cores while the files before them are catalogued.
    QStringList newFiles;
    // Goes through the folders in the same order and with the same conditions as the main loop
    // below. `checked` depends on that, as it serves as the index of the next new file. Packages
    // are left out and are imported one by one.
    for (const ListedFolder& folder : m_listing->folders()) {
        for (const FileRecord& file : folder.files) {
            if (m_nodes.contains(folder.path) && needsCheck(file) && !records.searchFileWithPath(file.path) &&
                !files::isFolder(file.path))
                newFiles.append(file.path);
        }
    }
    // With a single new file there is nothing to read ahead. It then goes through scanWithFile(),
    // and `together` stays empty.
    const std::unique_ptr<client::MediaAhead> ahead =
        newFiles.size() > 1 ? client::MediaAhead::forPackage(m_library->packageFolder()) : nullptr;
    qsizetype readUpTo = 0;
    qsizetype checked = 0;
    const auto readAhead = [&] {
        // `checked` already counts the current new file. With a depth of 4, the first of ten new
        // files brings the reading up to index 5, and each further new file adds one more until
        // the list ends.
        for (; ahead && readUpTo < std::min(newFiles.size(), checked + 1 + ahead->depth()); ++readUpTo)
            ahead->prepare(newFiles[readUpTo], filetypes::typeOfPath(newFiles[readUpTo]));
    };

    // New files of a folder are imported together, their records stored several to a request.
    QList<FileRecord> together;
    for (const ListedFolder& folder : m_listing->folders()) {
        const LiveFolderPtr node = m_nodes.value(folder.path);
        if (!node)
            continue;
        // The batch is emptied even when the scan must stop. Files dropped that way have no record
        // yet and are found as new by a later scan.
        const auto importTogether = [&] {
            if (!together.isEmpty() && !mustStop())
                m_files.scanNewFiles(together, node, ahead.get(), m_cancel);
            together.clear();
        };
        for (const FileRecord& file : folder.files) {
            if (mustStop())
                return;
            if (!needsCheck(file))
                continue;
            setScanStatus(m_root, ScanStatus::Scanning);
            setScanStatus(node, ScanStatus::Scanning);
            const bool isNew = checked < newFiles.size() && newFiles[checked] == file.path;
            checked += isNew ? 1 : 0;
            readAhead();
            if (isNew && ahead) {
                together.append(file);
                if (together.size() >= kMostFilesTogether)
                    importTogether();
                continue;
            }
            // Files that are waiting go first, so that the order of the listing is kept and none
            // of them waits for a file that may take long.
            importTogether();
            m_files.scanWithFile(file, node, nullptr);
        }
        // A batch goes to one parent node, so it must be finished before the next folder begins.
        importTogether();
        if (mustStop())
            return;
        // The root is left out because its final status is what run() returns.
        if (node != m_root)
            setScanStatus(node, folder.isReadable ? ScanStatus::Normal : ScanStatus::Error);
    }
}

bool FolderScan::isInDoubt(const QString& path) const
{
    return std::ranges::any_of(m_doubtfulFolders, [&](const QString& folder) { return paths::isBelow(path, folder); });
}

bool FolderScan::isGone(const QString& path) const
{
    // The listing and the doubts are consulted first, and the disk only for what they leave open.
    // A path counts as gone only if all three agree.
    return !m_listing->sawItem(path) && !isInDoubt(path) && isMissing(path);
}

void FolderScan::deleteNotScannedFoldersAndFiles()
{
    // After a partial listing, a missing item might just as well lie in a folder that was not
    // read.
    if (!m_scope.mayDelete || !m_sawEverything)
        return;
    QList<FileRecord> gone;
    for (const FileRecord& record : m_known.records()) {
        // These records still carry the old paths, so a moved file would look gone here and its
        // asset would be deleted.
        if (!m_movedAssets.contains(record.assetID) && isGone(record.path))
            gone.append(record);
    }
    QList<LiveFolderPtr> goneFolders = m_root->descendants();
    goneFolders.removeIf([&](const LiveFolderPtr& node) { return !isGone(node->path()); });
    if (gone.isEmpty() && goneFolders.isEmpty())
        return;

    // Something moved while we were listing can have slipped past in both places, and a volume can have gone since.
    const FolderListing again = everythingIn(m_root->path(), m_cancel, {});
    QSet<FileIdentity> elsewhere;
    for (const ListedFolder& folder : again.folders()) {
        // Folders that have become doubtful since the first listing are noted by this call, and
        // mayGo() below then spares what they contain.
        if (!trusts(folder))
            continue;
        for (const FileRecord& file : folder.files) {
            // Something that the first listing did not see has arrived since. If x.jpg went from
            // "/L/b" to "/L/a" after "/L/a" had been read, its identity turns up here and its
            // asset is kept.
            if (!m_listing->sawItem(file.path))
                elsewhere.insert(file.identity);
        }
    }
    // Asked for each item just before it goes, since a volume can vanish between two deletions and
    // would make the rest look gone.
    const auto mayGo = [&](const QString& path) {
        return !mustStop() && rootStatus() == ScanStatus::Normal && isGone(path);
    };
    for (const FileRecord& record : gone) {
        if (!elsewhere.contains(record.identity) && mayGo(record.path))
            m_files.deleteFile(record);
    }
    for (const LiveFolderPtr& node : goneFolders) {
        const LiveFolderPtr parent = node->parent();
        // Only the topmost folder of a missing branch is removed: if "/L/a" and "/L/a/b" are gone,
        // that is "/L/a". A single newly arrived file is enough to keep all missing folders for
        // this scan, as a whole folder may have been on the move.
        if (goneFolders.contains(parent) || !elsewhere.isEmpty() || !mayGo(node->path()))
            continue;
        logLine("LIVEFOLDER:DELETE FOLDER = %@", node->path());
        if (parent && parent->removeSubFolderWithPath(node->path()))
            NOTI_LIVEFOLDER_SUBFOLDER_REMOVED.postLater(node, parent);
        else
            logLine("Can't remove sub folder : %@", node->path());
    }
}

} // namespace livefolders
