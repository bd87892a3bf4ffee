#pragma once

#include "agents/frame/JobWorker.h"

namespace agents {

/// Carries out a workflow's transfer action: sends the file to an FTP, SFTP or WebDAV server.
class DXUploadManager : public JobWorker {
public:
    DXUploadManager() : JobWorker(JobType::Transfer, "DXUploadManager XPC") {}

private:
    void exportStart(ipc::Exports& exports) override;
    JobOutcome perform(const Job& job) override;
};

} // namespace agents
