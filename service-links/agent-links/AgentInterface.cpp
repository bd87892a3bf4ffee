/*
 * Ties a connection's life to its owner: an interruption is logged, passed to the owner's handler
 * and then answered with the stored restart action, while an invalidation is logged and passed on
 * but restarts nothing.
 */
#include "service-links/agent-links/AgentInterface.h"

#include "platform/Log.h"

AgentInterface::AgentInterface(const QString& serviceName, LogTexts texts, ipc::Endpoint endpoint) : m_texts(texts)
{
    // The capture moves the owner's handler out before the assignment replaces it, so the new
    // handler can still call it.
    endpoint.onInterruption = [this, tellOwner = std::move(endpoint.onInterruption)] {
        logLine(m_texts.interrupted);
        if (tellOwner)
            tellOwner();
        restart();
    };
    endpoint.onInvalidation = [this, tellOwner = std::move(endpoint.onInvalidation)] {
        logLine(m_texts.invalidated);
        if (tellOwner)
            tellOwner();
    };
    m_connection = ipc::Connection::toService(serviceName, std::move(endpoint));
}

AgentInterface::~AgentInterface() = default;

void AgentInterface::setRestart(std::function<void()> restart)
{
    const std::scoped_lock lock(m_mutex);
    m_restart = std::move(restart);
}

// The mutex is not recursive, so the action must not call setRestart.
void AgentInterface::restart()
{
    // Held while sending, so that newer start values can't be overtaken by these.
    const std::scoped_lock lock(m_mutex);
    if (m_restart)
        m_restart();
}

void AgentInterface::logIfUndelivered(const Error& error) const
{
    // Errors of other domains reach only the completion, if there is one.
    if (error.domain == ipc::kErrorDomain)
        logLine(m_texts.undelivered, error);
}
