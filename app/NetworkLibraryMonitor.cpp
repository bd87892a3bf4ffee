#include "app/NetworkLibraryMonitor.h"

#include "app/Utils/DXAppData.h"
#include "app/Utils/Notifications.h"
#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/core/DXLibraryManager.h"
#include "platform/http/Client.h"
#include "service-links/peer-link/DXBonjourClient.h"

using namespace client;

namespace {
constexpr auto kInterval = 5s;
constexpr auto kIdleInterval = 30s;
constexpr auto kPatience = 10s;
} // namespace

void NetworkLibraryMonitor::start()
{
    m_browser = new DXBonjourClient(this);
    connect(m_browser, &DXBonjourClient::resolveAddress, this, &NetworkLibraryMonitor::checkServer);
    connect(m_browser, &DXBonjourClient::serviceRemoved, this, &NetworkLibraryMonitor::checkServer);
    NOTI_LIBRARY_ADDED.observe(m_browser, [this] { checkAll(); });
    NOTI_LIBRARY_CONNECTING.observe(m_browser, [this] { m_disconnected.reset(); });
    m_browser->openWithServiceName(kCatalogServiceName);
    checkAll();
}

void NetworkLibraryMonitor::stop()
{
    m_timer.stop();
    delete std::exchange(m_browser, nullptr);
}

void NetworkLibraryMonitor::checkServer(const NetService& service)
{
    // A server that comes or goes on the network is asked about its own libraries at once. One that no listed
    // library knows by name may still hold some, under an address given by hand.
    const QList<LibraryPtr> named = DXLibraryManager::sharedManager().findNetworkLibrariesWithBonjourName(service.name);
    named.isEmpty() ? checkAll() : check(named);
}

void NetworkLibraryMonitor::checkAll()
{
    const QList<LibraryPtr> libraries = DXLibraryManager::sharedManager().networkLibraries();
    m_timer.once(libraries.isEmpty() ? kIdleInterval : kInterval, [this] { checkAll(); });
    check(libraries);
}

void NetworkLibraryMonitor::check(const QList<LibraryPtr>& libraries)
{
    for (const LibraryPtr& library : libraries) {
        if (m_checking.contains(library->dbName()))
            continue;
        m_checking << library->dbName();
        // Any answer shows that the server is there. Sending no credentials keeps this from touching a session.
        http::send({.url = library->connection().url("/corvix/ping"), .timeout = kPatience}, m_browser,
                   [this, library](const Result<http::Response>& reply) {
                       m_checking.remove(library->dbName());
                       update(library, reply.ok());
                   });
    }
}

void NetworkLibraryMonitor::update(const LibraryPtr& library, bool online)
{
    if (library->onlineStatus() != online) {
        library->setOnlineStatus(online);
        NOTI_LIBRARY_INFO_CHANGED.post(library);
    }
    const DXAppData& data = DXAppData::sharedData();
    const bool wasDisconnected = m_disconnected.lock() == library;
    if (library != data.currentLibrary() || !data.isConnected() || online != wasDisconnected)
        return;
    m_disconnected = online ? nullptr : library;
    (online ? NOTI_LIBRARY_CONNECTED : NOTI_LIBRARY_DISCONNECTED).post(library);
}
