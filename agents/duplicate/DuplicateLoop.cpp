/*
 * Works through the table of duplicate jobs on one thread, which the first `wake` starts. `run`
 * alternates between a pass over the table and a wait; in a pass, `workOn` copies and reports one
 * job after another. `m_mutex` guards what other threads share with the loop, such as the
 * connection and the current job's token. A copy whose report failed stays in `m_unreported`, and
 * later passes only repeat the report.
 */
#include "agents/duplicate/DuplicateLoop.h"

#include "agents/duplicate/DuplicateCopy.h"
#include "platform/Log.h"

namespace agents {
namespace {

/// New jobs wake the loop. Those that had to wait are tried again ever less often, as their library may be gone for
/// good.
constexpr std::chrono::seconds kFirstRetry(1);
// Without new jobs the waits are 1, 2, 4, 8, 16 and then 30 seconds.
constexpr std::chrono::seconds kSlowestRetry(30);

} // namespace

DuplicateLoop::DuplicateLoop() = default;

DuplicateLoop::~DuplicateLoop()
{
    finish();
}

void DuplicateLoop::wake(ipc::ConnectionPtr catalog)
{
    const std::scoped_lock lock(m_mutex);
    m_catalog = std::move(catalog);
    // Stays set until the loop next waits, so a wake in the middle of a pass leads to another pass
    // at once.
    m_mustLook = true;
    if (!m_thread.joinable() && !m_isFinished)
        m_thread = std::thread(&DuplicateLoop::run, this);
    m_woken.notify_one();
}

void DuplicateLoop::cancel(const std::optional<QString>& duplicateID)
{
    const std::scoped_lock lock(m_mutex);
    if (duplicateID && *duplicateID != m_currentAssetID)
        return;
    if (duplicateID)
        logLine("=====> cancelJobWithID:%@, %@", *duplicateID, m_currentAssetID);
    m_cancel.cancel();
}

void DuplicateLoop::finish()
{
    std::unique_lock lock(m_mutex);
    m_isFinished = true;
    m_cancel.cancel();
    m_woken.notify_one();
    // Taking the thread out under the lock leaves nothing to join for a second call, such as the
    // destructor's. The join itself needs the lock released, as the loop takes it before it can
    // end.
    std::thread thread = std::move(m_thread);
    lock.unlock();
    if (thread.joinable())
        thread.join();
}

void DuplicateLoop::run()
{
    std::chrono::seconds retry = kFirstRetry;
    while (!m_isFinished) {
        workThroughTable();
        std::unique_lock lock(m_mutex);
        m_woken.wait_for(lock, retry, [this] { return m_mustLook || m_isFinished; });
        retry = m_mustLook ? kFirstRetry : std::min(2 * retry, kSlowestRetry);
        m_mustLook = false;
    }
}

void DuplicateLoop::workThroughTable()
{
    QString lastJobID;
    QSet<QString> unreachableLibraries;
    for (;;) {
        // The job is taken under the lock, so a cancel finds it either gone from the table or current.
        std::unique_lock lock(m_mutex);
        const auto job = server::DXDuplicateSqlite::sharedInstance().requestJob(lastJobID);
        m_currentAssetID = job ? job->duplicateID : QString();
        if (!job || m_isFinished)
            return;
        // Each job gets a new token, so a cancel of the job before doesn't carry over.
        const CancelToken cancel = m_cancel = CancelToken();
        const ipc::ConnectionPtr catalog = m_catalog;
        lock.unlock();

        lastJobID = job->jobID;
        // After one failure the library's other jobs are skipped for the rest of this pass; the
        // next pass tries them again.
        if (!unreachableLibraries.contains(job->dbName) && !workOn(*job, catalog, cancel))
            unreachableLibraries.insert(job->dbName);
    }
}

bool DuplicateLoop::workOn(const server::DuplicateJob& job, const ipc::ConnectionPtr& catalog,
                           const CancelToken& cancel)
{
    if (!m_unreported.contains(job.jobID)) {
        auto copy = std::make_unique<DuplicateCopy>(job, catalog, cancel);
        // During `finish` a failed copy may merely have been broken off, so it is not reported as
        // a failure. One that succeeded still is reported.
        if (!copy->run() || (m_isFinished && !copy->succeeded()))
            return false;
        m_unreported[job.jobID] = std::move(copy);
    }
    if (!m_unreported[job.jobID]->report())
        return false;
    // Forgotten only once the server has recorded the result.
    m_unreported.erase(job.jobID);
    return true;
}

} // namespace agents
