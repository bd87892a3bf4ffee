#pragma once

#include "platform/link/Connection.h"

#include <atomic>

/// The catalog server's clients of the three services that it runs. All are usable from any thread, and none waits.
namespace server {

struct TransferProtocol;

/// Keeps the HTTP server of a transfer service running: when the process ends, it is launched again on its port.
class TransferServiceManager {
public:
    /// `done` is called, on another thread, once the service has answered or can't be reached.
    void launchWithPort(int port, std::function<void()> done = {});
    void stop(std::function<void()> done = {});
    void startAllBookmarks();

    bool isRunning() const { return m_port != 0; }

    /// 0 while no server is known to run.
    int port() const { return m_port; }

protected:
    TransferServiceManager(const QString& serviceName, const TransferProtocol& protocol);
    virtual ~TransferServiceManager() = default;

    /// Tells a service process what it must know before it listens.
    virtual void prepare(ipc::Connection&) {}

private:
    void launch(int port, std::function<void()> done);
    void recover();

    const TransferProtocol& m_protocol;
    std::atomic_int m_port = 0;
    std::atomic_int m_requestedPort = 0;
    ipc::ConnectionPtr m_connection;
};

/// The client of CorvixIngestService, which stores uploads in library packages.
class DXUploadServiceManager final : public TransferServiceManager {
public:
    static DXUploadServiceManager& sharedInstance();

private:
    DXUploadServiceManager();
    void prepare(ipc::Connection& connection) override;
};

/// The client of CorvixDownloadWorker, which streams masters and previews.
class DXDownloadServiceManager final : public TransferServiceManager {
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
