/*
 * Accepts connections on the loopback port and the socket file, and gives each one a thread that
 * runs serveSession on the shared context. The listen methods come before run, which gathers the
 * listeners once and then polls them together with the two descriptors that end it. Only the
 * thread in run adds or removes connections, so their list has no lock; a session reports its end
 * through an atomic flag. Beside this, a thread started by the constructor merges text indexes.
 * The destructor ends both kinds of thread before the members they use are gone.
 */
#include "document-server/network/Server.h"

#include "document-server/Errors.h"
#include "document-server/network/Session.h"
#include "platform/Files.h"
#include "platform/Log.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace docserver {
namespace {

/// Leaves descriptors for SQLite within the usual limit of 1,024.
constexpr size_t kMostConnections = 300;

void enable(const FileDescriptor& socket, int level, int option)
{
    const int on = 1;
    ::setsockopt(socket.get(), level, option, &on, sizeof on);
}

template <typename Address>
Result<FileDescriptor> listenAt(int family, const Address& address, const QString& description)
{
    FileDescriptor socket(::socket(family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    // Lets a restarted server bind the port while connections of the one before are still in
    // TIME_WAIT.
    enable(socket, SOL_SOCKET, SO_REUSEADDR);
    if (::bind(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(socket.get(), SOMAXCONN) != 0) {
        // Saved first, since building the message could change errno.
        const int reason = errno;
        return Error::posix(reason, "Could not listen on " + description);
    }
    return socket;
}

} // namespace

Server::Server(Store& store)
    : m_context{store, [this] { ::eventfd_write(m_shutdownEvent.get(), 1); }},
      m_shutdownEvent(::eventfd(0, EFD_CLOEXEC))
{
    m_upkeep = std::jthread([this] { mergeOlderTextIndexes(); });
}

void Server::mergeOlderTextIndexes()
{
    // The list comes from one read, and each merge step is then a write of its own. The collection
    // is opened anew each time, as other writes may have come in between. A failed step ends the
    // work on all the remaining indexes, because done stays failed.
    std::vector<std::pair<Namespace, std::vector<std::string>>> unmerged;
    Result<> done = m_context.store.read([&](sqlite::Database& database) -> Result<> {
        auto found = Collection::unmergedTextIndexes(database);
        RETURN_IF_FAILED(found);
        unmerged = std::move(*found);
        return {};
    });
    for (const auto& [name, indexes] : unmerged) {
        for (bool isMerged = false; done && !isMerged;) {
            done = m_context.store.writeGivingWay([&](sqlite::Database& database) -> Result<> {
                auto collection = Collection::open(database, name);
                RETURN_IF_FAILED(collection);
                const auto merged = collection->mergeTextIndexes(indexes);
                RETURN_IF_FAILED(merged);
                isMerged = *merged;
                return {};
            });
        }
    }
    // Searches only take longer for it, and the next start tries again.
    if (!done && replyCode(done.error()) != int(Code::ShutdownInProgress))
        logLine("The text indexes could not be merged: %@", done.error());
}

Server::~Server()
{
    // First the file, then the port: whoever takes the port next makes a file of the same name.
    if (!m_socketFile.isEmpty())
        files::discard(m_socketFile);
    m_listeners.clear();
    m_context.store.refuseWrites();
    // An idle session is blocked in recv, and this makes that call return. Without it, clearing
    // the list could wait forever: destroying a connection joins its thread first and closes its
    // socket after, in reverse order of declaration.
    for (const Connection& connection : m_connections)
        ::shutdown(connection.socket.get(), SHUT_RDWR);
    m_connections.clear();
}

Result<> Server::listenOnPort(quint16 port)
{
    const sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(port), .sin_addr = {htonl(INADDR_LOOPBACK)}};
    auto listener = listenAt(AF_INET, address, "port " + QString::number(port));
    RETURN_IF_FAILED(listener);
    m_listeners.push_back(std::move(*listener));
    return {};
}

Result<> Server::listenOnSocketFile(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{.sun_family = AF_UNIX};
    // Counts encoded bytes and keeps one for the terminating zero: with the 108 bytes that Linux
    // has here, a name of 107 fits and one of 108 is refused.
    if (size_t(name.size()) >= sizeof address.sun_path)
        return Error::posix(ENAMETOOLONG, "Could not listen on " + path);
    std::ranges::copy(name, address.sun_path);

    ::unlink(name.constData()); // Left by a server that was killed: the port in its name is ours now.
    auto listener = listenAt(AF_UNIX, address, path);
    RETURN_IF_FAILED(listener);
    ::chmod(name.constData(), S_IRWXU);
    m_listeners.push_back(std::move(*listener));
    // Set only on success, so that the destructor does not remove a file this server is not
    // listening on.
    m_socketFile = path;
    return {};
}

void Server::run(const FileDescriptor& stop)
{
    std::vector<pollfd> watched = {{stop.get(), POLLIN}, {m_shutdownEvent.get(), POLLIN}};
    for (const FileDescriptor& listener : m_listeners)
        watched.push_back({listener.get(), POLLIN});

    while (::poll(watched.data(), watched.size(), -1) >= 0 || errno == EINTR) {
        for (const pollfd& source : watched) {
            if (source.revents == 0)
                continue;
            // Both of these stand before the listeners, so a request to stop is seen before
            // another connection is accepted.
            if (source.fd == stop.get() || source.fd == m_shutdownEvent.get())
                return;
            accept(source.fd);
        }
    }
}

void Server::accept(int listener)
{
    // Ended connections are cleared away only when the next one arrives. The flag is the last
    // thing a session's thread sets, so joining it here takes hardly any time.
    m_connections.remove_if([](const Connection& connection) { return connection.hasEnded.load(); });
    FileDescriptor socket(::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC));
    // With 300 connections still open, the next is accepted and then closed at once as its
    // descriptor goes out of scope.
    if (!socket || m_connections.size() >= kMostConnections)
        return;
    // Sends small replies without waiting to gather more data. It fails for the socket file, which
    // enable ignores.
    enable(socket, IPPROTO_TCP, TCP_NODELAY);

    // The thread keeps a reference to its connection, which stays valid because a std::list does
    // not move its elements when others come and go.
    Connection& connection = m_connections.emplace_back();
    connection.socket = std::move(socket);
    connection.thread = std::jthread([this, &connection] {
        serveSession(connection.socket, m_context);
        ::shutdown(connection.socket.get(), SHUT_RDWR); // Closed only once joined, so its number is never reused early.
        connection.hasEnded = true;
    });
}

} // namespace docserver
