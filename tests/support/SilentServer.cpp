/*
 * Opens a listening TCP socket on loopback for as long as the object lives; a failed step fails
 * the test and leaves port 0.
 */
#include "tests/support/SilentServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace support {

SilentServer::SilentServer() : m_socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
{
    // The port stays 0, so bind takes any free one; getsockname then writes its number here.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    const bool listening = m_socket >= 0 && ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
                           ::listen(m_socket, SOMAXCONN) == 0 &&
                           ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    EXPECT_TRUE(listening) << "no silent port on loopback";
    m_port = listening ? ntohs(address.sin_port) : 0;
}

SilentServer::~SilentServer()
{
    if (m_socket >= 0)
        ::close(m_socket);
}

} // namespace support
