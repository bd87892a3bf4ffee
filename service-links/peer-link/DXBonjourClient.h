#pragma once

#include "service-links/peer-link/NetService.h"

#include <QObject>

#include <memory>

class DXBonjourConnection;
class ServiceBrowser;

/// Finds the computers that publish a service, and can open a byte stream to one. With no discovery daemon it just
/// finds none. Main thread.
class DXBonjourClient : public QObject {
    Q_OBJECT

public:
    explicit DXBonjourClient(QObject* parent = nullptr);
    ~DXBonjourClient() override;

    /// Browses for "_<name>._tcp." from now on, beginning with an empty list.
    void openWithServiceName(const QString& name);

    const QString& serviceName() const { return m_serviceName; }     ///< The whole type.
    const QList<NetService>& services() const { return m_services; } ///< In the order of their appearance.

    /// Opens a stream to a resolved service, silently dropping any earlier one.
    void connectService(const NetService& service);

    /// False when there is nothing to write, or no open stream.
    bool writeData(const QByteArray& data);

    /// Closes the stream; browsing goes on.
    void close();

signals:
    /// Each comes after `services` has changed.
    void serviceAdded(const NetService& service);
    void serviceRemoved(const NetService& service);
    void resolveAddress(const NetService& service);

    void connected();
    void dataReceived(const QByteArray& data);
    void disconnected();

private:
    void add(const QString& name);
    void remove(const QString& name);
    void addAddress(const NetService& resolved);
    void dropConnection();

    QString m_serviceName;
    QList<NetService> m_services;
    std::unique_ptr<QObject> m_search; ///< Goes with its browser, taking that one's late news along.
    std::unique_ptr<ServiceBrowser> m_browser;
    DXBonjourConnection* m_connection = nullptr;
};
