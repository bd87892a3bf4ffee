/*
 * Judges from the kernel's routing table whether the internet can be reached, and reports network
 * changes. The static query works without an instance. An instance listens on a netlink socket and
 * posts `changed` without saying what changed, so that listeners ask again.
 */
#include "platform/Reachability.h"

#include "platform/Log.h"
#include "platform/Machine.h"

#include <arpa/inet.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>

namespace {

/// Connecting a datagram socket only looks its route up.
template <typename Address>
bool hasRouteTo(int family, const Address& address)
{
    const FileDescriptor probe(::socket(family, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    // Without a route connect fails at once. It also fails when the socket could not be made, for
    // instance without IPv6, which then counts as no route.
    return ::connect(probe.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

bool hasDefaultRoute()
{
    // Both addresses are reserved for documentation, so only a default route leads to them.
    sockaddr_in four{.sin_family = AF_INET, .sin_port = htons(443)};
    sockaddr_in6 six{.sin6_family = AF_INET6, .sin6_port = htons(443)};
    ::inet_pton(AF_INET, "203.0.113.1", &four.sin_addr);
    ::inet_pton(AF_INET6, "2001:db8::1", &six.sin6_addr);
    return hasRouteTo(AF_INET, four) || hasRouteTo(AF_INET6, six);
}

} // namespace

bool Reachability::isReachable()
{
    const bool hasProxy = !qEnvironmentVariableIsEmpty("https_proxy") || !qEnvironmentVariableIsEmpty("HTTPS_PROXY");
    // Behind a proxy there may be no default route, so an address of this computer is enough then.
    return hasDefaultRoute() || (hasProxy && !machine::primaryAddress().isEmpty());
}

Reachability::Reachability() : m_socket(::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_ROUTE))
{
    const sockaddr_nl events{.nl_family = AF_NETLINK,
                             .nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV4_ROUTE | RTMGRP_IPV6_ROUTE};
    if (::bind(m_socket.get(), reinterpret_cast<const sockaddr*>(&events), sizeof events) != 0) {
        logLine("%@", Error::posix(errno, "Could not watch the network"));
        // Without a notifier `changed` is never posted, but isReachable() still works.
        return;
    }
    m_notifier = std::make_unique<QSocketNotifier>(m_socket.get(), QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] {
        char ignored = 0;
        // One byte is enough, as the rest of each message is discarded. The loop empties the
        // non-blocking socket, or the notifier would fire again, and turns a burst into one post.
        while (::recv(m_socket.get(), &ignored, sizeof ignored, 0) > 0) {
        }
        changed.post();
    });
}

// Defined here because the header only declares QSocketNotifier, and deleting it needs the full
// type.
Reachability::~Reachability() = default;
