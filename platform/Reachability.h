#pragma once

#include "platform/FileDescriptor.h"
#include "platform/Notification.h"

#include <memory>

class QSocketNotifier;

/// Whether this computer has a way to the internet. An instance tells when that may have changed; it belongs to the
/// main thread.
class Reachability {
public:
    /// Asks the routing table: it sends nothing and never waits. Any thread.
    static bool isReachable();

    Reachability();
    ~Reachability();

    /// Posted when a link, an address or a route has come or gone.
    Notification<> changed;

private:
    FileDescriptor m_socket;
    std::unique_ptr<QSocketNotifier> m_notifier;
};
