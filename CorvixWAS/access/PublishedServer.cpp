/*
 * Keeps an HTTP server and its network announcement together under one mutex, so port() never sees
 * a start or stop half done.
 */
#include "CorvixWAS/access/PublishedServer.h"

#include "service-links/peer-link/ServicePublisher.h"

namespace server {

// Defined here because the header only declares ServicePublisher, and unique_ptr needs the
// complete type to delete it.
PublishedServer::PublishedServer() = default;
PublishedServer::~PublishedServer() = default;

Result<> PublishedServer::start(http::Server::Options options)
{
    const std::scoped_lock lock(m_mutex);
    auto started = http::Server::start(std::move(options));
    RETURN_IF_FAILED(started);
    m_server = std::move(*started);
    // The port comes from the started server, so the announcement has to follow it; a failed start
    // has returned by now and announces nothing.
    m_publisher = std::make_unique<ServicePublisher>("_http._tcp.", m_server->port());
    return {};
}

void PublishedServer::stop()
{
    const std::scoped_lock lock(m_mutex);
    // Withdrawn first, so that the server isn't announced while it shuts down.
    m_publisher.reset();
    m_server.reset();
}

std::optional<int> PublishedServer::port() const
{
    const std::scoped_lock lock(m_mutex);
    return m_server ? std::optional(m_server->port()) : std::nullopt;
}

} // namespace server
