#pragma once

#include "platform/Clock.h"
#include "service-links/agent-links/AgentInterface.h"
#include "service-links/agent-links/GarbageProtocol.h"

#include <QSet>

/// The application's link to the agent that clears old thumbnails out of the cache and backs the databases up.
/// When the agent's process ends, the next one is given the work that was running. A backup that a package refused
/// is tried again every minute, so that the user hears soon once the package can be written. Main thread.
class DXGarbageInterface : public AgentInterface {
public:
    DXGarbageInterface();

    void start();
    void stop();
    void startDBBackupWorker();
    void stopDBBackupWorker();
    void startAllBookmarks() { send(DXGarbageServiceProtocol::startAllBookmarks); }

private:
    void rememberWork();
    void backupWritten(const QString& dbName, bool isWritten);

    bool m_cleans = false;
    bool m_backsUp = false;
    QSet<QString> m_unwritten;
    Timer m_retries;
    QObject m_life; ///< What the notifications are observed for.
};

/// What the application answers that agent. Any thread.
namespace DXGarbageFromInterface {

qint64 afterDays();
DXGarbageFromProtocol::BackupPlan masterDBPath();
/// The registry entries of the local libraries whose database is on this computer.
QVariantList availableBackupLibraryItems();
/// Posts NOTI_LIBRARY_BACKUP_WRITTEN.
void databaseBackedUp(const QString& dbName, bool isWritten);

} // namespace DXGarbageFromInterface
