#pragma once

#include "platform/mongo/Client.h"

#include <atomic>
#include <mutex>
#include <thread>

class FileDescriptor;
class Process;

namespace server {

/// Sent to clients: the values are fixed.
enum class DatabaseStatus { Stopped = 0, Ready = 1, Launching = 2, Failed = 4 };

/// The database server process of one local library. Usable from any thread.
class DXMongo {
public:
    /// Hears of a start (`Launching`) and of an end (`Stopped`), on whichever thread sees it.
    using Delegate = std::function<void(DatabaseStatus)>;

    DXMongo(QString dbPath, Delegate delegate);

    /// Stops the server without a report.
    ~DXMongo();

    /// Starts the server and waits until it answers. True at once when it is running already.
    bool launch();

    /// Starts the server again, once, if it has crashed or been killed since its last start.
    void recoverFromCrash();

    /// Stops the server and waits until it has ended.
    void terminate();

    /// Stops every server that runs on one of this installation's databases, whoever started it.
    static void killThemAll();

    DatabaseStatus dbState() const;
    int dbPort() const; ///< 0 without a process.
    int dbPID() const;  ///< 0 without a process.

    /// Nothing unless the server is ready.
    std::optional<mongo::Client> client() const;

private:
    enum class Attempt { Ready, Failed, PortTaken };

    bool restart();
    Attempt startServer();
    bool waitForServer(Process& process, const mongo::Client& client, const FileDescriptor& listening);
    void watch(const std::shared_ptr<Process>& process);
    void stopServer();

    const QString m_dbPath;
    const Delegate m_delegate;

    std::mutex m_transition; ///< Held throughout a launch or a stop.
    std::thread m_watcher;
    std::atomic<bool> m_hasCrashed = false;

    mutable std::mutex m_mutex; ///< Guards what follows.
    DatabaseStatus m_status = DatabaseStatus::Stopped;
    std::shared_ptr<Process> m_process;
    std::optional<mongo::Client> m_client;
};

} // namespace server
