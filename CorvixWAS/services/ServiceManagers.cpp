/*
 * Keeps the connections to the helper services for uploads, downloads and duplicates.
 * FileServerManager starts a file server, follows its port through replies and messages, and
 * starts it again after an interruption while a port is wanted. A mutex guards the port and the
 * count of pending launches; port() waits for that count to reach zero, so each launch begun must
 * be ended once. The duplicate manager sends its messages without waiting for replies.
 */
#include "CorvixWAS/services/ServiceManagers.h"

#include "CorvixWAS/assets/AssetFiles.h"
#include "CorvixWAS/frontend/CatalogResources.h"
#include "CorvixWAS/libraries/DXLibraryManager.h"
#include "CorvixWAS/users/DXUserManager.h"
#include "platform/Clock.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "service-links/agent-links/DuplicateProtocol.h"
#include "service-links/agent-links/FileServerProtocols.h"

namespace server {

namespace {

constexpr auto kLaunchLimit = 10s;

} // namespace

// endpoint() reads m_protocol, which must therefore be initialised before m_connection. Its
// handlers keep `this`, so the manager must outlive the connection's callbacks.
FileServerManager::FileServerManager(const FileServerProtocol& protocol)
    : m_protocol(protocol), m_connection(ipc::Connection::toService(protocol.serviceName, endpoint()))
{}

ipc::Endpoint FileServerManager::endpoint()
{
    ipc::Endpoint endpoint{.onInterruption = [this] { recover(); }};
    // The message brings no port, so it is asked for. setPort leaves the count of pending launches
    // alone, as this ends none of them.
    endpoint.exports.on(m_protocol.serverLaunched, [this] { askForPort([this](int port) { setPort(port); }); });
    endpoint.exports.on(m_protocol.serverStopped, [this] { setPort(0); });
    // Off the link's queue, which a slow database must not hold up.
    endpoint.exports.onDeferred(
        m_protocol.isReferencedFile, [](const QString& dbName, const QStringList& paths, Completion<bool> reply) {
            dispatch::background([dbName, paths, reply = std::move(reply)] {
                const LibraryPtr library = DXLibraryManager::sharedInstance().libraryForDBName(dbName);
                if (!library)
                    return reply(false);
                const Result<mongo::Collection> assets = library->assets();
                reply(assets && AssetFiles::isReferencedFile(*assets, paths));
            });
        });
    return endpoint;
}

void FileServerManager::launchWithPort(int port)
{
    m_wantedPort = port;
    // Counted before the request goes out, so that a port() called right after this waits for the
    // outcome.
    beginLaunch();
    m_connection->request(m_protocol.getServerState, {}, [this, port](Result<int> state) {
        // After launchWithPort(8080) and a stop(), the wanted port is 0 when the state arrives, so
        // no server is started. A state other than 0 is taken as running: its port is asked for,
        // and may differ from the one wanted.
        if (!state || m_wantedPort != port)
            endLaunch(0);
        else if (*state == 0)
            sendLaunch(port);
        else
            askForPort([this](int listening) { endLaunch(listening); });
    });
}

void FileServerManager::sendLaunch(int port)
{
    m_connection->request(m_protocol.launchServerWithPort, {port, DXUserManager::sharedInstance().localDigest()},
                          [this, port](Result<bool> listens) { endLaunch(listens.valueOr(false) ? port : 0); });
}

void FileServerManager::askForPort(std::function<void(int)> then)
{
    m_connection->request(m_protocol.getServerPort, {}, [then = std::move(then)](Result<std::optional<int>> port) {
        then(port ? port->value_or(0) : 0);
    });
}

void FileServerManager::recover()
{
    setPort(0);
    // Read once, so the port tested is the port launched. After a stop() it is 0 and the server
    // stays down.
    if (const int port = m_wantedPort)
        launchWithPort(port);
}

void FileServerManager::stop()
{
    if (m_wantedPort.exchange(0) != 0)
        m_connection->request(m_protocol.stopServer, {}, [this](Result<>) { setPort(0); });
}

void FileServerManager::startAllBookmarks()
{
    m_connection->send(m_protocol.startAllBookmarks);
}

int FileServerManager::port() const
{
    std::unique_lock lock(m_mutex);
    // The wait frees the mutex, which endLaunch needs. After ten seconds the port known by then is
    // returned, even with a launch still pending.
    m_launchEnded.wait_for(lock, kLaunchLimit, [this] { return m_pendingLaunches == 0; });
    return m_port;
}

void FileServerManager::setPort(int port)
{
    const std::scoped_lock lock(m_mutex);
    m_port = port;
}

void FileServerManager::beginLaunch()
{
    const std::scoped_lock lock(m_mutex);
    ++m_pendingLaunches;
}

void FileServerManager::endLaunch(int port)
{
    const std::scoped_lock lock(m_mutex);
    // Port and count change under one lock, so a waiter that sees no launch pending also sees the
    // port that the last one gave.
    m_port = port;
    --m_pendingLaunches;
    m_launchEnded.notify_all();
}

DXUploadServiceManager& DXUploadServiceManager::sharedInstance()
{
    static DXUploadServiceManager manager;
    return manager;
}

DXUploadServiceManager::DXUploadServiceManager() : FileServerManager(DXCorvixUploadService) {}

DXDownloadServiceManager& DXDownloadServiceManager::sharedInstance()
{
    static DXDownloadServiceManager manager;
    return manager;
}

DXDownloadServiceManager::DXDownloadServiceManager() : FileServerManager(DXCorvixDownloadService) {}

DXDuplicateServiceManager& DXDuplicateServiceManager::sharedInstance()
{
    static DXDuplicateServiceManager manager;
    return manager;
}

DXDuplicateServiceManager::DXDuplicateServiceManager()
{
    ipc::Endpoint endpoint;
    exportDuplicateCallbacks(endpoint.exports);
    endpoint.onInterruption = [this] {
        logLine("DXDuplicateServiceManager XPC connection was interrupted.");
        // An interrupted XPC connection can be used again, so the service is told to start once
        // more. An invalidated one can't, so that is only logged.
        startService();
    };
    endpoint.onInvalidation = [] { logLine("DXDuplicateServiceManager XPC connection was invalidated."); };
    // Comes last, because the endpoint is moved into the connection with its handlers.
    m_connection = ipc::Connection::toService(kDuplicateServiceName, std::move(endpoint));
}

void DXDuplicateServiceManager::startService()
{
    m_connection->send(DXCorvixDuplicateService::startService);
}

void DXDuplicateServiceManager::stopService()
{
    m_connection->send(DXCorvixDuplicateService::stopService);
}

void DXDuplicateServiceManager::startAllBookmarks()
{
    m_connection->send(DXCorvixDuplicateService::startAllBookmarks);
}

void DXDuplicateServiceManager::cancelJobWithID(const QString& duplicateID)
{
    m_connection->send(DXCorvixDuplicateService::cancelJobWithID, duplicateID);
}

} // namespace server
