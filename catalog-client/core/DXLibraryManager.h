#pragma once

#include "catalog-client/core/DXLibrary.h"

namespace client {

/// The libraries that this program knows, kept in the two registry files. `NetworkLibraries.h` connects and logs in
/// to those of other computers; `catalog-client/LocalLibraries.h` creates, imports and deletes our own.
class DXLibraryManager {
public:
    static DXLibraryManager& sharedManager();

    /// Local before network, then by name. Empty until the first load. The lookups never wait.
    QList<LibraryPtr> libraries() const;
    QList<LibraryPtr> localLibraries() const { return librariesOfType(LibraryType::Local); }
    QList<LibraryPtr> networkLibraries() const { return librariesOfType(LibraryType::Network); }
    LibraryPtr libraryForDBName(const QString& dbName) const;
    bool findLibrary(const LibraryPtr& library) const; ///< Whether one of the same database name is listed.
    QList<LibraryPtr> findNetworkLibrariesWithIP(const QString& address) const;
    /// The network libraries of the server that announces itself under this name, in list order.
    QList<LibraryPtr> findNetworkLibrariesWithBonjourName(const QString& name) const;

    /// Replaces the list with new records from the registry files. A damaged file is set aside and lists nothing.
    QList<LibraryPtr> loadAllLibraries();
    void loadAllLibraries(const QObject* context, std::function<void(QList<LibraryPtr>)> completion);
    /// The records of one registry file, with their credentials. They are not listed.
    QList<LibraryPtr> loadLibrariesFromPlistFile(const QString& path, bool fromTrovanePro = false) const;

    /// Lists those that are not listed yet, stores the user of every network library given, and saves.
    Result<> addLibraries(const QList<LibraryPtr>& libraries);
    void addLibraries(const QList<LibraryPtr>& libraries, const QObject* context, Completion<> completion);

    /// Enters the local libraries that the server made for a REST client, so that they outlast its process and its
    /// upload and download servers, which read the registry file, find them. Those listed already stay as they are.
    Result<> adoptServerLibraries(const QVariantList& entries);
    /// Takes a library off the list and saves. Nothing else of it is touched.
    Result<> deleteLibraryPlist(const LibraryPtr& library);
    /// Forgets a network library and its stored user. Its server is not contacted.
    Result<> deleteRemoteLibrary(const LibraryPtr& library);
    void deleteRemoteLibrary(const LibraryPtr& library, const QObject* context, Completion<> completion);

    /// Writes one registry file and has the local server read it again. Fails with 10003.
    Result<> saveLibrariesFileWithType(LibraryType type);
    /// Keeps other threads from loading or saving the registry while it lives.
    [[nodiscard]] std::unique_lock<std::recursive_mutex> takeTurn() { return std::unique_lock(m_changing); }

    /// Refreshes name, description, permissions and `onlineStatus` from the library's server, and for a local library
    /// makes sure that its database runs. Besides the request's errors it fails with 10009 when the package is
    /// missing, 10020 when another computer has locked it, and 10006 when the server answers for another library.
    Result<> reloadLibrary(const LibraryPtr& library);
    void reloadLibrary(const LibraryPtr& library, const QObject* context, Completion<> completion);

    /// How local libraries are reached. It has no user until the server has handed its account over.
    DXConnection localConnection() const;
    /// Takes the account from `DXUserManager::localPassword` and gives it to every local library.
    void updateLocalPassword();
    /// The same for a guest program, which fetches the account over HTTP.
    Result<> systemInfo();
    void systemInfo(const QObject* context, Completion<> completion);

private:
    DXLibraryManager();

    QList<LibraryPtr> librariesOfType(LibraryType type) const;
    void setLocalUser(const UserPtr& user);
    void refreshLocalConnections();
    Result<> loadOnce();
    QList<LibraryPtr> librariesFrom(const QVariantMap& registry, bool fromTrovanePro) const;

    std::recursive_mutex m_changing; ///< Held across a whole load or change.
    bool m_loaded = false;
    Guarded<QList<LibraryPtr>> m_libraries;
    Guarded<UserPtr> m_localUser;
};

} // namespace client
