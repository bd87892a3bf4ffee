#include "catalog-client/LocalLibraries.h"

#include "catalog-client/CorvixKit.h"
#include "catalog-client/ServerControl.h"
#include "catalog-client/core/DXCorvixUtil.h"
#include "catalog-client/core/DXLibraryManager.h"
#include "catalog-client/core/LibraryLock.h"
#include "platform/Files.h"
#include "platform/FolderBackup.h"
#include "platform/Log.h"
#include "platform/PathComponent.h"
#include "platform/Paths.h"
#include "platform/PropertyList.h"
#include "platform/Texts.h"
#include "service-links/agent-links/DXWorkflowEngineInterface.h"
#include "service-links/request/ErrorCodes.h"

#include <QDir>

namespace client {

using namespace DXCorvixUtil;

namespace {

/// These operations move the same folders about, so only one runs at a time.
std::mutex lifecycleMutex;

DXLibraryManager& manager()
{
    return DXLibraryManager::sharedManager();
}

Error invalidPackageError()
{
    return clientError(ClientError::InvalidParameter, "library.error.package.invalid");
}

/// The two places of a library's database: where its server works, and the copy that travels with the package.
struct DatabaseFolders {
    QString working;
    QString backup;

    /// The name comes from a file that anyone may have written, and these folders get replaced and removed.
    static Result<DatabaseFolders> of(const DXLibrary& library)
    {
        const auto name = PathComponent::from(library.dbName());
        if (!name)
            return invalidPackageError();
        return DatabaseFolders{paths::join(mongoDBFolder(), name->text()),
                               paths::join(dbFolderWithPackageFolder(library.packageFolder()), name->text())};
    }
};

void logIfFailed(const char* what, const Result<>& outcome)
{
    if (!outcome)
        logLine("%s: %@", what, outcome.error());
}

SyncHandler onMainThread(const QObject* context, SyncHandler handler)
{
    if (!handler)
        return {};
    return [recipient = dispatch::Recipient(context), handler = std::move(handler)](const LibraryPtr& library) {
        recipient.post([=] { handler(library); });
    };
}

/// No bookmark is stored for it: our own programs need none, and a stored one opens the folder to network users.
Result<> checkReachable(const QString& folder)
{
    if (files::isFolder(folder))
        return {};
    logLine("Can't create bookmark url: %@", folder);
    return clientError(ClientError::CannotCreateBookmark, "bookmark.error.cannot.create.url");
}

Result<> writeDescription(const DXLibrary& library)
{
    const Result<> written = library.writeToFile();
    if (written)
        return {};
    logLine("%s, Can't writeToFile Library", written.error());
    return clientError(ClientError::CannotSave, "library.error.cannot.save");
}

Result<> fillNewPackage(DXLibrary& library)
{
    for (const auto folderOf :
         {projectFolderWithPackageFolder, mediaFolderWithPackageFolder, workflowFolderWithPackageFolder,
          extraFolderWithPackageFolder, liveFolderWithPackageFolder, fcpxLibraryFolderWithPackageFolder})
        RETURN_IF_FAILED(createFolder(folderOf(library.packageFolder())));
    RETURN_IF_FAILED(library.projectTree().saveProjects());
    return writeDescription(library);
}

/// Has the server run the library, and lists it.
Result<> enlist(const LibraryPtr& library)
{
    // A save of the registry in between would make the server drop the library again.
    const auto turn = manager().takeTurn();
    Result<> served = ServerControl::call(DXCorvixService::addLibraryWith, library->libDictionary());
    if (!served && isCorvixError(served.error(), ErrorCodeSameDatabaseName))
        served = ServerControl::shared().launchDatabase(*library);
    RETURN_IF_FAILED(served);
    library->setOnlineStatus(true);
    return manager().addLibraries({library});
}

Result<> restoreDatabase(const DatabaseFolders& folders)
{
    if (files::exists(folders.working))
        return {};
    logLine("restore database syncing:%@ -> %@", folders.backup, folders.working);
    const Result<> restored = files::restoreFolder(folders.backup, folders.working, {"mongod.lock"});
    if (restored)
        return {};
    logLine("Can't copy db file : %@ -> to dest : %@, error:%@", folders.backup, folders.working, restored.error());
    return clientError(ClientError::RestoreFailed, "library.error.db.restore.failed");
}

enum class AfterBackup { Resume, StayStopped };

/// Copies the database while it is stopped, as the files of a running one need not fit together.
/// After a failure it runs again in any case.
Result<> backUpDatabase(const DXLibrary& library, const DatabaseFolders& folders, AfterBackup after)
{
    const auto wasRunning = ServerControl::isDatabaseRunning(library.dbName());
    RETURN_IF_FAILED(wasRunning);
    if (*wasRunning)
        RETURN_IF_FAILED(ServerControl::call(DXCorvixService::terminateLibraryForDBName, library.dbName()));

    logLine("backup database syncing:%@ -> %@", folders.working, folders.backup);
    const Result<> copied = files::backUpFolder(folders.working, folders.backup);
    Result<> resumed;
    if (*wasRunning && (after == AfterBackup::Resume || !copied))
        resumed = ServerControl::shared().launchDatabase(library);
    if (copied)
        return resumed;
    logLine("Can't copy db backup file : %@ -> to dest : %@: %@", folders.working, folders.backup, copied.error());
    return clientError(ClientError::MissingParameter, "library.error.db.backup.failed");
}

void cancelWorkflows(const DXLibrary& library)
{
    logLine("########## CANCEL WORKFLOW #############");
    CorvixKit::sharedInstance().workflowEngineInterface().cancelWorkflowWithDBName(library.dbName());
}

Result<> removeKeepingPackage(const LibraryPtr& library, const DatabaseFolders& folders, const SyncHandler& syncHandler)
{
    // With its package out of reach the working database is the only current one: it stays for a later import.
    if (files::isFolder(library->packageFolder()) && files::exists(folders.working)) {
        if (syncHandler)
            syncHandler(library);
        RETURN_IF_FAILED(backUpDatabase(*library, folders, AfterBackup::StayStopped));
        files::discard(folders.working);
    }
    logIfFailed("Can't remove library lock file", removeLibraryLockFile(*library));
    cancelWorkflows(*library);
    return manager().deleteLibraryPlist(library);
}

Result<> removeEverything(const LibraryPtr& library, const DatabaseFolders& folders)
{
    // The package is moved aside before anything else, so that one that can't be removed, such as one on a read-only
    // disk, leaves the library as it was. One that is away is no reason to keep the library.
    const QString package = library->packageFolder();
    QString aside;
    if (files::isOccupied(package)) {
        aside = files::temporarySibling(package);
        if (const auto moved = files::rename(package, aside, files::IfExists::Fail); !moved) {
            logLine("%s, Can't removeFile : %@", moved.error(), package);
            return moved;
        }
    }
    if (const auto dropped = ServerControl::call(DXCorvixService::removeLibraryWithDBName, library->dbName());
        !dropped) {
        if (!aside.isEmpty())
            logIfFailed("Can't put the package back", files::rename(aside, package, files::IfExists::Fail));
        return dropped;
    }
    cancelWorkflows(*library);
    const Result<> removed = aside.isEmpty() ? Result<>() : files::remove(aside);
    if (!removed)
        logLine("%s, Can't removeFile : %@", removed.error(), aside);
    files::discard(folders.working);
    RETURN_IF_FAILED(manager().deleteLibraryPlist(library));
    return removed;
}

/// The record of a package, as it lies here and now.
Result<LibraryPtr> readPackage(const QString& packageFolder)
{
    const QString description = libraryPlistWithPackageFolder(packageFolder);
    if (!files::exists(description)) {
        logLine("file not exist");
        return clientError(ClientError::FileNotFound, "library.error.package.invalid");
    }
    QVariantMap entry = plist::readMap(description).valueOr({});
    entry.insert("packagefolder", QDir::cleanPath(packageFolder));
    entry.insert("type", static_cast<int>(LibraryType::Local));
    entry.insert("version", DXLibrary::kCurrentVersion);
    const LibraryPtr library = DXLibrary::libraryWithDictionary(entry);
    if (!library)
        return invalidPackageError();
    library->setConnection(manager().localConnection());
    return library;
}

Result<> claim(const DXLibrary& library, bool breakLocks)
{
    if (breakLocks && !removeLibraryLockFileAll(library)) {
        logLine("Can't remove library lock file");
        return clientError(ClientError::CannotDeleteLockFile, "library.error.lockfile.cannnot.delete");
    }
    return createLibaryLockFile(library);
}

} // namespace

Result<> createLibrary(const LibraryPtr& library)
{
    if (!library)
        return missingParameterError();
    if (library->isNetwork()) {
        logLine("Library is network: %@", library->dbName());
        return invalidParameterError();
    }
    const std::scoped_lock lock(lifecycleMutex);
    const QString package = library->packageFolder();
    const auto folders = DatabaseFolders::of(*library);
    RETURN_IF_FAILED(folders);
    // The database counts too: undoing a failed creation must never remove that of another library.
    if (files::isOccupied(package) || files::isOccupied(folders->working))
        return clientError(ClientError::AlreadyExists, "library.message.exist");
    RETURN_IF_FAILED(checkReachable(paths::parent(package)));
    if (!createFolder(package))
        return clientError(ClientError::CannotCreateLibrary, "library.error.create");

    library->setConnection(manager().localConnection());
    Result<> created = fillNewPackage(*library);
    if (created)
        created = enlist(library);
    if (!created) {
        logIfFailed("Can't undo the library's creation", removeEverything(library, *folders));
        files::discard(package); // also when the server can't be reached
    }
    return created;
}

void createLibrary(const LibraryPtr& library, const QObject* context, Completion<> completion)
{
    dispatch::run(
        context, [=] { return createLibrary(library); }, std::move(completion));
}

Result<LibraryPtr> importLibraryWithPackageFolder(const QString& packageFolder, bool forceSyncingDB,
                                                  const SyncHandler& syncHandler)
{
    const std::scoped_lock lock(lifecycleMutex);
    const auto read = readPackage(packageFolder);
    RETURN_IF_FAILED(read);
    const LibraryPtr& library = *read;
    const auto folders = DatabaseFolders::of(*library);
    RETURN_IF_FAILED(folders);
    if (const LibraryPtr listed = manager().libraryForDBName(library->dbName())) {
        logLine("Already exist library: %@", library->dbName());
        // Moved or renamed in the file manager: the list must let go of the old place before this one is taken.
        if (listed->isLocal() && !files::isFolder(listed->packageFolder()))
            return Error{kClientErrorDomain, static_cast<int>(ClientError::AlreadyExists),
                         LocalizedString("library.message.path.moved", listed->name(), listed->packageFolder())};
        return clientError(ClientError::AlreadyExists, "library.message.path.exist");
    }
    // Before the restore: a copy left by a refused import would later pass for the current database.
    RETURN_IF_FAILED(claim(*library, forceSyncingDB));

    if (syncHandler && (forceSyncingDB || !files::exists(folders->working)))
        syncHandler(library);
    RETURN_IF_FAILED(restoreDatabase(*folders));
    RETURN_IF_FAILED(enlist(library));
    RETURN_IF_FAILED(writeDescription(*library));
    return library;
}

void importLibraryWithPackageFolder(const QString& packageFolder, bool forceSyncingDB, SyncHandler syncHandler,
                                    const QObject* context, Completion<LibraryPtr> completion)
{
    const SyncHandler handler = onMainThread(context, std::move(syncHandler));
    dispatch::run(
        context, [=] { return importLibraryWithPackageFolder(packageFolder, forceSyncingDB, handler); },
        std::move(completion));
}

Result<> deleteLibrary(const LibraryPtr& library, Deletion deletion, const SyncHandler& syncHandler)
{
    if (!library)
        return missingParameterError();
    if (library->isNetwork())
        return manager().deleteRemoteLibrary(library);
    const std::scoped_lock lock(lifecycleMutex);
    const auto folders = DatabaseFolders::of(*library);
    if (!folders)
        return manager().deleteLibraryPlist(library); // none of its paths can be trusted
    return deletion == Deletion::Everything ? removeEverything(library, *folders)
                                            : removeKeepingPackage(library, *folders, syncHandler);
}

void deleteLibrary(const LibraryPtr& library, Deletion deletion, SyncHandler syncHandler, const QObject* context,
                   Completion<> completion)
{
    const SyncHandler handler = onMainThread(context, std::move(syncHandler));
    dispatch::run(
        context, [=] { return deleteLibrary(library, deletion, handler); }, std::move(completion));
}

Result<> syncLibrary(const LibraryPtr& library)
{
    if (!library || library->isNetwork())
        return {};
    const std::scoped_lock lock(lifecycleMutex);
    const auto folders = DatabaseFolders::of(*library);
    RETURN_IF_FAILED(folders);
    return restoreDatabase(*folders);
}

void syncLibrary(const LibraryPtr& library, const QObject* context, Completion<> completion)
{
    dispatch::run(
        context, [=] { return syncLibrary(library); }, std::move(completion));
}

Result<> backupDatabaseWithLibrary(const LibraryPtr& library)
{
    if (!library || library->isNetwork())
        return invalidParameterError();
    if (!files::isFolder(library->packageFolder()))
        return clientError(ClientError::FileNotFound, "library.error.path.no.exist");
    const std::scoped_lock lock(lifecycleMutex);
    const auto folders = DatabaseFolders::of(*library);
    RETURN_IF_FAILED(folders);
    return backUpDatabase(*library, *folders, AfterBackup::Resume);
}

void backupDatabaseWithLibrary(const LibraryPtr& library, const QObject* context, Completion<> completion)
{
    dispatch::run(
        context, [=] { return backupDatabaseWithLibrary(library); }, std::move(completion));
}

} // namespace client
