#include "tests/client/SeparateNetwork.h"

#include "catalog-client/core/DXLibraryManager.h"
#include "catalog-client/core/NetworkLibraries.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Paths.h"
#include "platform/Process.h"

#include <QStandardPaths>

#include <sched.h>
#include <unistd.h>

using namespace client;

namespace support {
namespace {

// Interface names belong to a namespace: these clash with nobody's.
const QString kLink = QStringLiteral("trovane-link");
const QString kOtherEnd = QStringLiteral("trovane-peer");
const QString kOwnAddress = QStringLiteral("10.213.7.1/24");
const QString kOwnIPv6Address = QStringLiteral("fd13:7::1/64");

QString ip()
{
    static const QString found = QStandardPaths::findExecutable("ip", {"/usr/sbin", "/sbin", "/usr/bin", "/bin"});
    return found.isEmpty() ? QStringLiteral("ip") : found;
}

QString networkOf(const QString& process)
{
    return files::linkTarget("/proc/" + process + "/ns/net").valueOr({});
}

void lay(QStringList command)
{
    if (command.first() == "ip")
        command.first() = ip();
    const auto ran = Process::run({command.first(), command.mid(1)});
    if (!ran || ran->exitStatus != 0)
        throw std::runtime_error("Could not lay the test's network: " + command.join(' ').toStdString() + ": " +
                                 (ran ? ran->errorOutput.toStdString() : ran.error().description.toStdString()));
}

qsizetype threadCount()
{
    return QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
}

// The thread sanitizer runs a thread of its own, which neither connects nor starts anything.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
constexpr qsizetype kThreadsBeforeAny = 2;
#else
constexpr qsizetype kThreadsBeforeAny = 1;
#endif
#else
constexpr qsizetype kThreadsBeforeAny = 1;
#endif

} // namespace

SeparateNetwork::SeparateNetwork()
{
    // A thread that runs already would stay on the old network, and so would whatever it starts.
    if (threadCount() > kThreadsBeforeAny)
        throw std::runtime_error("SeparateNetwork came after a thread had started");
    if (::unshare(CLONE_NEWNET) != 0)
        return;
    m_isAvailable = true;
    lay({"ip", "link", "set", "lo", "up"});
    // Only this namespace's own loopback may be seen here, or the links below would go elsewhere.
    const auto links = Process::run({ip(), {"-o", "link", "show"}});
    if (!links || links->output.count('\n') != 1)
        throw std::runtime_error("The test's network namespace is not its own");
    link();
}

SeparateNetwork::~SeparateNetwork()
{
    m_machine.reset();
    m_otherNetwork.reset();
}

void SeparateNetwork::link()
{
    // The other computer's namespace lives as long as this process that holds it.
    auto holder = Process::start({"unshare", {"--net", "sleep", "infinity"}});
    if (!holder)
        throw std::runtime_error("Could not make the other computer's network");
    m_otherNetwork = std::move(*holder);
    const QString there = QString("--net=/proc/%1/ns/net").arg(m_otherNetwork->id());
    const QString pid = QString::number(m_otherNetwork->id());
    const auto inThere = [&](const QStringList& command) {
        lay(QStringList{"nsenter", there, "--", ip()} + command.mid(1));
    };
    // Until the holder has entered its namespace, its end of the link would land in this one.
    if (!waitUntil([&] { return !networkOf(pid).isEmpty() && networkOf(pid) != networkOf("thread-self"); }))
        throw std::runtime_error("The other computer's network did not come");
    lay({"ip", "link", "add", kLink, "type", "veth", "peer", "name", kOtherEnd, "netns", pid});
    inThere({"ip", "link", "set", "lo", "up"});
    inThere({"ip", "addr", "add", machineAddress() + "/24", "dev", kOtherEnd});
    inThere({"ip", "addr", "add", machineIPv6Address() + "/64", "dev", kOtherEnd, "nodad"});
    inThere({"ip", "link", "set", kOtherEnd, "up"});
    // A cut link keeps its IPv6 address, as IPv4 does, for when it comes back.
    QFile keep("/proc/sys/net/ipv6/conf/" + kLink + "/keep_addr_on_down");
    if (!keep.open(QIODevice::WriteOnly) || keep.write("1") != 1)
        throw std::runtime_error("Could not keep the link's IPv6 address");
    keep.close();
    lay({"ip", "addr", "add", kOwnAddress, "dev", kLink});
    lay({"ip", "addr", "add", kOwnIPv6Address, "dev", kLink, "nodad"});
    restore();
}

SecondMachine& SeparateNetwork::startMachine(LibraryPermissions permissions)
{
    // The second installation starts its server by name from the programs' folder: there, a stand-in enters the
    // other namespace first, and hands the real folder on to the server and all that it starts.
    const QString real = paths::parent(folders::program("catalog-host"));
    const QString stand = makeFolder("other-computer/programs");
    const QString script =
        QString("#!/bin/sh\nTROVANE_PROGRAMS='%1' exec nsenter --net=/proc/%2/ns/net -- '%1/catalog-host' \"$@\"\n")
            .arg(real)
            .arg(m_otherNetwork->id());
    const QString standIn = paths::join(stand, "catalog-host");
    if (!files::write(standIn, script.toUtf8()) || !QFile::setPermissions(standIn, QFile::ReadOwner | QFile::ExeOwner))
        throw std::runtime_error("Could not write the other computer's start");
    const QByteArray before = qgetenv("TROVANE_PROGRAMS");
    qputenv("TROVANE_PROGRAMS", stand.toUtf8());
    try {
        m_machine = std::make_unique<SecondMachine>(permissions);
    } catch (...) {
        qputenv("TROVANE_PROGRAMS", before);
        throw;
    }
    qputenv("TROVANE_PROGRAMS", before);
    return *m_machine;
}

DXConnection SeparateNetwork::connection(const QString& address) const
{
    return networkConnection(address, m_machine->port(), SecondMachine::kUserID, SecondMachine::kPassword);
}

LibraryPtr SeparateNetwork::connect(const QString& address) const
{
    const LibraryPtr library = required(connetToNetworkLibraryWithHost(connection(address))).libraries.at(0);
    required(DXLibraryManager::sharedManager().addLibraries({library}));
    required(loginToNetWorkLibrary(library, true));
    required(library->projectTree().loadProjects());
    return library;
}

void SeparateNetwork::cut()
{
    lay({"ip", "link", "set", kLink, "down"});
}

void SeparateNetwork::restore()
{
    lay({"ip", "link", "set", kLink, "up"});
}

} // namespace support
