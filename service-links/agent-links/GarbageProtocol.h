#pragma once

#include "platform/link/Message.h"

inline const QString kGarbageServiceName = QStringLiteral("com.ondrix.TrashWorker");

/// What the application tells the agent that cleans the thumbnail cache and backs the databases up.
namespace DXGarbageServiceProtocol {
using ipc::Message;
inline constexpr Message<void(QString folder)> startWithGarbagePath{"startWithGarbagePath"};
inline constexpr Message<void()> stop{"stop"};
inline constexpr Message<void()> startDBBackupWorker{"startDBBackupWorker"};
inline constexpr Message<void()> stopDBBackupWorker{"stopDBBackupWorker"};
inline constexpr Message<void()> ping{"ping"};
inline constexpr Message<void()> startAllBookmarks{"startAllBookmarks"};
/// Tries again at once the backups that could not be written, after any pass under way.
inline constexpr Message<void()> retryUnwrittenBackups{"retryUnwrittenBackups"};
} // namespace DXGarbageServiceProtocol

/// What that agent asks the application.
namespace DXGarbageFromProtocol {
using ipc::Message;

/// How many days a cached file may stay.
inline constexpr Message<qint64()> afterDays{"afterDays"};

/// The folder of the databases, and the hours between backups.
using BackupPlan = std::tuple<QString, qint64>;
inline constexpr Message<BackupPlan()> masterDBPath{"masterDBPath"};

/// The registry entries of the local libraries that have a database.
inline constexpr Message<QVariantList()> availableBackupLibraryItems{"availableBackupLibraryItems"};

/// Whether the backup of a library was written into its package, after each that was or that its package refused.
inline constexpr Message<void(QString dbName, bool isWritten)> databaseBackedUp{"databaseBackedUp"};
} // namespace DXGarbageFromProtocol
