#pragma once

#include "agents/frame/Agent.h"
#include "agents/frame/RepeatingPass.h"
#include "service-links/request/LibraryEntry.h"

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
    void retryUnwrittenBackups(const CancelToken& cancel);
    /// Copies one library's database into its package, and tells the application whether its package took it.
    void backUpLibrary(const LibraryEntry& library, const QString& databasesFolder);

    Guarded<QString> m_garbagePath;     ///< Empty while the clean-up is stopped.
    Guarded<QSet<QString>> m_unwritten; ///< The databases whose packages refused their last backup.
    RepeatingPass m_cleanUps;
    RepeatingPass m_backups;
};

} // namespace agents
