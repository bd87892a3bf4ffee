#pragma once

#include "platform/link/Message.h"

inline const QString kWatcherServiceName = QStringLiteral("com.ondrix.FolderWatchWorker");

/// What the application tells the watch-folder agent.
namespace DXWatcherServiceProtocol {
using ipc::Message;
inline constexpr Message<void()> start{"start"};
inline constexpr Message<void()> stop{"stop"};

/// How long a new file must stay unchanged before it counts as complete.
inline constexpr Message<void(double seconds)> setCheckInterval{"setCheckInterval"};
inline constexpr Message<void()> ping{"ping"};
inline constexpr Message<void()> startAllBookmarks{"startAllBookmarks"};
} // namespace DXWatcherServiceProtocol

/// What the watch-folder agent asks the application.
namespace DXWatcherFromProtocol {
using ipc::Message;

/// A dictionary for each watch folder.
inline constexpr Message<QVariantList()> watchFolders{"watchFolders"};

/// The folder into which files for that library are moved.
inline constexpr Message<QString(QString dbName)> pathWithLibraryID{"pathWithLibraryID"};
inline constexpr Message<bool(QString path)> isDRMContent{"isDRMContent"};

/// The watch folders in or at which a folder can't be looked through, so that what is in it is not imported: by the
/// watch folder's path, a dictionary with that folder ("folder") and the system's error number ("code"). Sent after
/// the agent's first look, and again whenever it changes.
inline constexpr Message<void(QVariantMap troubles)> watchFolderTroubles{"watchFolderTroubles"};

/// Success; and after a failure the file to set aside and the message to log.
using ImportOutcome = std::tuple<bool, QString, QString>;
inline constexpr Message<ImportOutcome(QString path, QString dbName, QString projectID, QString groupID,
                                       QVariantMap metaData, int importType, QString targetDir, bool shouldIndexing)>
    importWithPath{"importWithPath"};
} // namespace DXWatcherFromProtocol
