#pragma once

#include "platform/Guarded.h"
#include "platform/link/Service.h"

namespace agents {

/// The service object of a background agent. It serves one client at a time: a new connection replaces the one before.
class Agent : public ipc::Service::Delegate {
public:
    ipc::Endpoint shouldAcceptNewConnection(const ipc::ConnectionPtr& connection) final;

protected:
    /// `logName` leads the line that is logged when a client goes: "<logName> connection was invalidated."
    explicit Agent(QString logName) : m_logName(std::move(logName)) {}

    /// Adds the operations of the agent's protocol. `startAllBookmarks` is there already, and may be replaced.
    virtual void exportOperations(ipc::Exports& exports) = 0;

    /// The current client. There is one by the time any operation runs.
    ipc::ConnectionPtr connection() const { return m_connection.get(); }

private:
    const QString m_logName;
    Guarded<ipc::ConnectionPtr> m_connection;
};

/// The whole `main` of an agent's program.
template <typename ServiceObject>
[[noreturn]] void runAgent(int argc, char** argv, const QString& serviceName)
{
    std::optional<ServiceObject> agent;
    ipc::Service::run(argc, argv, serviceName, [&]() -> ipc::Service::Delegate& { return agent.emplace(); });
}

} // namespace agents
