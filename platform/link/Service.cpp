/*
 * Runs a service process from its inherited listening socket to its exit. On the main thread the
 * listener accepts clients of the same user, asks the delegate for an endpoint and resumes the
 * connection with it. The last client to go closes the socket and ends the main loop, after which
 * the delegate has a limited time to wind down.
 */
#include "platform/link/Service.h"

#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Process.h"
#include "platform/link/ServiceAddress.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <clocale>
#include <sys/socket.h>

namespace ipc {

namespace {

/// A service that can't wind down in this time is cut short rather than left an orphan.
constexpr auto kTerminationLimit = 30s;

template <typename T>
T orExit(Result<T> result)
{
    if (!result) {
        logLine("%@", result.error());
        processes::exitAtOnce(EXIT_FAILURE);
    }
    return *std::move(result);
}

} // namespace

/// Accepts clients, and ends the main loop when the last has gone.
class Service::Listener {
public:
    Listener(FileDescriptor socket, Delegate& delegate)
        : m_socket(std::move(socket)), m_notifier(m_socket.get(), QSocketNotifier::Read), m_delegate(delegate)
    {
        QObject::connect(&m_notifier, &QSocketNotifier::activated, [this] { acceptClient(); });
    }

    /// From now on a client starts a new instance.
    void close()
    {
        m_notifier.setEnabled(false);
        m_socket.close();
    }

private:
    void acceptClient()
    {
        FileDescriptor socket(::accept4(m_socket.get(), nullptr, nullptr, SOCK_CLOEXEC));
        if (!socket)
            return;
        if (!ServiceAddress::trustedPeer(socket))
            return logLine("Refused a connection from another user.");
        const int number = ++m_lastNumber;
        // The callback is made before the connection exists, so it knows the client by number. It
        // hops to the main thread because `m_clients` has no lock and is used there.
        const ConnectionPtr connection = Connection::accepted(
            std::move(socket), [this, number] { dispatch::onMain([this, number] { forgetClient(number); }); });
        m_clients.emplace(number, connection);
        connection->resume(m_delegate.shouldAcceptNewConnection(connection));
    }

    void forgetClient(int number)
    {
        m_clients.erase(number);
        if (m_clients.empty()) {
            close();
            QCoreApplication::quit();
        }
    }

    FileDescriptor m_socket;
    QSocketNotifier m_notifier;
    Delegate& m_delegate;
    std::map<int, ConnectionPtr> m_clients;
    int m_lastNumber = 0;
};

void Service::run(int argc, char** argv, const QString& serviceName, const std::function<Delegate&()>& delegate)
{
    // Taken first, so that a program started by hand exits before it waits for the lock below.
    FileDescriptor socket = orExit(ServiceAddress::inheritedListener());
    // Held until the process exits, which lets a waiting successor go on.
    const FileDescriptor instance = orExit(ServiceAddress(serviceName).claimInstance());
    std::signal(SIGPIPE, SIG_IGN);

    const QCoreApplication application(argc, argv);
    // The application object sets the locale from the environment, which could turn decimal points
    // into commas.
    std::setlocale(LC_NUMERIC, "C");
    processes::onTerminationRequest(QCoreApplication::quit);
    Delegate& service = delegate();
    Listener listener(std::move(socket), service);
    QCoreApplication::exec();

    // Also needed when a termination request ended the loop with clients still connected.
    listener.close();
    std::thread([] {
        std::this_thread::sleep_for(kTerminationLimit);
        processes::exitAtOnce(EXIT_FAILURE);
    }).detach();
    service.willTerminate();
    processes::exitAtOnce(EXIT_SUCCESS);
}

} // namespace ipc
