#include "platform/Machine.h"

#include "platform/FileDescriptor.h"
#include "platform/Files.h"
#include "platform/Identifiers.h"

#include <QDir>
#include <QSysInfo>
#include <QUuid>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <pwd.h>
#include <unistd.h>

namespace machine {

namespace {

/// The one spelling of a numeric address, IPv4 in dotted form; empty for any other text.
QString canonical(QString address)
{
    address = address.section('%', 0, 0).remove('[').remove(']');
    const QByteArray text = address.toLatin1();
    char buffer[INET6_ADDRSTRLEN] = {};
    if (in_addr v4{}; ::inet_pton(AF_INET, text.constData(), &v4) == 1)
        return address;
    in6_addr v6{};
    if (::inet_pton(AF_INET6, text.constData(), &v6) != 1)
        return {};
    return IN6_IS_ADDR_V4MAPPED(&v6) ? ::inet_ntop(AF_INET, &v6.s6_addr[12], buffer, sizeof buffer)
                                     : ::inet_ntop(AF_INET6, &v6, buffer, sizeof buffer);
}

struct InterfaceAddress {
    QString text;
    bool reachesOthers = false; ///< IPv4, on a connected interface that is not the loopback.
};

QList<InterfaceAddress> interfaceAddresses()
{
    ifaddrs* first = nullptr;
    if (::getifaddrs(&first) != 0)
        return {};
    const std::unique_ptr<ifaddrs, decltype(&::freeifaddrs)> owner(first, ::freeifaddrs);
    QList<InterfaceAddress> addresses;
    for (const ifaddrs* entry = first; entry; entry = entry->ifa_next) {
        char buffer[INET6_ADDRSTRLEN] = {};
        const int family = entry->ifa_addr ? entry->ifa_addr->sa_family : AF_UNSPEC;
        if (family == AF_INET)
            ::inet_ntop(family, &reinterpret_cast<sockaddr_in*>(entry->ifa_addr)->sin_addr, buffer, sizeof buffer);
        else if (family == AF_INET6)
            ::inet_ntop(family, &reinterpret_cast<sockaddr_in6*>(entry->ifa_addr)->sin6_addr, buffer, sizeof buffer);
        else
            continue;
        const bool isConnected = (entry->ifa_flags & IFF_RUNNING) && !(entry->ifa_flags & IFF_LOOPBACK);
        addresses.append({buffer, family == AF_INET && isConnected});
    }
    return addresses;
}

/// The port that binding to `port` gives, or -1.
int tryBinding(int port)
{
    const FileDescriptor probe(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const int on = 1;
    ::setsockopt(probe.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(static_cast<uint16_t>(port))};
    socklen_t size = sizeof address;
    auto* generic = reinterpret_cast<sockaddr*>(&address);
    if (::bind(probe.get(), generic, size) != 0 || ::getsockname(probe.get(), generic, &size) != 0)
        return -1;
    return ntohs(address.sin_port);
}

} // namespace

QString platformUUID()
{
    // Derived rather than copied: the machine ID itself is confidential, and this one travels to other computers.
    static const QByteArray machineID = files::read("/etc/machine-id").valueOr({}).trimmed();
    // Every request to a catalog server carries it: each thread keeps the last one with the home that it is for.
    // A relative home follows the working folder and a host name may change, so those are derived each time.
    struct Derived {
        QByteArray home;
        QString uuid;
    };
    thread_local std::optional<Derived> last;
    const QByteArray rawHome = qgetenv("TROVANE_HOME");
    if (last && last->home == rawHome)
        return last->uuid;
    const QString home = QString::fromLocal8Bit(rawHome);
    const QByteArray identity = "TrovaneDesk/" + (machineID.isEmpty() ? hostName().toUtf8() : machineID) + '/' +
                                (home.isEmpty() ? home : QDir(home).absolutePath()).toUtf8();
    QString uuid = QUuid::createUuidV5(QUuid(), identity).toString(QUuid::WithoutBraces).toUpper();
    if (!machineID.isEmpty() && (home.isEmpty() || QDir::isAbsolutePath(home)))
        last = Derived{rawHome, uuid};
    return uuid;
}

QString serialNumber()
{
    return MD5String(platformUUID()).left(12);
}

QString hostName()
{
    return QSysInfo::machineHostName();
}

QString userName()
{
    passwd record{};
    passwd* found = nullptr;
    char buffer[4096];
    ::getpwuid_r(::geteuid(), &record, buffer, sizeof buffer, &found);
    return found ? QString::fromLocal8Bit(record.pw_name) : qEnvironmentVariable("USER");
}

QString primaryAddress()
{
    for (const InterfaceAddress& address : interfaceAddresses()) {
        if (address.reachesOthers)
            return address.text;
    }
    return {};
}

bool isLoopbackAddress(const QString& address)
{
    const QString text = canonical(address);
    return text.startsWith("127.") || text == "::1";
}

bool isOwnAddress(const QString& address)
{
    const QString text = canonical(address);
    return isLoopbackAddress(text) ||
           std::ranges::any_of(interfaceAddresses(), [&](const InterfaceAddress& own) { return own.text == text; });
}

int freePort()
{
    return tryBinding(0);
}

bool isPortFree(int port)
{
    return port > 0 && port <= 0xFFFF && tryBinding(port) == port;
}

} // namespace machine
