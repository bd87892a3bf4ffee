#pragma once

#include "agents/frame/JobWorker.h"

namespace agents {

/// Carries out a workflow's copy action. It never overwrites a file and never makes a folder.
class DXCopyManager : public JobWorker {
public:
    DXCopyManager() : JobWorker(JobType::Copy, "CopyManager XPC") {}

private:
    void exportStart(ipc::Exports& exports) override;
    JobOutcome perform(const Job& job) override;
};

} // namespace agents
