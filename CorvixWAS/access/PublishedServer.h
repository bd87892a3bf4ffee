#pragma once

#include "platform/http/Server.h"

#include <mutex>

class ServicePublisher;

namespace server {

/// An HTTP server that can be started and stopped, from any thread, and is announced on the network while it runs.
class PublishedServer {
public:
    PublishedServer();
    ~PublishedServer();

    /// It must not be running.
    Result<> start(http::Server::Options options);

    /// Waits for the requests that are being answered.
    void stop();

    /// Nothing while it is stopped.
    std::optional<int> port() const;
    bool isRunning() const { return port().has_value(); }

private:
    mutable std::mutex m_mutex;
    std::unique_ptr<http::Server> m_server;
    std::unique_ptr<ServicePublisher> m_publisher;
};

} // namespace server
