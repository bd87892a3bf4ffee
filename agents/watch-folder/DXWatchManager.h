#pragma once

#include "platform/Settings.h"
#include "service-links/agent-links/DXWatchFolder.h"

#include <QDateTime>

#include <chrono>

namespace agents {

/// Where a watch folder keeps what it could not import, each with a log that says why. It is never looked through.
inline const QString kFailedFolderName = QStringLiteral("failed");

/// A file or package that has arrived in a watch folder.
struct DXWatchItem {
    QString itemPath;
    DXWatchFolder folder;
};

/// A folder in or at a watch folder that can't be looked through, so that nothing in it is imported.
struct UnreadableFolder {
    QString folder;
    Error why;
    bool operator==(const UnreadableFolder& other) const { return folder == other.folder; }
};

/// Decides when a new file is complete: once its size and date have stayed the same for the decision latency.
/// For one thread at a time.
class DXWatchManager {
public:
    struct Options {
        std::chrono::milliseconds decisionLatency = std::chrono::seconds(10);
        bool useLSOF = false;         ///< Also wait while some process has the file open for writing.
        QStringList acceptExtensions; ///< In lower case; none means all.
    };

    /// `memoryPath` is the file in which handled items are remembered.
    explicit DXWatchManager(const QString& memoryPath);

    Options options;

    /// Looks through the folders, and gives the items that are complete now, in the order of folders and names.
    QList<DXWatchItem> decideComplete(const QList<DXWatchFolder>& targets);

    /// Whether the last look found items that it is still waiting for.
    bool hasBusyItems() const { return m_hasBusyItems; }

    /// What the last look could not look through, the first such folder of each watch folder, by its path.
    const QMap<QString, UnreadableFolder>& unreadableFolders() const { return m_unreadable; }

    /// Whether an item has changed within the latency. The first call for an item begins the wait.
    bool isBusyItem(const QString& path);

    /// Passes over an item that could not be moved away, until it changes, so that it is not imported again and again.
    void markHandled(const QString& path);

    /// Remembers, until `forgetMove`, that an item is being moved to `movedPath` for an import, and what to import:
    /// a process that dies before the application answers leaves the file where no watch folder shows it.
    void noteMove(const QString& movedPath, const QVariantMap& import);
    void forgetMove(const QString& movedPath);

    /// The imports that a process before this one began but never heard the end of, by moved path.
    QVariantMap unfinishedMoves() const { return m_moves.storedValues(); }

    /// The items in or below the folder that some process has open for writing.
    static QStringList busyItemsAtDirectory(const QString& folder);

private:
    struct Observation {
        QString state;
        QDateTime lastCheckDate; ///< When the item was first seen in that state.
    };

    QStringList checkTarget(const DXWatchFolder& target);
    void forgetVanishedItems();

    QHash<QString, Observation> m_observations;
    Settings m_handled; ///< The state in which each was handled, by path.
    Settings m_moves;   ///< What each moved item is to be imported as, by moved path.
    bool m_hasBusyItems = false;
    QMap<QString, UnreadableFolder> m_unreadable;
};

} // namespace agents
