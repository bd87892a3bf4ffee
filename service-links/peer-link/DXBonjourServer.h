#pragma once

#include "service-links/peer-link/DXBonjourConnection.h"

#include <memory>

class QTcpServer;
class ServicePublisher;

/// Announces this computer on the local network, and accepts connections on the announced port. Main thread.
class DXBonjourServer : public QObject {
    Q_OBJECT

public:
    explicit DXBonjourServer(QObject* parent = nullptr);
    ~DXBonjourServer() override;

    /// Listens on a free port and publishes it as "_<name>._tcp.". False when it runs already, has no name, or can't
    /// listen. A missing discovery daemon is no failure. `text` is announced besides, each "key=value".
    bool startWithServiceName(const QString& name, const QStringList& text = {});
    void stop();

    const QString& serviceName() const { return m_serviceName; } ///< The whole type.
    int port() const;
    const QList<DXBonjourConnection*>& connections() const { return m_connections; }

signals:
    /// The server owns the connection, and deletes it after it has closed.
    void clientAccepted(DXBonjourConnection* connection);

private:
    void acceptWaiting();

    QString m_serviceName;
    QTcpServer* m_listener;
    std::unique_ptr<ServicePublisher> m_publisher;
    QList<DXBonjourConnection*> m_connections;
};
