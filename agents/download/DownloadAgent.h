/*
 * Declares the agent that owns the download runner and is also its source of jobs, so that the
 * runner itself needs to know nothing of IPC.
 */
#pragma once

#include "agents/download/runner/DownloadRunner.h"
#include "agents/frame/Agent.h"

namespace agents {

/// Fetches the application's download queue, outside its process.
class DownloadAgent : public Agent, private DownloadJobSource {
public:
    DownloadAgent() : Agent("DownloadService") {}
    // Breaks off the running download and returns once the runner's queue is idle.
    void willTerminate() override { m_runner.stopAndWait(); }

private:
    void exportOperations(ipc::Exports& exports) override;

    std::optional<DownloadJob> nextDownloadItem() override;
    void downloadStarted(const QString& downloadID) override;
    void downloading(const QString& downloadID, qint64 receivedBytes, qint64 totalBytes) override;
    void downloadCompleted(const QString& downloadID) override;
    void downloadFailed(const QString& downloadID, const QString& errorMessage) override;
    void downloadCanceled(const QString& downloadID) override;

    // As a member it is destroyed before the Agent base, so a download that is still winding up
    // can use `connection()`.
    DownloadRunner m_runner{*this};
};

} // namespace agents
