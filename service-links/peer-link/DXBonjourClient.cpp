/*
 * Keeps a list of discovered services and, independent of it, one current outgoing connection. The
 * browser's handlers change the list first and then emit, so a slot sees the new state. A service
 * enters by name alone, and its port and addresses are merged in as they are resolved. The
 * connection's bytes pass straight through as signals, and its end comes back through close().
 */
#include "service-links/peer-link/DXBonjourClient.h"

#include "platform/Machine.h"
#include "service-links/peer-link/DXBonjourConnection.h"
#include "service-links/peer-link/ServiceBrowser.h"

#include <QNetworkProxy>
#include <QTcpSocket>

namespace {

constexpr qint64 kChunkSize = 2048;

/// Sorts IPv4 before IPv6, and loopback last in each.
std::pair<bool, bool> rankOf(const QString& address)
{
    return {address.contains(u':'), machine::isLoopbackAddress(address)};
}

} // namespace

DXBonjourClient::DXBonjourClient(QObject* parent) : QObject(parent) {}

DXBonjourClient::~DXBonjourClient() = default;

void DXBonjourClient::openWithServiceName(const QString& name)
{
    if (name.isEmpty())
        return;
    m_serviceName = serviceTypeWithName(name);
    m_services.clear();
    // Replacing the context first cuts off what the old browser has still to report, which would
    // otherwise land in the new list.
    m_search = std::make_unique<QObject>();
    m_browser =
        std::make_unique<ServiceBrowser>(m_serviceName, m_search.get(),
                                         ServiceBrowser::Handlers{std::bind_front(&DXBonjourClient::add, this),
                                                                  std::bind_front(&DXBonjourClient::remove, this),
                                                                  std::bind_front(&DXBonjourClient::addAddress, this)});
}

void DXBonjourClient::add(const QString& name)
{
    const NetService service{name};
    m_services.append(service);
    emit serviceAdded(service);
}

void DXBonjourClient::remove(const QString& name)
{
    const auto found = std::ranges::find(m_services, name, &NetService::name);
    if (found != m_services.end())
        emit serviceRemoved(m_services.takeAt(found - m_services.begin()));
}

void DXBonjourClient::addAddress(const NetService& resolved)
{
    const auto found = std::ranges::find(m_services, resolved.name, &NetService::name);
    if (found == m_services.end())
        return;
    NetService service = resolved;
    service.addresses += found->addresses; // the newest first: the computer may have moved
    service.addresses.removeDuplicates();
    std::ranges::stable_sort(service.addresses, {}, rankOf);
    const bool isNews = service.addresses.size() != found->addresses.size() || service.port != found->port;
    *found = service;
    if (isNews)
        emit resolveAddress(service);
}

void DXBonjourClient::connectService(const NetService& service)
{
    dropConnection();
    auto* socket = new QTcpSocket;
    socket->setProxy(QNetworkProxy::NoProxy);
    m_connection = new DXBonjourConnection(socket, kChunkSize, this);
    connect(socket, &QTcpSocket::connected, this, &DXBonjourClient::connected);
    connect(m_connection, &DXBonjourConnection::receiveData, this, &DXBonjourClient::dataReceived);
    connect(m_connection, &DXBonjourConnection::disconnected, this, &DXBonjourClient::close);
    // The signals are connected before this call, so a failed attempt also ends in disconnected().
    socket->connectToHost(service.ipAddress(), static_cast<quint16>(service.port));
}

bool DXBonjourClient::writeData(const QByteArray& data)
{
    return m_connection && m_connection->writeData(data);
}

void DXBonjourClient::close()
{
    dropConnection();
    emit disconnected();
}

void DXBonjourClient::dropConnection()
{
    // The pointer is cleared and the signals are cut before close(), whose disconnected() would
    // otherwise lead back into DXBonjourClient::close(). Deletion is put off because this can run
    // inside a signal of the connection itself.
    if (DXBonjourConnection* connection = std::exchange(m_connection, nullptr)) {
        connection->disconnect(this);
        connection->close();
        connection->deleteLater();
    }
}
