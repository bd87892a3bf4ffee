#pragma once

namespace support {

/// A port on loopback that takes connections and never answers them: a server that hangs, or an address that
/// swallows what is sent to it. Nothing is accepted, so the kernel's backlog holds each connection until it closes.
class SilentServer {
public:
    SilentServer();
    ~SilentServer();
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    int port() const { return m_port; }

private:
    int m_socket = -1;
    int m_port = 0;
};

} // namespace support
