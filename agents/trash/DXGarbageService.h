#pragma once

#include "agents/frame/Agent.h"
#include "agents/frame/RepeatingPass.h"

namespace agents {

/// Housekeeping: clears old files out of the thumbnail cache, and copies each library's database into its package.
class DXGarbageService : public Agent {
public:
    DXGarbageService();
    void willTerminate() override;

private:
    void exportOperations(ipc::Exports& exports) override;

    /// Each does one pass, and answers how long to wait before the next.
    std::chrono::milliseconds checkGarbage(const CancelToken& cancel);
    std::chrono::milliseconds checkDatabaseBackupWorker(const CancelToken& cancel);

    Guarded<QString> m_garbagePath; ///< Empty while the clean-up is stopped.
    RepeatingPass m_cleanUps;
    RepeatingPass m_backups;
};

} // namespace agents
