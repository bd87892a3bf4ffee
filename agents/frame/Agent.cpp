/*
 * Sets up each new connection to an agent: it is kept for later calls to the client, then given
 * the bookmark operation that agents share and those that the subclass exports.
 */
#include "agents/frame/Agent.h"

#include "platform/Log.h"
#include "service-links/agent-links/WorkflowProtocols.h"
#include "service-links/request/DXBookmarkUtil.h"

namespace agents {

ipc::Endpoint Agent::shouldAcceptNewConnection(const ipc::ConnectionPtr& connection)
{
    // Kept before the operations are exported, and in place of the connection before it, so the
    // agent talks to its latest client.
    m_connection.set(connection);
    ipc::Endpoint endpoint;
    endpoint.exports.on(DXJobControl::startAllBookmarks, [] { DXBookmarkUtil::startAllBookmarks(); });
    exportOperations(endpoint.exports);
    endpoint.onInvalidation = [this] { logLine("%@ connection was invalidated.", m_logName); };
    return endpoint;
}

} // namespace agents
