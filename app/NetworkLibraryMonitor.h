#pragma once

#include "catalog-client/core/Models.h"
#include "platform/Clock.h"

#include <QSet>

class DXBonjourClient;
struct NetService;

/// Keeps the network libraries' `onlineStatus` true to life, and announces its changes. It looks every few seconds, and
/// at once when a computer appears on the network or leaves it.
class NetworkLibraryMonitor : public QObject {
public:
    using QObject::QObject;

    void start();
    void stop();

private:
    void checkServer(const NetService& service);
    void checkAll();
    void check(const QList<client::LibraryPtr>& libraries);
    void update(const client::LibraryPtr& library, bool online);

    Timer m_timer;
    DXBonjourClient* m_browser = nullptr; ///< Null while stopped.
    QSet<QString> m_checking;
    std::weak_ptr<client::DXLibrary> m_disconnected; ///< The open library, while its server is away.
};
