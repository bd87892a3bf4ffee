/*
 * Keeps the catalog's assets and the stored file records in step for files that a scan has found,
 * moved or lost. A found file is compared with the record under its path: the same content just
 * renews the record, other content relinks the asset, and a path without a record is imported once
 * the file has settled. Catalog and records are changed one after the other, so each route decides
 * what remains when the second change fails. The calls that change either of them hold one lock
 * from start to end, and the private methods count on it being held.
 */
#include "app/live-folders/FileCheck.h"

#include "app/Utils/DXCacheManager.h"
#include "app/Utils/DXDRMChecker.h"
#include "app/live-folders/ImportMetadata.h"
#include "catalog-client/AssetDeletion.h"
#include "catalog-client/core/DXAsset.h"
#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/import/AssetRelink.h"
#include "catalog-client/import/LiveFolderImport.h"
#include "platform/Clock.h"
#include "platform/DateNumber.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/file-events/FolderEvents.h"
#include "service-links/request/ErrorCodes.h"
#include "service-links/request/Vocabulary.h"

namespace livefolders {

namespace {

// Shared by the FileCheck objects of all libraries. It is not recursive, so check(), importFile()
// and the other private methods run under it and must not call back into a public method that
// takes it.
std::mutex scanFileLock;

/// Where the system can't say whether a file is open, one that changed this recently is taken to be.
constexpr qint64 kSettlingSeconds = 5;

// The distance to now is taken without its sign, so a date slightly ahead of the clock counts as
// fresh too: 3 seconds either way is fresh, 5 is not. A package is a folder, for which there is no
// open file to ask about, so its age alone decides.
bool isBeingWritten(const FileRecord& file)
{
    const bool isFresh = std::abs(datenumber::toDate(file.modifiedDate).secsTo(Clock::now())) < kSettlingSeconds;
    return files::isFolder(file.path) ? isFresh : files::isOpenForWriting(file.path).value_or(isFresh);
}

/// The server answered, and said so. Any other failure may pass.
bool isAssetGone(const Result<>& outcome)
{
    return !outcome && outcome.error().is(kDXCorvixServiceErrorDomain, ErrorCodeNotFoundItems);
}

} // namespace

// The place is built from the member, since the parameter has been moved from by then. This needs
// m_library to stay declared before m_place.
FileCheck::FileCheck(client::LibraryPtr library, const QString& liveFolderPath)
    : m_library(std::move(library)), m_place{m_library->packageFolder(), liveFolderPath}
{}

QString FileCheck::scanWithFile(const FileRecord& found, const client::LiveFolderPtr& parentFolder,
                                client::MediaAhead* ahead)
{
    const std::scoped_lock lock(scanFileLock);
    return check(found, parentFolder, ahead);
}

void FileCheck::scanNewFiles(const QList<FileRecord>& found, const client::LiveFolderPtr& parentFolder,
                             client::MediaAhead* ahead, const CancelToken& cancel)
{
    const std::scoped_lock lock(scanFileLock);
    // Read under the lock, so that the records include what the previous holder stored. If they
    // can't be read, nothing is imported, as known files would look new.
    const auto records = m_store.loadCacheWithLiveFolderPath(m_place);
    if (!records)
        return;
    QList<FileRecord> ready;
    for (const FileRecord& file : found) {
        // Another scan may have catalogued it meanwhile.
        if (records->searchFileWithPath(file.path))
            check(file, parentFolder, nullptr);
        else if (isReady(file))
            ready.append(file);
    }
    if (!ready.isEmpty())
        importFiles(ready, parentFolder, ahead, cancel);
}

QString FileCheck::check(const FileRecord& found, const client::LiveFolderPtr& parentFolder, client::MediaAhead* ahead)
{
    std::optional<FileRecord> known;
    // A failed load ends the check: taking the file for an unknown one would import it a second
    // time.
    if (const auto records = m_store.loadCacheWithLiveFolderPath(m_place))
        known = records->searchFileWithPath(found.path);
    else
        return {};

    // Records can differ in other fields while the content is the same. The new one comes from
    // disk without an asset ID, so it takes over the known one before the two are compared and
    // stored. If storing fails, the old record still leads to the asset, and its ID is given all
    // the same.
    if (known && known->hasSameContent(found)) {
        FileRecord renewed = found;
        renewed.assetID = known->assetID;
        if (renewed != *known && !m_store.storeFiles(m_place, {renewed}))
            logLine("Can't update file ID : %@", found.path);
        return known->assetID;
    }
    if (!isReady(found))
        return {};
    return known ? refreshFile(*known, found, parentFolder) : importFile(found, parentFolder, ahead);
}

bool FileCheck::isReady(const FileRecord& found)
{
    // A long scan reaches a file well after listing it. Its record must be of the very state that gets catalogued.
    const Result<files::Attributes> now = files::attributes(found.path);
    if (!now)
        return false;
    // Both cases note the parent folder, which unsettledFolders() hands to the caller. A file that
    // has vanished, or that is turned down for DRM below, leaves no such note.
    if (FileRecord::of(found.path, *now) != found || isBeingWritten(found)) {
        m_unsettledFolders.insert(paths::parent(found.path));
        return false;
    }
    return !DXDRMChecker::isDRMContent(found.path);
}

const QVariantMap& FileCheck::volumeMetaData()
{
    // Read at the first import and kept as long as this object lives, so later files share the one
    // reading. The namespace in front of the call is needed: without it the name would mean this
    // method itself.
    if (!m_volumeMetaData)
        m_volumeMetaData = livefolders::volumeMetaData(m_place.liveFolderPath);
    return *m_volumeMetaData;
}

// Takes its own copy of the record to complete it with the new asset's ID. Media that can't be
// read is logged but still counts as imported. The ID is given only once the record is stored,
// because remember() deletes the asset otherwise.
QString FileCheck::importFile(FileRecord found, const client::LiveFolderPtr& parentFolder, client::MediaAhead* ahead)
{
    logLine("LIVEFOLDER:NEW FILE = %@", found.path);
    const Result<client::AssetPtr> asset =
        client::LiveFolderImport(parentFolder)
            .importWithPath(found.path, metaDataWithPath(found.path, volumeMetaData()), annotationsWithPath(found.path),
                            ahead);
    if (!asset) {
        logLine("Can't import livefolder file - %@(%@)", asset.error(), found.path);
        return {};
    }
    found.assetID = (*asset)->id();
    if ((*asset)->metaValue(kDXAssetMediaUnreadable).toBool())
        logLine("LIVEFOLDER:UNREADABLE MEDIA = %@", found.path);
    return remember({{found, *asset}}) ? found.assetID : QString();
}

void FileCheck::importFiles(const QList<FileRecord>& found, const client::LiveFolderPtr& parentFolder,
                            client::MediaAhead* ahead, const CancelToken& cancel)
{
    // Built in the order of `found`, so that one index serves both lists: `ended` uses it to get
    // from a result back to the file's record.
    QList<client::LiveFile> files;
    for (const FileRecord& file : found) {
        logLine("LIVEFOLDER:NEW FILE = %@", file.path);
        files.append({file.path, metaDataWithPath(file.path, volumeMetaData()), annotationsWithPath(file.path)});
    }
    QList<std::pair<FileRecord, client::AssetPtr>> imported; // and not yet remembered
    // A file that failed is logged and gets no record, so a later scan meets it as new again.
    const auto ended = [&](qsizetype index, const Result<client::AssetPtr>& asset) {
        if (!asset) {
            logLine("Can't import livefolder file - %@(%@)", asset.error(), found[index].path);
            return;
        }
        FileRecord record = found[index];
        record.assetID = (*asset)->id();
        if ((*asset)->metaValue(kDXAssetMediaUnreadable).toBool())
            logLine("LIVEFOLDER:UNREADABLE MEDIA = %@", record.path);
        imported.append({record, *asset});
    };
    // The last callback stores what has gathered and then empties the list. Without that, a
    // further run would store the same records again, and a failure then would delete assets that
    // were already written down. The callbacks hold references to local variables and must not
    // outlive this call.
    client::LiveFolderImport(parentFolder).importWithPaths(files, ahead, cancel, ended, [&] {
        remember(imported);
        imported.clear();
    });
}

bool FileCheck::remember(const QList<std::pair<FileRecord, client::AssetPtr>>& imported)
{
    QList<FileRecord> records;
    for (const auto& [record, asset] : imported)
        records.append(record);
    // The records are stored in one step, so a failure concerns the whole list, and the assets of
    // all its files are deleted. An empty list counts as success without a call to the database.
    if (records.isEmpty() || m_store.storeFiles(m_place, records))
        return true;
    for (const auto& [record, asset] : imported) {
        logLine("Can't add file to SQLITE. - %@", record.path);
        std::ignore = client::AssetDeletion(m_library).deleteAsset(asset, false);
    }
    return false;
}

QString FileCheck::refreshFile(const FileRecord& known, FileRecord found, const client::LiveFolderPtr& parentFolder)
{
    // The creation date tells an edit from a replacement for the log only. Both are handled alike:
    // the asset stays and is pointed at the new content.
    if (found.identity.createDate == known.identity.createDate)
        logLine("LIVEFOLDER:EDIT FILE = %@", found.path);
    else
        logLine("LIVEFOLDER:REPLACE FILE %@=%@ = %@", found.identity.createDate, known.identity.createDate, found.path);

    found.assetID = known.assetID;
    const Result<> relinked = relink(found, parentFolder, true);
    // The record led to an asset that the server no longer has. It is dropped first, and the file
    // is then imported as a new one under a new asset ID.
    if (isAssetGone(relinked)) {
        forget(known);
        return importFile(found, parentFolder);
    }
    // When either step fails, the old record stays. Its content still differs from the file's, so
    // the next check comes here again.
    if (!relinked)
        logLine("Can't relink. - %@ - path=%@", relinked.error(), found.path);
    else if (!m_store.storeFiles(m_place, {found}))
        logLine("Can't SQLite DB Update for Relink - %@", found.path);
    return found.assetID;
}

void FileCheck::followMoves(const QList<FileMove>& moves)
{
    const std::scoped_lock lock(scanFileLock);
    QList<FileRecord> moved;
    for (const auto& [before, found, parentFolder] : moves) {
        const bool keepsName = paths::fileName(before.path) == paths::fileName(found.path);
        logLine(keepsName ? "LIVEFOLDER:MOVE FILE = %@ -> %@" : "LIVEFOLDER:RENAME FILE = %@ -> %@", before.path,
                found.path);

        // The old size and date stay, so that a file that was edited as well is refreshed next.
        FileRecord record = before;
        // Say a file of 100 bytes was moved and has grown to 120. It is relinked and stored under
        // its new path with 100, so the check that follows finds 120 against 100 and refreshes the
        // asset.
        record.path = found.path;
        const Result<> relinked = relink(record, parentFolder, false);
        if (relinked) {
            moved.append(record);
        } else if (isAssetGone(relinked)) {
            logLine("LIVEFOLDER:(Already exist in SQLite -> DELETE SQLITE) = %@", found.path);
            forget(before);
        } else {
            // For any other failure the record stays under the old path, so a later scan can
            // recognise the same move and try again.
            logLine("Can't relink asset. assetID=%@, fileSize=%@ path=%@", before.assetID, found.size, found.path);
        }
    }
    // Storing rewrites the records of the same assets, so the old paths need no removal of their
    // own. With no moves left, the empty result stands for success.
    if (const Result<> stored = moved.isEmpty() ? Result<>() : m_store.storeFiles(m_place, moved); !stored)
        logLine("Can't update renamed file(SQLITE). : %@", stored.error());
}

void FileCheck::deleteFile(const FileRecord& record)
{
    const std::scoped_lock lock(scanFileLock);
    logLine("LIVEFOLDER:DELETE FILE = %@", record.path);
    // The asset goes first and the record after it. An asset that is already gone counts as
    // deleted. After any other failure the record stays, so that a later scan can find the file
    // missing and try again.
    const Result<> deleted = client::AssetDeletion(m_library).deleteAssetWithID(record.assetID, false);
    if (deleted || isAssetGone(deleted))
        forget(record);
    else
        logLine("Can't delete file. - %@ (%@)", record.assetID, record.path);
}

Result<> FileCheck::relink(const FileRecord& file, const client::LiveFolderPtr& parentFolder,
                           bool updateMediaInfo) const
{
    RETURN_IF_FAILED(client::AssetRelink(m_library).relinkAssetWithID(
        file.assetID, {parentFolder->id(), file.path, file.size, updateMediaInfo}));
    // Reached only after a successful relink. A plain move passes false, as the content has not
    // changed. The ID is copied into the task, since `file` may no longer exist when the main
    // thread runs it.
    if (updateMediaInfo)
        dispatch::onMain([assetID = file.assetID] { DXCacheManager::sharedManager().initCacheWithAssetID(assetID); });
    return {};
}

void FileCheck::forget(const FileRecord& record) const
{
    if (!m_store.removeFileWithPath(m_place, record.path))
        logLine("Can't delete file from SQLITE. - %@ (%@)", record.assetID, record.path);
}

} // namespace livefolders
