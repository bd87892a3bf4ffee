#pragma once

#include "CorvixWAS/access/PublishedServer.h"
#include "platform/Dispatch.h"
#include "platform/link/Service.h"

namespace server {

/// The catalog service as its one client sees it: answers `DXCorvixService`, owns the REST server, and relays what
/// happens in the library registry.
class DXCorvixWebApplicationServer final : public ipc::Service::Delegate {
public:
    static DXCorvixWebApplicationServer& sharedInstance();

    ipc::Endpoint shouldAcceptNewConnection(const ipc::ConnectionPtr& connection) override;
    void willTerminate() override;

private:
    DXCorvixWebApplicationServer();

    void relayNotifications();
    void exportServerControl(ipc::Exports& exports);
    void exportLibraryControl(ipc::Exports& exports);
    void connectionEnded(const ipc::Connection* connection);

    /// Exports an operation that takes its turn on the work queue.
    template <typename R, typename... Args, typename Function>
    void exportQueued(ipc::Exports& exports, ipc::Message<R(Args...)> message, Function operation);

    Result<> launchWebServer(int port);
    void stopWebServer();

    PublishedServer m_webServer;

    /// Starting, stopping and all work on the registry happen here in the order asked for, even across connections,
    /// while the link stays free for questions that can be answered at once.
    dispatch::Queue m_work;
};

} // namespace server
