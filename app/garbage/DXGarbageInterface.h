#pragma once

#include "service-links/agent-links/AgentInterface.h"
#include "service-links/agent-links/GarbageProtocol.h"

/// The application's link to the agent that clears old thumbnails out of the cache and backs the databases up.
/// When the agent's process ends, the next one is given the work that was running. Main thread.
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

    bool m_cleans = false;
    bool m_backsUp = false;
};

/// What the application answers that agent. Any thread.
namespace DXGarbageFromInterface {

qint64 afterDays();
DXGarbageFromProtocol::BackupPlan masterDBPath();
/// The registry entries of the local libraries whose database is on this computer.
QVariantList availableBackupLibraryItems();

} // namespace DXGarbageFromInterface
