#pragma once

#include "platform/link/Connection.h"
#include "service-links/catalog-link/CatalogProtocol.h"

#include <atomic>

/// The application's link to its catalog server. It repairs itself: when the server's process ends, a new one is
/// launched on the last requested port and loads the libraries. Any thread.
class CatalogLink {
public:
    /// Starts the service. `client` answers `DXCorvixClient`, on the link's own queue.
    explicit CatalogLink(ipc::Exports client, const QString& serviceName);
    ~CatalogLink();

    /// Launch and stop go through these two, so that the link knows what to restore. They complete on its queue.
    void launchWebServerWithPort(int port, Completion<> completion);
    void stopWebServer(Completion<> completion);

    /// For every other message of `DXCorvixService`.
    ipc::Connection& connection() const { return *m_connection; }

private:
    void recover();
    void relaunch(int port);

    std::atomic_int m_wantedPort = 0; ///< 0 while no server is wanted.
    ipc::ConnectionPtr m_connection;
};

/// Opens the process's one link, in place of any earlier one.
std::shared_ptr<CatalogLink> DXCorvixInitialize(ipc::Exports client);

/// The open link; null before `DXCorvixInitialize` and after `DXCorvixTerminate`.
std::shared_ptr<CatalogLink> DXCorvixServiceLink();

void DXCorvixTerminate();
