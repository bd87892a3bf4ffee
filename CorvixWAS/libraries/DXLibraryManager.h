#pragma once

#include "CorvixWAS/libraries/DXLibrary.h"
#include "CorvixWAS/libraries/LibraryNotifications.h"

namespace server {

/// The registry of libraries, which also starts and stops their databases. Usable from any thread: changes are made
/// one at a time and block until done, while lookups never wait for them. Failures are catalog errors.
class DXLibraryManager {
public:
    static DXLibraryManager& sharedInstance();

    /// Local libraries in the order of their file, then network ones, then those added since.
    QList<LibraryPtr> libraries() const;

    /// Null when there is none.
    LibraryPtr libraryForDBName(const QString& dbName) const;

    /// The form in which the control link describes a library, or the lack of one.
    static QVariantMap dictionaryForLibrary(const LibraryPtr& library);

    /// Replaces the registry by the two files, and launches the local libraries.
    Result<> loadLibrary(const QString& localPath, const QString& remotePath);

    /// Merges the two files into the registry. Known libraries keep running; new ones are not launched.
    Result<> updateLibrary(const QString& localPath, const QString& remotePath);

    /// Writes the local libraries to their registry file.
    Result<> saveLibrariesFile() const;

    /// Forgets every library and stops every database.
    void unloadLibrary();

    /// Stops every database, and keeps the libraries.
    void stopDatabases();

    Result<> launchLibraryForDBName(const QString& dbName);
    Result<> terminateLibraryForDBName(const QString& dbName);

    /// Registers a new library and launches it. The registry file is the client's to write.
    Result<> addLibrary(const QVariantMap& entry);

    /// Registers a new library, neither announced nor launched. Fails with 3 for an unsafe name, 9 for a taken one.
    Result<> registerLibrary(const QVariantMap& entry);

    /// Stops and forgets a library, and deletes the package's copy of its database.
    Result<> removeLibraryWithDBName(const QString& dbName);

private:
    DXLibraryManager() = default;

    Result<LibraryPtr> localLibrary(const QString& dbName) const;
    void replaceLibraries(QList<LibraryPtr> libraries);

    mutable std::recursive_mutex m_libraryLock; ///< Held throughout a change.
    mutable std::mutex m_listLock;              ///< Held only to read or swap the list.
    QList<LibraryPtr> m_libraries;
    bool m_isLoaded = false; ///< Whether the list stands for the files, and so may be saved over them.
};

} // namespace server
