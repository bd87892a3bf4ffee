/*
 * Runs one HTTP server on behalf of the latest client connection. That client gets handlers to
 * start and stop the server and to ask for its port and state; in the other direction,
 * isReferencedFile puts its question to the same client through m_connection. m_connectionLock
 * guards that pointer alone, and PublishedServer does its own locking.
 */
#include "CorvixWAS/access/FileServerService.h"

#include "platform/Log.h"
#include "service-links/agent-links/FileServerProtocols.h"
#include "service-links/request/DXBookmarkUtil.h"

namespace server {

FileServerService::FileServerService(const FileServerProtocol& protocol, QString name, Handlers handlers)
    : m_protocol(protocol), m_name(std::move(name)), m_handlers(std::move(handlers))
{}

ipc::Endpoint FileServerService::shouldAcceptNewConnection(const ipc::ConnectionPtr& connection)
{
    std::unique_lock lock(m_connectionLock);
    const ipc::ConnectionPtr previous = std::exchange(m_connection, connection);
    // Released before stop(), which waits for requests being answered: one that is inside
    // isReferencedFile needs this lock, and the two would block each other.
    lock.unlock();
    if (previous) {
        previous->invalidate();
        m_server.stop(); // it knows the local account of a catalog server that is gone
    }
    // The weak pointer keeps the handlers from prolonging the connection's life; a message for a
    // client that is gone is dropped.
    const auto tellClient = [weak = std::weak_ptr(connection)](ipc::Message<void()> message) {
        if (const auto client = weak.lock())
            client->send(message);
    };

    ipc::Exports exports;
    exports.onDeferred(m_protocol.launchServerWithPort,
                       [this, tellClient](int port, const QString& localDigest, Completion<bool> reply) {
                           const bool listens = launch(port, localDigest);
                           // The reply is given before the notice is sent, and a failed launch
                           // sends no notice.
                           reply(listens);
                           if (listens)
                               tellClient(m_protocol.serverLaunched);
                       });
    exports.onDeferred(m_protocol.stopServer, [this, tellClient](Completion<> reply) {
        // Asked before stop(), after which it would be false. Stopping a server that isn't running
        // still gets a reply, but no notice.
        const bool wasRunning = m_server.isRunning();
        m_server.stop();
        reply({});
        if (wasRunning)
            tellClient(m_protocol.serverStopped);
    });
    exports.on(m_protocol.getServerPort, [this] { return m_server.port(); });
    exports.on(m_protocol.getServerState, [this] { return m_server.isRunning() ? 1 : 0; });
    exports.on(m_protocol.startAllBookmarks, DXBookmarkUtil::startAllBookmarks);
    return {.exports = exports};
}

bool FileServerService::isReferencedFile(const QString& dbName, const QStringList& paths) const
{
    constexpr auto kAnswerLimit = std::chrono::seconds(10);
    std::unique_lock lock(m_connectionLock);
    const ipc::ConnectionPtr client = m_connection;
    // The call below may take the full ten seconds, so the lock is not held across it. The local
    // shared pointer keeps the connection alive even if a new one replaces it meanwhile.
    lock.unlock();
    if (!client)
        return false;
    const Result<bool> answer = client->call(m_protocol.isReferencedFile, {dbName, paths}, kAnswerLimit);
    if (!answer)
        logLine("%@", answer.error());
    return answer.valueOr(false);
}

void FileServerService::willTerminate()
{
    m_server.stop();
}

bool FileServerService::launch(int port, const QString& localDigest)
{
    DXBookmarkUtil::startAllBookmarks();
    // A running server is not restarted: it keeps its port and digest, and the caller gets false.
    if (const auto listening = m_server.port()) {
        logLine("The Corvix %@ server is already launched by port %@.", m_name, *listening);
        return false;
    }
    // Made anew at each launch, since the handlers depend on the digest that came with it.
    http::Server::Options options = m_handlers(localDigest);
    options.port = port;
    const Result<> started = m_server.start(options);
    if (!started)
        logLine("%@", started.error());
    return started.ok();
}

} // namespace server
