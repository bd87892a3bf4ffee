#pragma once

#include "tests/support/TestSupport.h"

class Process;

namespace support {

/// A discovery daemon for this test and the programs that it starts. It runs in a network namespace of its own, so
/// nothing is announced on a real network and every service resolves to 127.0.0.1.
/// Make it before anything publishes or browses.
class TestDiscovery {
public:
    TestDiscovery();
    ~TestDiscovery();

    /// False where this user may not make namespaces.
    bool isAvailable() const { return m_isAvailable; }

    void start();
    void stop();

private:
    bool m_isAvailable = false;
    std::unique_ptr<Process> m_daemons;
};

} // namespace support

#define SKIP_WITHOUT_DISCOVERY(discovery)                                                                              \
    if (!(discovery).isAvailable())                                                                                    \
    GTEST_SKIP() << "Discovery is tested in a network namespace, and this user may not make one."
