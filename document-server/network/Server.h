#pragma once

#include "document-server/commands/Commands.h"

#include <atomic>
#include <list>
#include <thread>

namespace docserver {

/// Listens on loopback, and serves each connection on a thread of its own.
class Server {
public:
    explicit Server(Store& store);

    /// Waits for the commands under way, and closes every connection.
    ~Server();

    Result<> listenOnPort(quint16 port);

    /// The socket file is for its owner only, and is removed at the end.
    Result<> listenOnSocketFile(const QString& path);

    /// Serves until the shutdown command, or until `stop` becomes readable.
    void run(const FileDescriptor& stop);

private:
    struct Connection {
        FileDescriptor socket;
        std::atomic<bool> hasEnded = false;
        std::jthread thread;
    };

    void accept(int listener);

    /// Merges the segments of the text indexes that an earlier version left unmerged, a step at a time, each giving
    /// way to every other write, until done or until writes are refused.
    void mergeOlderTextIndexes();

    Context m_context;
    FileDescriptor m_shutdownEvent;
    std::vector<FileDescriptor> m_listeners;
    QString m_socketFile;
    std::list<Connection> m_connections;
    std::jthread m_upkeep; ///< Last, so that it ends first, once the destructor has refused its writes.
};

} // namespace docserver
