#pragma once

#include "agents/copy/FolderFlushes.h"
#include "agents/frame/JobWorker.h"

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

    FolderFlushes m_flushes;
};

} // namespace agents
