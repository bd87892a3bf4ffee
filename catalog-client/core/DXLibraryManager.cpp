/*
 * Keeps the known libraries in memory and in two registry files, one for local and one for network
 * libraries. A load turns file entries into records, gives each its connection or user, and swaps
 * the whole list. Changes hold m_changing, pass through loadOnce so that a save never starts from
 * an unread registry, then edit the list and rewrite the file of each type concerned. The mutex is
 * recursive because these steps call one another while holding it. Lookups go by database name and
 * don't take it.
 */
#include "catalog-client/core/DXLibraryManager.h"

#include "catalog-client/core/ClientNotifications.h"
#include "catalog-client/core/ClientProfile.h"
#include "catalog-client/core/DXCorvixUtil.h"
#include "catalog-client/core/DXUserManager.h"
#include "catalog-client/core/LibraryLock.h"
#include "catalog-client/core/NetworkUsers.h"
#include "catalog-client/core/NodeLists.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/PropertyList.h"
#include "service-links/request/Vocabulary.h"

#include <map>
#include <set>

namespace client {

using namespace DXCorvixUtil;

namespace {

const QString kRegistryKey = QStringLiteral("library");

// The caller gets CannotSave whatever went wrong; the cause goes to the log.
Error cannotSave(const Error& cause)
{
    logLine("%s, Can't save Library File", cause);
    return clientError(ClientError::CannotSave, "library.error.cannot.save");
}

template <typename Matches>
QList<LibraryPtr> filtered(QList<LibraryPtr> libraries, const Matches& matches)
{
    libraries.removeIf([&](const LibraryPtr& library) { return !matches(*library); });
    return libraries;
}

// The version is set when a folder of the database's name exists under mongoDBFolder(); otherwise
// the entry stays as libDictionary() made it.
QVariantMap registryEntry(const DXLibrary& library)
{
    QVariantMap entry = library.libDictionary();
    if (files::isFolder(paths::join(mongoDBFolder(), library.dbName())))
        entry.insert("version", DXLibrary::kCurrentVersion);
    return entry;
}

} // namespace

DXLibraryManager& DXLibraryManager::sharedManager()
{
    static auto* const manager = new DXLibraryManager; // never destroyed: background work may outlast main()
    return *manager;
}

DXLibraryManager::DXLibraryManager()
{
    (void)createFolder(dbFolder()); // logged; whatever needs the folders fails in its own time
}

// Names are compared by character code within a type, so "Zoo" comes before "apple". Libraries of
// equal type and name are both kept, which a plain map would not do.
QList<LibraryPtr> DXLibraryManager::libraries() const
{
    // Sorted when asked for, so that a library whose name changed is always in its place.
    std::multimap<std::pair<LibraryType, QString>, LibraryPtr> sorted;
    for (const LibraryPtr& library : m_libraries.get())
        sorted.emplace(std::pair(library->libraryType(), library->name()), library);
    QList<LibraryPtr> libraries;
    for (const auto& [key, library] : sorted)
        libraries.append(library);
    return libraries;
}

QList<LibraryPtr> DXLibraryManager::librariesOfType(LibraryType type) const
{
    return filtered(libraries(), [&](const DXLibrary& library) { return library.libraryType() == type; });
}

// Matches by name and not by pointer, because a load replaces the records while callers may still
// hold older ones. Null when none is listed.
LibraryPtr DXLibraryManager::libraryForDBName(const QString& dbName) const
{
    return nodes::find(m_libraries.get(), [&](const DXLibrary& library) { return library.dbName() == dbName; });
}

bool DXLibraryManager::findLibrary(const LibraryPtr& library) const
{
    return library && libraryForDBName(library->dbName());
}

QList<LibraryPtr> DXLibraryManager::findNetworkLibrariesWithIP(const QString& address) const
{
    return filtered(networkLibraries(), [&](const DXLibrary& library) {
        return !address.isEmpty() && library.connection().address == address;
    });
}

QList<LibraryPtr> DXLibraryManager::findNetworkLibrariesWithBonjourName(const QString& name) const
{
    return filtered(networkLibraries(),
                    [&](const DXLibrary& library) { return !name.isEmpty() && library.bonjourName() == name; });
}

QList<LibraryPtr> DXLibraryManager::loadAllLibraries()
{
    const std::scoped_lock lock(m_changing);
    const bool isGuest = ClientProfile::current().isGuest();
    // For a guest a failed read counts as an empty registry, so it does not hold back m_loaded,
    // and the file is left where it is.
    const auto local = isGuest ? plist::readMap(localLibraryPlistFromTrovanePro()).valueOr({})
                               : plist::readMapOrSetAside(localLibraryPlist());
    const auto network = plist::readMapOrSetAside(networkLibraryPlist());
    // A file that could be neither read nor set aside must not be overwritten.
    m_loaded = local && network;
    // One failed file blocks saves of both types through m_loaded, yet the libraries of the other
    // file are still listed.
    m_libraries.set(librariesFrom(local.valueOr({}), isGuest) + librariesFrom(network.valueOr({}), false));
    refreshLocalConnections(); // the account may have changed while the files were read
    return libraries();
}

void DXLibraryManager::loadAllLibraries(const QObject* context, std::function<void(QList<LibraryPtr>)> completion)
{
    dispatch::run(
        context, [this] { return loadAllLibraries(); }, std::move(completion));
}

QList<LibraryPtr> DXLibraryManager::loadLibrariesFromPlistFile(const QString& path, bool fromTrovanePro) const
{
    return librariesFrom(plist::readMap(path).valueOr({}), fromTrovanePro);
}

QList<LibraryPtr> DXLibraryManager::librariesFrom(const QVariantMap& registry, bool fromTrovanePro) const
{
    QList<LibraryPtr> libraries;
    for (const QVariant& entry : registry.value(kRegistryKey).toList()) {
        const LibraryPtr library = DXLibrary::libraryWithDictionary(entry.toMap());
        if (!library)
            continue;
        library->m_fromTrovanePro = fromTrovanePro;
        DXConnection connection = library->connection();
        // A local library's connection is replaced as a whole, since all of them share one port
        // and user. A network library keeps what its entry gave and gets just its user, looked up
        // by database name.
        if (library->isLocal())
            connection = localConnection();
        else if (fromTrovanePro)
            connection.user = networkUseFromTrovaneProWithDBName(library->dbName());
        else
            connection.user = networkUserWithDBName(library->dbName());
        library->setConnection(connection);
        libraries.append(library);
    }
    return libraries;
}

// Call it with m_changing held. After a failed load each call reads the files again, so changes
// work once the files can be read or set aside; until then no registry file is written.
Result<> DXLibraryManager::loadOnce()
{
    if (!m_loaded)
        loadAllLibraries();
    return m_loaded ? Result<>() : clientError(ClientError::CannotSave, "library.error.cannot.save");
}

Result<> DXLibraryManager::addLibraries(const QList<LibraryPtr>& added)
{
    const std::scoped_lock lock(m_changing);
    RETURN_IF_FAILED(loadOnce());
    // A set, so that each file is written once: three local libraries and one network library make
    // two writes.
    std::set<LibraryType> changedTypes;
    for (const LibraryPtr& library : added) {
        const DXConnection connection = library->connection();
        // The user is stored before the library is listed; if that fails, this library is not
        // added and nothing is saved.
        if (library->isNetwork() && connection.user) {
            if (const auto stored = saveNetworkUserFile(*connection.user, library->dbName()); !stored)
                return cannotSave(stored.error());
        }
        const LibraryPtr listed = libraryForDBName(library->dbName());
        if (!listed)
            nodes::append(m_libraries, library);
        else if (listed->isNetwork() && library->isNetwork())
            listed->setConnection(connection); // the user connected again, perhaps with a new password
        changedTypes.insert(library->libraryType());
    }
    for (const LibraryType type : changedTypes)
        RETURN_IF_FAILED(saveLibrariesFileWithType(type));
    return {};
}

void DXLibraryManager::addLibraries(const QList<LibraryPtr>& libraries, const QObject* context, Completion<> completion)
{
    dispatch::run(
        context, [=, this] { return addLibraries(libraries); }, std::move(completion));
}

Result<> DXLibraryManager::adoptServerLibraries(const QVariantList& entries)
{
    if (ClientProfile::current().isGuest())
        return {};
    const std::scoped_lock lock(m_changing); // a creation of our own is listed by the time it lets go
    QList<LibraryPtr> adopted = librariesFrom({{kRegistryKey, entries}}, false);
    // Before the first load the list is empty and nothing counts as known here. addLibraries then
    // loads, and passes over the local ones that it finds listed.
    adopted.removeIf(
        [&](const LibraryPtr& library) { return !library->isLocal() || libraryForDBName(library->dbName()); });
    return adopted.isEmpty() ? Result<>() : addLibraries(adopted);
}

Result<> DXLibraryManager::deleteLibraryPlist(const LibraryPtr& library)
{
    if (!library)
        return missingParameterError();
    const std::scoped_lock lock(m_changing);
    RETURN_IF_FAILED(loadOnce());
    // The caller's record may be older than the last load, so the listed one is removed in its
    // stead. When none is listed the list stays as it is, and the file is written all the same.
    const LibraryPtr listed = libraryForDBName(library->dbName());
    m_libraries.with([&](QList<LibraryPtr>& libraries) { libraries.removeOne(listed); });
    return saveLibrariesFileWithType((listed ? listed : library)->libraryType());
}

// The stored user goes first. A failure there is logged and no more, so that the library still
// leaves the list.
Result<> DXLibraryManager::deleteRemoteLibrary(const LibraryPtr& library)
{
    if (!library)
        return missingParameterError();
    if (const auto forgotten = deleteNetworkUserWithDBName(library->dbName()); !forgotten)
        logLine("Can't forget the user of %@: %@", library->name(), forgotten.error());
    return deleteLibraryPlist(library);
}

void DXLibraryManager::deleteRemoteLibrary(const LibraryPtr& library, const QObject* context, Completion<> completion)
{
    dispatch::run(
        context, [=, this] { return deleteRemoteLibrary(library); }, std::move(completion));
}

// Writes the file anew from the list. For local libraries the old file's entries are first adopted
// by their listed records; an entry whose library is no longer listed is passed over, which is how
// a deletion reaches the file.
Result<> DXLibraryManager::saveLibrariesFileWithType(LibraryType type)
{
    const std::scoped_lock lock(m_changing);
    RETURN_IF_FAILED(loadOnce());
    if (type == LibraryType::Local && !ClientProfile::current().isGuest()) {
        // The server writes this file too: what it noted there must outlive our save.
        for (const QVariant& entry : plist::readMap(localLibraryPlist()).valueOr({}).value(kRegistryKey).toList()) {
            if (const LibraryPtr library = libraryForDBName(entry.toMap().value("dbname").toString()))
                library->adoptEntry(entry.toMap());
        }
    }
    QVariantList entries;
    for (const LibraryPtr& library : librariesOfType(type)) {
        if (!library->fromTrovanePro())
            entries.append(registryEntry(*library));
    }
    const QString path = type == LibraryType::Local ? localLibraryPlist() : networkLibraryPlist();
    if (const auto written = plist::write(path, QVariantMap{{kRegistryKey, entries}}); !written)
        return cannotSave(written.error());
    // Told after the write, so that the new contents are there to be read.
    if (LocalCatalog* catalog = ClientProfile::current().localCatalog)
        catalog->librariesDidChange();
    return {};
}

// The database name is checked before anything is adopted, so an answer for another library leaves
// this record as it was, even its onlineStatus. A failed request marks the library offline.
// m_changing is not taken, so a slow server doesn't hold up loads and saves.
Result<> DXLibraryManager::reloadLibrary(const LibraryPtr& library)
{
    if (!library || !library->connection().isComplete())
        return missingParameterError();
    const auto entry = library->fetchEntry();
    if (!entry) {
        logLine("reloadLibrary error:%@", entry.error());
        library->setOnlineStatus(false);
        return entry.error();
    }
    if (entry->value("dbname").toString() != library->dbName())
        return clientError(ClientError::InvalidResponse, "response.error.invalid");
    library->adoptEntry(*entry);

    if (library->isNetwork()) {
        library->setOnlineStatus(true);
        DXNetworkLibraryStatusOnNotification.postLater(library->dbName());
        return {};
    }
    library->setOnlineStatus(files::isFolder(library->packageFolder()));
    if (!library->onlineStatus())
        return clientError(ClientError::FileNotFound, "library.error.path.no.exist");
    LocalCatalog* catalog = ClientProfile::current().localCatalog;
    if (!catalog)
        return {};
    // The lock file comes second: when the database can't be launched, none is made.
    RETURN_IF_FAILED(catalog->launchDatabase(*library));
    return createLibaryLockFile(*library);
}

void DXLibraryManager::reloadLibrary(const LibraryPtr& library, const QObject* context, Completion<> completion)
{
    dispatch::run(
        context, [=, this] { return reloadLibrary(library); }, std::move(completion));
}

DXConnection DXLibraryManager::localConnection() const
{
    return {.port = ClientProfile::current().localPort, .user = m_localUser.get()};
}

void DXLibraryManager::updateLocalPassword()
{
    setLocalUser(DXUser::userWithID(kDXLocalUserID, kDXLocalUserID, UserType::LocalAccount,
                                    DXUserManager::sharedManager().localPasswordMD5()));
}

Result<> DXLibraryManager::systemInfo()
{
    const auto reply = syncRequestCorvixSystemInfo();
    RETURN_IF_FAILED(reply);
    // Both texts must be there before the account is replaced, so a bad answer leaves the earlier
    // one in use.
    if (!nodes::hasTexts(*reply, {"id", "password"}))
        return clientError(ClientError::InvalidResponse, "response.error.invalid");
    const QString id = reply->value("id").toString();
    setLocalUser(DXUser::userWithID(id, id, UserType::Standard, reply->value("password").toString()));
    return {};
}

void DXLibraryManager::systemInfo(const QObject* context, Completion<> completion)
{
    dispatch::run(
        context, [this] { return systemInfo(); }, std::move(completion));
}

// The user is stored first because the refresh reads it back through localConnection.
void DXLibraryManager::setLocalUser(const UserPtr& user)
{
    m_localUser.set(user);
    refreshLocalConnections();
}

// Setting a user gets here without m_changing. If a load is under way, this may reach records that
// are about to be replaced; the load refreshes the new ones itself after listing them.
void DXLibraryManager::refreshLocalConnections()
{
    for (const LibraryPtr& library : localLibraries())
        library->setConnection(localConnection());
}

} // namespace client
