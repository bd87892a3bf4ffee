#pragma once

#include "CorvixWAS/duplicates/jobs/DXDuplicateSqlite.h"
#include "platform/Dispatch.h"
#include "platform/link/Connection.h"

#include <condition_variable>
#include <map>
#include <thread>

namespace agents {

class DuplicateCopy;

/// Works through the duplicate job table on a thread of its own, oldest job first. A job whose library can't be reached
/// stays in the table and is passed over, so that it holds up no other. Every call may come from any thread.
class DuplicateLoop {
public:
    DuplicateLoop();
    ~DuplicateLoop();

    /// Starts the loop, or has the running one look for jobs now.
    void wake(ipc::ConnectionPtr catalog);

    /// Stops the running copy, which then fails; with an ID, only when it is that duplicate's.
    void cancel(const std::optional<QString>& duplicateID = {});

    /// Ends the loop and waits for it. The job under way stays in the table for the next start.
    void finish();

private:
    void run();
    void workThroughTable();
    /// False when the job has to wait.
    bool workOn(const server::DuplicateJob& job, const ipc::ConnectionPtr& catalog, const CancelToken& cancel);

    std::mutex m_mutex;
    std::condition_variable m_woken;
    bool m_mustLook = false;
    std::atomic_bool m_isFinished = false;
    ipc::ConnectionPtr m_catalog;
    QString m_currentAssetID;
    CancelToken m_cancel;

    /// By job ID, the copies that are made but not yet recorded. Only the loop's thread uses it.
    std::map<QString, std::unique_ptr<DuplicateCopy>> m_unreported;
    std::thread m_thread;
};

} // namespace agents
