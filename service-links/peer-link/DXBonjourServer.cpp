/*
 * Listens for TCP connections, publishes the port it got, and hands out each accepted socket
 * wrapped in a connection. Listening comes before publishing, since the port is known only then. A
 * connection stays in the list until its disconnected signal, whose handler removes and deletes
 * it, so closing one is enough to dispose of it.
 */
#include "service-links/peer-link/DXBonjourServer.h"

#include "platform/Log.h"
#include "service-links/peer-link/NetService.h"
#include "service-links/peer-link/ServicePublisher.h"

#include <QNetworkProxy>
#include <QTcpServer>

namespace {
constexpr qint64 kChunkSize = 8192;
}

DXBonjourServer::DXBonjourServer(QObject* parent) : QObject(parent), m_listener(new QTcpServer(this))
{
    m_listener->setProxy(QNetworkProxy::NoProxy);
    connect(m_listener, &QTcpServer::newConnection, this, &DXBonjourServer::acceptWaiting);
}

DXBonjourServer::~DXBonjourServer() = default;

bool DXBonjourServer::startWithServiceName(const QString& name, const QStringList& text)
{
    if (m_listener->isListening() || name.isEmpty() || !m_listener->listen(QHostAddress::Any))
        return false;
    m_serviceName = serviceTypeWithName(name);
    m_publisher = std::make_unique<ServicePublisher>(m_serviceName, port(), text);
    return true;
}

void DXBonjourServer::stop()
{
    m_publisher.reset();
    m_listener->close();
    // The list is emptied before the loop, because each close() runs the handler that removes from
    // m_connections.
    for (DXBonjourConnection* connection : std::exchange(m_connections, {}))
        connection->close();
}

int DXBonjourServer::port() const
{
    // Zero while the server is not listening.
    return m_listener->serverPort();
}

void DXBonjourServer::acceptWaiting()
{
    while (QTcpSocket* socket = m_listener->nextPendingConnection()) {
        auto* connection = new DXBonjourConnection(socket, kChunkSize, this);
        m_connections.append(connection);
        // Connected before clientAccepted is emitted, so a receiver that closes at once still gets
        // the connection removed.
        connect(connection, &DXBonjourConnection::disconnected, this, [this, connection] {
            m_connections.removeOne(connection);
            connection->deleteLater();
            logLine("Connection closed.");
        });
        emit clientAccepted(connection);
    }
}
