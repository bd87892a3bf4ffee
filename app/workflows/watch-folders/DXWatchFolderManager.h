#pragma once

#include "platform/Guarded.h"
#include "platform/Notification.h"
#include "platform/Result.h"
#include "service-links/agent-links/DXWatchFolder.h"

/// Why nothing in a folder of a watch folder is imported, as its agent found.
struct WatchFolderTrouble {
    QString folder; ///< The watch folder itself, or a folder in it.
    int code = 0;   ///< The system's error number.
};

/// The list of watch folders, kept in "watchfolder.plist". A folder is known by its path. Any thread may read; changes
/// come from the main thread. A change counts, also for the agent, only once it is saved.
class DXWatchFolderManager {
public:
    static DXWatchFolderManager& sharedManager();
    static QString watchFolderPlistPath();

    /// A missing file changes nothing. Nor does a damaged one, which the next change sets aside.
    Result<> load();

    QList<DXWatchFolder> watchFolders() const { return m_watchFolders.get(); }

    /// Takes the place of the folder at `replacedPath`; without such a one it goes to the end.
    Result<> addWatchFolder(const DXWatchFolder& folder, const QString& replacedPath = {});
    Result<> removeWatchFolders(const QStringList& paths);

    /// What the agent last said that it can't look through, by watch folder path. Any thread may set them.
    void setTroubles(const QHash<QString, WatchFolderTrouble>& troubles);
    /// In words for the user; empty when the agent found none.
    QString troubleOf(const QString& watchedPath) const;
    Notification<> troublesChanged;

    /// Why that folder can't be watched, or receive a watch folder's files, in words for the user; empty when it can.
    /// The watch folder at `replacedPath` does not count. They read the disk.
    QString objectionToWatching(const QString& path, const QString& replacedPath = {}) const;
    QString objectionToStoringIn(const QString& path, const QString& watchedPath, const QString& replacedPath) const;

private:
    bool isExistFolder(const QString& path, const QString& replacedPath) const;
    bool isExistStoreToFolder(const QString& path, const QString& replacedPath) const;
    Result<> save(const QList<DXWatchFolder>& folders);

    Guarded<QList<DXWatchFolder>> m_watchFolders;
    Guarded<QHash<QString, WatchFolderTrouble>> m_troubles;
};
