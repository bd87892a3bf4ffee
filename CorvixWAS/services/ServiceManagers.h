#pragma once

#include "platform/link/Connection.h"

#include <atomic>
#include <condition_variable>

struct FileServerProtocol;

/// The catalog server's clients of the three services that it runs. All are usable from any thread.
namespace server {

/// Keeps the HTTP server of a file service running: when its process ends, it is launched again on the same port.
class FileServerManager {
public:
    void launchWithPort(int port);
    void stop();
    void startAllBookmarks();

    /// Both give a launch that is under way a moment to finish. The port is 0 while no server runs.
    bool isRunning() const { return port() != 0; }
    int port() const;

protected:
    explicit FileServerManager(const FileServerProtocol& protocol);

private:
    ipc::Endpoint endpoint();
    void beginLaunch();
    void endLaunch(int port);
    void sendLaunch(int port);
    void askForPort(std::function<void(int)> then);
    void setPort(int port);
    void recover();

    const FileServerProtocol& m_protocol;
    std::atomic_int m_wantedPort = 0; ///< 0 while no server is wanted.

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_launchEnded;
    int m_port = 0;
    int m_pendingLaunches = 0;

    ipc::ConnectionPtr m_connection;
};

/// The client of CorvixIngestService, which stores uploads in library packages.
class DXUploadServiceManager final : public FileServerManager {
public:
    static DXUploadServiceManager& sharedInstance();

private:
    DXUploadServiceManager();
};

/// The client of CorvixDownloadWorker, which streams masters and previews.
class DXDownloadServiceManager final : public FileServerManager {
public:
    static DXDownloadServiceManager& sharedInstance();

private:
    DXDownloadServiceManager();
};

/// The client of CorvixDuplicateWorker. The agent's callbacks are those of `exportDuplicateCallbacks`.
class DXDuplicateServiceManager {
public:
    static DXDuplicateServiceManager& sharedInstance();

    /// Starts the agent's job loop, or has it look for new jobs.
    void startService();
    void stopService();
    void startAllBookmarks();

    /// Stops the copy for this duplicate asset, if it is the one under way.
    void cancelJobWithID(const QString& duplicateID);

private:
    DXDuplicateServiceManager();

    ipc::ConnectionPtr m_connection;
};

} // namespace server
