#pragma once

#include "agents/copy/FolderFlushes.h"
#include "agents/frame/JobWorker.h"
#include "platform/FileCopy.h"

#include <semaphore>

namespace agents {

/// Carries out a workflow's copy action. It never overwrites a file and never makes a folder.
class DXCopyManager : public JobWorker {
public:
    /// Most of a small copy is waiting for the disk, which takes several flushes together as quickly as one.
    static constexpr int kLanes = 4;

    DXCopyManager() : JobWorker(JobType::Copy, "CopyManager XPC", kLanes) {}

private:
    void exportStart(ipc::Exports& exports) override;
    JobOutcome perform(const Job& job) override;
    /// A small copy takes about as long as the engine takes to hand out the next.
    bool asksAhead() const override { return true; }
    /// A copy of up to 64 MB, which takes a fraction of a second.
    bool isShort(const Job& job) const override;

    /// Flushes and names the copy, puts its name on the disk, and then gives `ended` the job's outcome.
    void finish(const std::shared_ptr<files::StagedCopy>& copy, const QString& source, const Job& job,
                const std::function<void(const JobOutcome&)>& ended);

    /// At most one copy is flushed and named beside each lane: the disk then has as many flushes to take together as
    /// it has copies that end at about the same time.
    std::counting_semaphore<kLanes> m_roomToFinish{kLanes};
    FolderFlushes m_flushes;
    dispatch::Queue m_finishing{kLanes}; // last, so that it ends first
};

} // namespace agents
