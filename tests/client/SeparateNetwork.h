#pragma once

#include "tests/client/SecondMachine.h"

class Process;

namespace support {

/// This test's process on a network of its own, and another computer on a network of its own too, joined to it by a
/// link that the test can cut and restore. The other computer runs a second installation (`SecondMachine`), reached
/// at its own address rather than at loopback.
///
/// Make it first of all, before the test starts any thread or process: only what starts afterwards is on the new
/// network. A base class that comes before `AppTest` is early enough.
class SeparateNetwork {
public:
    SeparateNetwork();
    ~SeparateNetwork();
    Q_DISABLE_COPY_MOVE(SeparateNetwork)

    /// False where this user may not make namespaces; nothing else works then.
    bool isAvailable() const { return m_isAvailable; }

    /// Starts the other computer's installation.
    SecondMachine& startMachine(client::LibraryPermissions permissions = {true, true, true});
    SecondMachine& machine() const { return *m_machine; }

    /// Where this computer reaches the other one.
    static QString machineAddress() { return QStringLiteral("10.213.7.2"); }
    static QString machineIPv6Address() { return QStringLiteral("fd13:7::2"); }
    client::DXConnection connection(const QString& address = machineAddress()) const;

    /// Connects as a user would, from this computer, over the link.
    client::LibraryPtr connect(const QString& address = machineAddress()) const;

    /// Takes the link down, as when a cable is pulled, and puts it back.
    void cut();
    void restore();

private:
    void link();

    bool m_isAvailable = false;
    std::unique_ptr<Process> m_otherNetwork; ///< Holds the other computer's namespace while it lives.
    std::unique_ptr<SecondMachine> m_machine;
};

} // namespace support

#define SKIP_WITHOUT_SEPARATE_NETWORK(network)                                                                         \
    if (!(network).isAvailable())                                                                                      \
    GTEST_SKIP() << "Two computers are tested on networks of their own, and this user may not make them."
