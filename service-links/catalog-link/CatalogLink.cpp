/*
 * Keeps one shared link to the catalog server and restores the server after its process dies. The
 * link remembers the port last asked for; on an interruption it pings the new process and, if no
 * HTTP server runs there, launches one on that port and then has the libraries loaded. A mutex
 * guards the shared pointer, while the port is atomic, as callers and the link's queue both use
 * it.
 */
#include "service-links/catalog-link/CatalogLink.h"

#include "platform/Log.h"
#include "service-links/request/ErrorCodes.h"
#include "service-links/request/Vocabulary.h"

#include <mutex>

namespace {

std::mutex sharedLinkMutex;
std::shared_ptr<CatalogLink> sharedLink;

// Returns the old link, so that the caller closes and releases it after the mutex is free.
std::shared_ptr<CatalogLink> exchangeSharedLink(std::shared_ptr<CatalogLink> link)
{
    const std::scoped_lock lock(sharedLinkMutex);
    return std::exchange(sharedLink, std::move(link));
}

} // namespace

CatalogLink::CatalogLink(ipc::Exports client, const QString& serviceName)
    : m_connection(ipc::Connection::toService(serviceName, {std::move(client), [this] { recover(); }}))
{
    // The first message starts the service, which then greets the client.
    m_connection->send(DXCorvixService::getLocalAccountPasswordCompletion);
}

CatalogLink::~CatalogLink() = default;

void CatalogLink::launchWebServerWithPort(int port, Completion<> completion)
{
    // Stored before the answer, so an interruption meanwhile restores the new port. With 4000
    // served, a launch on 5000 refused as already running puts 4000 back; other errors leave 5000
    // wanted.
    const int earlierPort = m_wantedPort.exchange(port);
    m_connection->request(DXCorvixService::launchWebServerWithPort, {port},
                          [this, earlierPort, completion = std::move(completion)](Result<> launched) {
                              // The server that refused goes on serving its own port.
                              if (!launched && isCorvixError(launched.error(), ErrorCodeAlreadyRunning) &&
                                  earlierPort != 0)
                                  m_wantedPort = earlierPort;
                              if (completion)
                                  completion(std::move(launched));
                          });
}

void CatalogLink::stopWebServer(Completion<> completion)
{
    // Cleared before the request, so a server that dies while stopping is not launched again.
    m_wantedPort = 0;
    m_connection->request(DXCorvixService::stopWebServerCompletion, {}, std::move(completion));
}

void CatalogLink::recover()
{
    m_connection->request(DXCorvixService::pingWithReply, {}, [this](Result<bool> isRunning) {
        // Read when the answer comes, so a stop or launch made meanwhile counts. A failed ping
        // does nothing.
        if (const int port = m_wantedPort; isRunning && !*isRunning && port != 0)
            relaunch(port);
    });
}

void CatalogLink::relaunch(int port)
{
    logLine("CorvixService is interrupted but restart.");
    m_connection->request(DXCorvixService::launchWebServerWithPort, {port}, [this, port](Result<> launched) {
        if (launched)
            m_connection->send(DXCorvixService::loadLibraryWithCompletion);
        else
            logLine("The catalog server could not be relaunched on port %d: %@", port, launched.error());
    });
}

std::shared_ptr<CatalogLink> DXCorvixInitialize(ipc::Exports client)
{
    // Must come before the lock: it takes the same mutex, which is not recursive.
    DXCorvixTerminate();
    // The greeting may arrive at once, and its handler asks for the link: it must wait until that is stored.
    const std::scoped_lock lock(sharedLinkMutex);
    sharedLink = std::make_shared<CatalogLink>(std::move(client), kDXCorvixServiceName);
    return sharedLink;
}

std::shared_ptr<CatalogLink> DXCorvixServiceLink()
{
    const std::scoped_lock lock(sharedLinkMutex);
    return sharedLink;
}

void DXCorvixTerminate()
{
    if (const auto link = exchangeSharedLink(nullptr))
        link->connection().invalidate();
}
