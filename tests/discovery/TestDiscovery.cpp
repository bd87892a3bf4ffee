/*
 * Runs a private message bus and an Avahi daemon in namespaces of their own, and points this
 * process at that bus through an environment variable. The constructor first tries the same
 * namespaces with a command that does nothing, and starts the daemons only if that works. Starting
 * waits for a mark file that the script makes once the bus is up.
 */
#include "tests/discovery/TestDiscovery.h"

#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Paths.h"
#include "platform/Process.h"

namespace support {
namespace {

// Killing `unshare` also kills its child, which is the first process of the new PID namespace, so
// the bus that went to the background dies with it.
const QStringList kNamespaces{"--net", "--mount", "--pid", "--fork", "--mount-proc", "--kill-child"};

/// The bus's socket is a file, so it can be reached from outside the network namespace.
constexpr auto kBusConfiguration = R"(<busconfig>
  <listen>%1</listen>
  <policy context="default">
    <allow user="*"/><allow own="*"/><allow send_destination="*"/><allow receive_sender="*"/>
  </policy>
</busconfig>)";

constexpr auto kDaemonConfiguration = "[server]\nuse-ipv6=no\n[publish]\npublish-workstation=no\n";

/// Takes the two configuration files, and a file to make once the bus listens.
constexpr auto kScript = R"(set -e
PATH=$PATH:/usr/sbin:/sbin
ip link set lo up
mount -t tmpfs tmpfs /run
dbus-daemon --config-file="$1" --fork --nopidfile
: > "$3"
exec avahi-daemon --file="$2" --no-drop-root --no-chroot --no-rlimits)";

QString busSocket()
{
    return paths::join(folders::runtime(), "system-bus");
}

} // namespace

TestDiscovery::TestDiscovery()
{
    const auto trial = Process::run({"unshare", kNamespaces + QStringList{"true"}});
    m_isAvailable = trial && trial->exitStatus == 0;
    if (m_isAvailable)
        start();
}

TestDiscovery::~TestDiscovery() = default;

void TestDiscovery::start()
{
    const QString address = "unix:path=" + busSocket();
    // Programs started after this inherit the address.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", address.toUtf8());
    const QString readyMark = scratchPath("discovery/ready");
    // A mark left by an earlier start would end the wait below at once.
    files::discard(readyMark);
    files::discard(busSocket());

    // The second "sh" becomes $0, so the two configuration files and the mark are $1, $2 and $3.
    const QStringList script{"sh",
                             "-c",
                             kScript,
                             "sh",
                             makeFile("discovery/bus.conf", QString(kBusConfiguration).arg(address).toUtf8()),
                             makeFile("discovery/daemon.conf", kDaemonConfiguration),
                             readyMark};
    auto started = Process::start({"unshare", kNamespaces + script});
    ASSERT_OK(started);
    m_daemons = std::move(*started);
    // Also ends when the process has died, so a failed start shows without the full wait.
    ASSERT_TRUE(waitUntil([&] { return files::exists(readyMark) || !m_daemons->isRunning(); }));
    ASSERT_TRUE(m_daemons->isRunning()) << "The discovery daemon did not start.";
}

void TestDiscovery::stop()
{
    m_daemons.reset();
}

} // namespace support
