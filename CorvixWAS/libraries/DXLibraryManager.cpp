/*
 * Keeps the list of known libraries, built from a local and a network property list, and drives
 * the databases behind them. A change holds m_libraryLock from start to end, builds a new list and
 * hands it to replaceLibraries, which swaps it in under m_listLock and then stops the databases of
 * the records that dropped out. Lookups copy the list and work on their copy. The list can be
 * saved once a load or an update has succeeded, and until unloadLibrary. The outer lock is
 * recursive because the public methods call one another while they hold it.
 */
#include "CorvixWAS/libraries/DXLibraryManager.h"

#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/PathComponent.h"
#include "platform/Paths.h"
#include "platform/PropertyList.h"
#include "platform/Values.h"
#include "service-links/request/DXUtilities.h"
#include "service-links/request/ErrorCodes.h"
#include "service-links/request/Vocabulary.h"

namespace server {

namespace {

// A missing file reads as an empty list, but an unreadable one is an error. Taken as empty, it
// would let the load succeed with no local libraries, and a later save could write that empty list
// over the file.
Result<QVariantList> readLocalList(const QString& path)
{
    if (path.isEmpty()) {
        logLine("Invalid a local library path.");
        return corvixError(ErrorCodeInvalidParameter);
    }
    const auto file = plist::readMap(path);
    if (!file && file.error().isNotFound()) {
        logLine("Not found a local library file.");
        return QVariantList();
    }
    if (!file) {
        logLine("Invalid a local library file.");
        return corvixError(ErrorCodeInvalidFile);
    }
    if (!file->contains(kDXCorvixLibrary))
        logLine("Invalid a local library file. Not found a library key.");
    return file->value(kDXCorvixLibrary, QVariantList()).toList();
}

/// The entries of the local file, then those of the network file.
Result<QList<LibraryEntry>> readEntries(const QString& localPath, const QString& remotePath)
{
    const auto local = readLocalList(localPath);
    RETURN_IF_FAILED(local);
    const auto remote = plist::readMap(remotePath);
    if (!remote && remote.error().isNotFound())
        logLine("Not found a shared library file.");

    QList<LibraryEntry> entries;
    // The network file is optional: if it can't be read for whatever reason, it adds nothing and
    // the local entries still count. Local entries must come first, since updateLibrary and
    // libraryForDBName favour the first of two entries with the same name.
    for (const QVariant& item : *local + remote.valueOr({}).value(kDXCorvixLibrary).toList()) {
        // One malformed entry fails the whole read. Callers check the result before they touch the
        // registry, so the current list stays as it was.
        if (!values::isMap(item)) {
            logLine("Failed to load libraries. (%@)", "An entry is not a dictionary.");
            return corvixError(ErrorCodeExceptionOccured);
        }
        entries.append(LibraryEntry::fromDictionary(item.toMap()));
    }
    return entries;
}

// A stopped database is passed over because terminate() reports `Stopped` to the delegate even
// when there was nothing to stop. One that is still launching does count, and terminate() then
// waits for that launch to finish.
void stopIfRunning(const DXLibrary& library)
{
    if (library.mongo() && library.mongo()->dbState() != DatabaseStatus::Stopped)
        library.mongo()->terminate();
}

} // namespace

DXLibraryManager& DXLibraryManager::sharedInstance()
{
    static DXLibraryManager manager;
    return manager;
}

QList<LibraryPtr> DXLibraryManager::libraries() const
{
    // The caller gets a copy to walk without the lock, and its shared pointers keep the records
    // alive even if they leave the registry meanwhile.
    const std::scoped_lock lock(m_listLock);
    return m_libraries;
}

LibraryPtr DXLibraryManager::libraryForDBName(const QString& dbName) const
{
    const QList<LibraryPtr> all = libraries();
    const auto found = std::ranges::find(all, dbName, &DXLibrary::dbName);
    // An entry read from a file may have an empty name, so an empty `dbName` could match one; it
    // is answered with null instead.
    return found == all.end() || dbName.isEmpty() ? nullptr : *found;
}

// For a null library the result holds the values of a default entry, database port 0 and state
// `Stopped`, without the address, names and paths. Port, state and process id are asked one after
// another, so during a launch or a stop they may stem from different moments.
QVariantMap DXLibraryManager::dictionaryForLibrary(const LibraryPtr& library)
{
    const LibraryEntry entry = library ? library->entry() : LibraryEntry();
    const DXMongo* database = library ? library->mongo() : nullptr;
    QVariantMap dictionary{
        {kDXLibraryPort, entry.port},
        {kDXLibraryDatabasePort, database ? database->dbPort() : 0},
        {kDXLibraryShared, entry.isShared},
        {kDXLibraryType, static_cast<int>(entry.type)},
        {kDXLibraryDatabaseState, static_cast<int>(database ? database->dbState() : DatabaseStatus::Stopped)}};
    if (library) {
        dictionary.insert({{kDXLibraryAddress, entry.address},
                           {kDXLibraryDatabaseName, entry.dbName},
                           {kDXLibraryDescription, entry.descriptions},
                           {kDXLibraryName, entry.name},
                           {kDXLibraryPackageFolder, entry.packageFolder},
                           {kDXLibraryDatabasePath, library->dbPath()}});
    }
    // The key is left out when there is no process, so its presence alone tells that one exists.
    if (const int pid = database ? database->dbPID() : 0)
        dictionary.insert(kDXLibraryDatabasePID, pid);
    return dictionary;
}

Result<> DXLibraryManager::loadLibrary(const QString& localPath, const QString& remotePath)
{
    const std::scoped_lock lock(m_libraryLock);
    // Both files are read before anything is stopped; if this fails, the old libraries and their
    // databases go on undisturbed.
    const auto entries = readEntries(localPath, remotePath);
    RETURN_IF_FAILED(entries);
    // The old servers must be gone before the launches below, which may use the same database
    // folders through new records.
    stopDatabases();

    QList<LibraryPtr> loaded;
    for (const LibraryEntry& entry : *entries)
        loaded.append(std::make_shared<DXLibrary>(entry, DXLibrary::Creation::No));
    replaceLibraries(loaded);
    m_isLoaded = true;
    DXLibraryManagerDidLoadNotification.post();

    // The new list is already in place, so lookups find these libraries while their servers start.
    // A failed launch is logged and the load still succeeds.
    for (const LibraryPtr& library : loaded) {
        if (library->entry().isLocal() && !library->launchDatabase())
            logLine("Failed to launch a database.(%@)", library->dbPath());
    }
    return {};
}

// Matches entries to existing records by database name. With A and B registered and A and C in the
// files, A keeps its record and its running server, C gets a new record, and B drops out,
// whereupon replaceLibraries stops its database.
Result<> DXLibraryManager::updateLibrary(const QString& localPath, const QString& remotePath)
{
    const std::scoped_lock lock(m_libraryLock);
    const auto entries = readEntries(localPath, remotePath);
    RETURN_IF_FAILED(entries);

    QList<LibraryPtr> merged;
    for (const LibraryEntry& entry : *entries) {
        // This searches the old list throughout, as the merged one takes its place after the loop.
        const LibraryPtr known = libraryForDBName(entry.dbName);
        // A second entry of the same name, such as this server's own library seen over the network, is not its
        // owner's word on how it is shared.
        if (known && !merged.contains(known)) {
            known->takeSettings(entry);
            merged.append(known);
        } else {
            merged.append(std::make_shared<DXLibrary>(entry, DXLibrary::Creation::No));
        }
    }
    replaceLibraries(merged);
    m_isLoaded = true;
    DXLibraryManagerDidLoadNotification.post();
    return {};
}

Result<> DXLibraryManager::saveLibrariesFile() const
{
    const std::scoped_lock lock(m_libraryLock);
    // After unloadLibrary, for instance, the list is empty, and writing it would erase the local
    // libraries from the file.
    if (!m_isLoaded)
        return corvixError(ErrorCodeOperationFailed);
    QVariantList entries;
    for (const LibraryPtr& library : libraries()) {
        if (const LibraryEntry entry = library->entry(); entry.isLocal())
            entries.append(entry.dictionary());
    }
    return plist::write(DXUtilities::localLibraryFilePath(), QVariantMap{{kDXCorvixLibrary, entries}});
}

void DXLibraryManager::unloadLibrary()
{
    const std::scoped_lock lock(m_libraryLock);
    m_isLoaded = false;
    // Stops the databases the records know of; the call after it also reaches servers that no
    // record stands for, such as those left by an earlier run.
    replaceLibraries({});
    DXMongo::killThemAll();
}

void DXLibraryManager::stopDatabases()
{
    const std::scoped_lock lock(m_libraryLock);
    // The records go first so that each DXMongo takes part in its own stop. A server ended from
    // outside would reach its watcher as an unexpected end.
    for (const LibraryPtr& library : libraries())
        stopIfRunning(*library);
    DXMongo::killThemAll();
}

Result<> DXLibraryManager::launchLibraryForDBName(const QString& dbName)
{
    const std::scoped_lock lock(m_libraryLock);
    const auto library = localLibrary(dbName);
    RETURN_IF_FAILED(library);
    if (!(*library)->launchDatabase())
        return corvixError(ErrorCodeLaunchDatabase);
    return {};
}

Result<> DXLibraryManager::terminateLibraryForDBName(const QString& dbName)
{
    const std::scoped_lock lock(m_libraryLock);
    const auto library = localLibrary(dbName);
    RETURN_IF_FAILED(library);
    // A library without a database object has nothing to stop, which counts as success.
    if (DXMongo* database = (*library)->mongo())
        database->terminate();
    return {};
}

Result<> DXLibraryManager::addLibrary(const QVariantMap& entry)
{
    // Held over all three steps, so no other change can remove the library between its
    // registration and its launch. If the launch fails, its error is returned but the library
    // stays registered and announced.
    const std::scoped_lock lock(m_libraryLock);
    RETURN_IF_FAILED(registerLibrary(entry));
    DXLibraryManagerLibraryDidCreateNotification.post({QVariant(entry)});
    return launchLibraryForDBName(entry.value(kDXLibraryDatabaseName).toString());
}

Result<> DXLibraryManager::registerLibrary(const QVariantMap& entry)
{
    const LibraryEntry parsed = LibraryEntry::fromDictionary(entry);
    if (!PathComponent::from(parsed.dbName))
        return corvixError(ErrorCodeInvalidParameter);

    // The search for the name and the insertion need the same lock, or two callers could both find
    // the name free.
    const std::scoped_lock lock(m_libraryLock);
    if (libraryForDBName(parsed.dbName))
        return corvixError(ErrorCodeSameDatabaseName);
    const auto library = std::make_shared<DXLibrary>(parsed, DXLibrary::Creation::Yes);
    // libraries() returns a copy, so the addition becomes visible with the swap. No record drops
    // out, hence no database is stopped.
    replaceLibraries(libraries() << library);
    // A package made by hand may hold no record of the library, without which the application takes its media for
    // unreachable. A record that is there is the package's own and stays as it is.
    const QString record = paths::join(parsed.packageFolder, "library.plist");
    if (parsed.isLocal() && !parsed.packageFolder.isEmpty() && !files::exists(record)) {
        // A record that can't be written is logged and does not undo the registration.
        if (const Result<> written = library->writeToFile(); !written)
            logLine("Can't write the record of library %@ : %@", parsed.dbName, written.error());
    }
    return {};
}

Result<> DXLibraryManager::removeLibraryWithDBName(const QString& dbName)
{
    if (dbName.isEmpty())
        return corvixError(ErrorCodeInvalidParameter);

    const std::scoped_lock lock(m_libraryLock);
    const LibraryPtr library = libraryForDBName(dbName);
    // Removing an unknown library succeeds, so a repeated request does no harm.
    if (!library)
        return {};
    QList<LibraryPtr> remaining = libraries();
    remaining.removeAll(library);
    // This stops the database and waits for its end, which must come before its folder is
    // discarded below. `library` keeps the record alive for the path.
    replaceLibraries(remaining);

    // The package of a network library is not ours, even where its path happens to exist here.
    if (library->entry().isLocal() && !library->dbPath().isEmpty())
        files::discard(library->dbPath());
    DXLibraryManagerLibraryDidDeleteNotification.post({QVariant(QVariantMap{{kDXLibraryDatabaseName, dbName}})});
    return {};
}

// Callers hold m_libraryLock, so the record found is still registered when they act on it. An
// empty name, an unknown one and a network library give different errors.
Result<LibraryPtr> DXLibraryManager::localLibrary(const QString& dbName) const
{
    if (dbName.isEmpty())
        return corvixError(ErrorCodeInvalidParameter);
    LibraryPtr library = libraryForDBName(dbName);
    if (!library)
        return corvixError(ErrorCodeNotFoundDatabase);
    if (!library->entry().isLocal())
        return corvixError(ErrorCodeRemoteLibrary);
    return library;
}

void DXLibraryManager::replaceLibraries(QList<LibraryPtr> libraries)
{
    std::unique_lock lock(m_listLock);
    const QList<LibraryPtr> previous = std::exchange(m_libraries, libraries);
    // Stopping a server can take many seconds and reports to a delegate. With the list still
    // locked, lookups would wait that long, and a delegate that asked for the list on this thread
    // would deadlock.
    lock.unlock();

    // A running request may still hold a record, so its database can't wait for the destructor.
    for (const LibraryPtr& library : previous) {
        // Records are compared by pointer, so an old record is stopped even if a new one has the
        // same name.
        if (!libraries.contains(library))
            stopIfRunning(*library);
    }
}

} // namespace server
