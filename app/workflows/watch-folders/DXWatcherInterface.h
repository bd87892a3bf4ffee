#pragma once

#include "catalog-client/core/DXAssetFolder.h"
#include "catalog-client/core/Models.h"
#include "service-links/agent-links/AgentInterface.h"
#include "service-links/agent-links/WatcherProtocol.h"

/// The application's link to the agent that watches the watch folders. Main thread.
class DXWatcherInterface : public AgentInterface {
public:
    DXWatcherInterface();

    /// Loads the list and sets the agent to work, as it will every successor of that process.
    void start();
    void stop();

    /// How long a new file must stay unchanged before it counts as complete.
    void setCheckInterval(double seconds);
    void startAllBookmarks() { send(DXWatcherServiceProtocol::startAllBookmarks); }

private:
    void rememberWork();

    bool m_watches = false;
    double m_checkInterval;
};

/// What the application answers that agent. One request at a time, off the main thread.
class DXWatcherFromInterface {
public:
    static QVariantList watchFolders();

    /// Keeps what the agent can't look through, for the preferences to show.
    static void watchFolderTroubles(const QVariantMap& troubles);

    /// The folder into which the agent moves a file for that library.
    Result<QString> pathWithLibraryID(const QString& dbName);

    /// Catalogs a file that the agent has moved to its place.
    DXWatcherFromProtocol::ImportOutcome importWithPath(const QString& path, const QString& dbName,
                                                        const QString& projectID, const QString& groupID,
                                                        QVariantMap metaData, int importType, const QString& targetDir,
                                                        bool shouldIndexing);

private:
    /// The current one, unless that is gone, or is full and does not hold `path` already.
    Result<client::DXAssetFolder> assetFolderWithLibrary(const client::DXLibrary& library, const QString& path = {});

    QHash<QString, client::DXAssetFolder> m_assetFolders; ///< By database name.
};
