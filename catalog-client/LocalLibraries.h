#pragma once

#include "catalog-client/core/DXLibrary.h"

/// Making a library exist on this computer, and making it go away. The catalog server must run (see `CorvixKit`).
namespace client {

/// Makes the package of a record from `DXLibrary::libraryWithName`, has the server take it on, and lists it.
/// Fails with 10002 when the package folder exists. A failure leaves nothing behind.
Result<> createLibrary(const LibraryPtr& library);
void createLibrary(const LibraryPtr& library, const QObject* context, Completion<> completion);

/// Told once when a database is about to be copied to or from a package, which takes a while. May be empty.
/// The forms with a context call it on the main thread.
using SyncHandler = std::function<void(LibraryPtr)>;

/// Lists an existing package, restoring its database from it if need be. `forceSyncingDB` also breaks another
/// computer's lock. Fails with 10009 when the folder is no package, 10002 when the library is listed already, 10020
/// when it is locked, and 10019 when its database can't be restored.
Result<LibraryPtr> importLibraryWithPackageFolder(const QString& packageFolder, bool forceSyncingDB,
                                                  const SyncHandler& syncHandler = {});
void importLibraryWithPackageFolder(const QString& packageFolder, bool forceSyncingDB, SyncHandler syncHandler,
                                    const QObject* context, Completion<LibraryPtr> completion);

enum class Deletion {
    KeepPackage, ///< The package stays, with its database inside, ready to be imported again.
    Everything,  ///< The package goes too, with all the media in it.
};

/// Takes a library off the list. A network library is only ever forgotten.
Result<> deleteLibrary(const LibraryPtr& library, Deletion deletion, const SyncHandler& syncHandler = {});
void deleteLibrary(const LibraryPtr& library, Deletion deletion, SyncHandler syncHandler, const QObject* context,
                   Completion<> completion);

/// Restores a local library's database from its package when this computer has none. Fails with 10019.
Result<> syncLibrary(const LibraryPtr& library);
void syncLibrary(const LibraryPtr& library, const QObject* context, Completion<> completion);

/// Copies a local library's database into its package. The database is stopped for the time of the copy.
Result<> backupDatabaseWithLibrary(const LibraryPtr& library);
void backupDatabaseWithLibrary(const LibraryPtr& library, const QObject* context, Completion<> completion);

} // namespace client
