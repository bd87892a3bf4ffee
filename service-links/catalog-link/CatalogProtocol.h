#pragma once

#include "platform/link/Message.h"

/// What the application asks of its catalog server (`kDXCorvixServiceName`).
/// A refusal is the answer's error, with a code of the catalog's domain; success is never an error.
namespace DXCorvixService {
using ipc::Message;

/// The local account's password itself, not its digest. Each server process makes a new one.
inline constexpr Message<QString()> getLocalAccountPasswordCompletion{"getLocalAccountPasswordCompletion"};

inline constexpr Message<void(int port)> launchWebServerWithPort{"launchWebServerWithPort"};
inline constexpr Message<void()> stopWebServerCompletion{"stopWebServerCompletion"};
inline constexpr Message<std::optional<int>()> getWebServerPortCompletion{"getWebServerPortCompletion"};

/// Both tell whether the HTTP server runs; the first as 1 or 0.
inline constexpr Message<int()> getWebServerStateCompletion{"getWebServerStateCompletion"};
inline constexpr Message<bool()> pingWithReply{"pingWithReply"};

inline constexpr Message<QVariantList()> getUserSessionsCompletion{"getUserSessionsCompletion"};
inline constexpr Message<void()> updateUsersWithCompletion{"updateUsersWithCompletion"};

/// Reads the registry files and launches a database for each local library.
inline constexpr Message<void()> loadLibraryWithCompletion{"loadLibraryWithCompletion"};

/// Merges the registry files into what is loaded.
inline constexpr Message<void()> updateLibraryWithCompletion{"updateLibraryWithCompletion"};
inline constexpr Message<void()> shutdownDatabase{"shutdownDatabase"};

inline constexpr Message<QVariantList()> getLibrariesCompletion{"getLibrariesCompletion"};
inline constexpr Message<QVariantMap(QString dbName)> getLibraryForDBName{"getLibraryForDBName"};
inline constexpr Message<void(QString dbName)> launchLibraryForDBName{"launchLibraryForDBName"};
inline constexpr Message<void(QString dbName)> terminateLibraryForDBName{"terminateLibraryForDBName"};
inline constexpr Message<void(QVariantMap entry)> addLibraryWith{"addLibraryWith"};
inline constexpr Message<void(QString dbName)> removeLibraryWithDBName{"removeLibraryWithDBName"};

/// The assets that match a predicate text, as "items" and "total".
inline constexpr Message<QVariantMap(QString dbName, QString query)> searchLibraryWithDBName{"searchLibraryWithDBName"};

inline constexpr Message<void()> startAllBoookmarks{"startAllBoookmarks"};
} // namespace DXCorvixService

/// What the catalog server tells, and once asks, the application.
namespace DXCorvixClient {
using ipc::Message;

/// The greeting of each new connection, and so of each new server process.
inline constexpr Message<void()> corvixServiceLaunched{"corvixServiceLaunched"};
inline constexpr Message<void()> corvixLibraryDidLoad{"corvixLibraryDidLoad"};

/// A library's database changed its state.
inline constexpr Message<void(QString dbName, int state)> corvixLibrary{"corvixLibrary"};

/// How much of the indexes that a library's database lacked it has made since its launch, from 0 to 1. Only a
/// database that lacked some reports, as one made before them does once.
inline constexpr Message<void(QString dbName, double fraction)> corvixLibraryIndexing{"corvixLibraryIndexing"};

inline constexpr Message<void(QVariantList entries)> corvixLibraryUpdatedWithLibraries{
    "corvixLibraryUpdatedWithLibraries"};
inline constexpr Message<void(QVariantList entries)> corvixLibraryCreatedWithLibraries{
    "corvixLibraryCreatedWithLibraries"};
inline constexpr Message<void(QVariantList entries)> corvixLibraryDeletedWithLibraries{
    "corvixLibraryDeletedWithLibraries"};

/// The file name may be empty.
inline constexpr Message<void(QString liveFolderID, QString scanFileName, QString dbName)>
    corvixManualScanForLiveFolderWithID{"corvixManualScanForLiveFolderWithID"};

/// The scan state of each of a library's live folders, by its ID.
inline constexpr Message<QVariantMap(QString dbName)> corvixScanStatusForLiveFolderWithDBName{
    "corvixScanStatusForLiveFolderWithDBName"};
} // namespace DXCorvixClient
