/*
 * Finds a running service through its socket file, or starts one. Three files share a base path:
 * `.sock` is the address, `.starting` lets one client at a time look and launch, and `.running` is
 * held by the service itself. A client that can't connect makes the listener, connects to it and
 * only then launches the program, which takes the listener over as descriptor 3.
 */
#include "platform/link/ServiceAddress.h"

#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Paths.h"
#include "platform/Process.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace ipc {

namespace {

constexpr int kInheritedListener = 3;

/// Makes a socket and calls `connect` or `bind` on it.
template <typename Attach>
Result<FileDescriptor> socketAt(const QString& path, Attach attach)
{
    const QString action = "Could not use the socket " + path;
    const QByteArray bytes = path.toUtf8();
    sockaddr_un address{.sun_family = AF_UNIX};
    // The path must leave room for a closing zero byte: of the 108 bytes on Linux, it may fill
    // 107.
    if (bytes.size() >= static_cast<qsizetype>(sizeof address.sun_path))
        return Error::posix(ENAMETOOLONG, action);
    std::ranges::copy(bytes, address.sun_path);
    FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (attach(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return Error::posix(errno, action);
    return socket;
}

} // namespace

ServiceAddress::ServiceAddress(const QString& serviceName)
    : m_program(serviceName.section('.', -1)), m_basePath(paths::join(folders::runtime(), m_program))
{}

Result<FileDescriptor> ServiceAddress::connect() const
{
    // Held until return, so a second client waits here and then finds the socket listening.
    const Result<FileDescriptor> otherClients = FileDescriptor::lock(m_basePath + ".starting");
    RETURN_IF_FAILED(otherClients);
    if (Result<FileDescriptor> socket = tryConnecting())
        return socket;
    const Result<FileDescriptor> listener = listen();
    RETURN_IF_FAILED(listener);
    // The kernel queues this connection on the listener, so it succeeds before the service runs.
    // On return this process's copy of the listener closes; once the service closes its own, later
    // clients are refused and start a new one.
    Result<FileDescriptor> socket = tryConnecting();
    RETURN_IF_FAILED(socket);
    RETURN_IF_FAILED(launch(*listener));
    return socket;
}

Result<FileDescriptor> ServiceAddress::tryConnecting() const
{
    Result<FileDescriptor> socket = socketAt(m_basePath + ".sock", ::connect);
    if (socket && !trustedPeer(*socket))
        return Error::posix(EPERM, "Could not reach " + m_program);
    return socket;
}

Result<FileDescriptor> ServiceAddress::listen() const
{
    // A socket file outlives its listener, and binding to an existing path fails. Without the lock
    // in `connect`, this could remove the socket that another client has just made.
    RETURN_IF_FAILED(files::remove(m_basePath + ".sock"));
    Result<FileDescriptor> listener = socketAt(m_basePath + ".sock", ::bind);
    if (listener && ::listen(listener->get(), SOMAXCONN) != 0)
        return Error::posix(errno, "Could not start " + m_program);
    return listener;
}

Result<> ServiceAddress::launch(const FileDescriptor& listener) const
{
    auto process = Process::start({.program = folders::program(m_program), .handedDescriptor = listener.get()});
    RETURN_IF_FAILED(process);
    // The service decides when to end; it only has to be reaped.
    std::thread([process = std::move(*process)] {
        while (!process->wait(std::chrono::hours(24))) {
        }
    }).detach();
    return {};
}

Result<FileDescriptor> ServiceAddress::inheritedListener()
{
    int isListening = 0;
    socklen_t size = sizeof isListening;
    // Descriptor 3 may be closed or something else, so only a listening socket passes. It is then
    // kept from programs this one executes, and made non-blocking so that accepting a client
    // already gone can't stall the main loop.
    if (::getsockopt(kInheritedListener, SOL_SOCKET, SO_ACCEPTCONN, &isListening, &size) != 0 || !isListening)
        return Error{kPosixErrorDomain, ENOTSOCK, "This program is started by TrovaneDesk, not by hand."};
    ::fcntl(kInheritedListener, F_SETFD, FD_CLOEXEC);
    ::fcntl(kInheritedListener, F_SETFL, O_NONBLOCK);
    return FileDescriptor(kInheritedListener);
}

Result<FileDescriptor> ServiceAddress::claimInstance() const
{
    return FileDescriptor::lock(m_basePath + ".running");
}

std::optional<int> ServiceAddress::trustedPeer(const FileDescriptor& socket)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(socket.get(), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != ::geteuid())
        return std::nullopt;
    return peer.pid;
}

} // namespace ipc
