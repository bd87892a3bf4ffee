#include "CorvixWAS/libraries/DatabasePorts.h"

#include "platform/FileDescriptor.h"
#include "platform/Machine.h"

#include <sys/socket.h>
#include <sys/un.h>

#include <deque>

namespace server {

namespace {

constexpr int kFirstPort = 50000;
constexpr int kHighestPort = 59999;

/// A request that still holds connections to a stopped database must not find a stranger's on its port, so claims
/// outlive their servers. Older ones can go: a server that still listens keeps its port by itself.
constexpr size_t kClaimsKept = 128;

/// A claim is an abstract socket name: like the port it belongs to the network namespace, whatever the user or
/// installation, and it vanishes with the process.
FileDescriptor claim(int port)
{
    const QByteArray name = "trovane-database-port-" + QByteArray::number(port);
    sockaddr_un address{.sun_family = AF_UNIX};
    std::ranges::copy(name, address.sun_path + 1);
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());

    FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (socket && ::bind(socket.get(), reinterpret_cast<const sockaddr*>(&address), length) != 0)
        socket.close();
    return socket;
}

} // namespace

int reserveDatabasePort()
{
    static std::mutex mutex;
    static std::deque<FileDescriptor> claims;
    static int nextPort = kFirstPort;

    const std::scoped_lock lock(mutex);
    for (int port = nextPort++; port <= kHighestPort; ++port) {
        FileDescriptor held = claim(port);
        if (!held || !machine::isPortFree(port))
            continue;
        claims.push_back(std::move(held));
        if (claims.size() > kClaimsKept)
            claims.pop_front();
        return port;
    }
    return 0;
}

} // namespace server
