/*
 * Runs the server process of one database: starts it on a reserved port, pings it until it
 * answers, then leaves a watcher thread to wait for its end. Launch, recovery and stop hold
 * m_transition, so they follow one another, while m_mutex covers just the short accesses to
 * status, process and client, which can thus be asked during a long launch. stopServer takes
 * m_process away before it ends the process, and by that the watcher tells an intended stop from a
 * crash.
 */
#include "CorvixWAS/libraries/DXMongo.h"

#include "CorvixWAS/libraries/DatabasePorts.h"
#include "CorvixWAS/libraries/DatabaseProgram.h"
#include "platform/Clock.h"
#include "platform/FileDescriptor.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Machine.h"

namespace server {

namespace {

constexpr auto kStartLimit = 20s; // a server may first have to recover from a crash
constexpr auto kStopGrace = 20s;
constexpr auto kLongestPause = 100ms;
constexpr int kPortAttempts = 3;

/// Where the server makes its socket file, if it makes one.
QString socketFolderOf(const Command& command)
{
    const qsizetype option = command.arguments.indexOf("--unixSocketPrefix");
    return option >= 0 ? command.arguments.value(option + 1) : QString();
}

} // namespace

DXMongo::DXMongo(QString dbPath, Delegate delegate) : m_dbPath(std::move(dbPath)), m_delegate(std::move(delegate)) {}

DXMongo::~DXMongo()
{
    // Also joins the watcher, which uses this object; destroying a joinable std::thread would end
    // the program.
    stopServer();
}

bool DXMongo::launch()
{
    const std::scoped_lock transition(m_transition);
    // A server that is `Ready` but no longer answers is not good enough: restart() stops it and
    // starts another.
    if (const auto running = client(); running && running->ping())
        return true;
    return restart();
}

void DXMongo::recoverFromCrash()
{
    // Asked before locking, so a request to a healthy database costs one atomic read and doesn't
    // wait behind a launch or stop.
    if (!m_hasCrashed)
        return;
    const std::scoped_lock transition(m_transition);
    if (!m_hasCrashed)
        return; // another request was first
    logLine("The database at %@ ended unexpectedly, and is started again.", m_dbPath);
    restart();
}

// The caller holds m_transition. The crash flag is cleared on failure too, so later requests don't
// each try again to start a server that can't run.
bool DXMongo::restart()
{
    // Cleared last, so that requests wait for the new server instead of failing.
    const auto recovered = qScopeGuard([this] { m_hasCrashed = false; });
    if (!files::isFolder(m_dbPath)) {
        logLine("Database path is nil or not exist:%@", m_dbPath);
        return false;
    }

    // Outgoing connections draw on the same range of ports, so one may be lost between the probe and the start.
    Attempt attempt = Attempt::PortTaken;
    // `PortTaken` serves at first just to enter the loop. Any other failure ends it at once, as a
    // new port wouldn't help.
    for (int count = 0; count < kPortAttempts && attempt == Attempt::PortTaken; ++count) {
        // Needed even after a crash: it joins the old watcher, and assigning a new thread to one
        // still joinable would end the program.
        stopServer();
        attempt = startServer();
    }
    return attempt == Attempt::Ready;
}

DXMongo::Attempt DXMongo::startServer()
{
    const int port = reserveDatabasePort();
    if (port == 0) {
        logLine("Free port is zero");
        return Attempt::Failed;
    }
    const Command command = databaseprogram::command(m_dbPath, port);
    // Our server makes its socket file once it listens on its port, which ends the wait for it at once; where no file
    // comes, the wait falls back on asking at growing pauses.
    const FileDescriptor listening = FileDescriptor::watchForNewItems(socketFolderOf(command));
    // Started after the watch is set up, or a socket file made in between would go unnoticed.
    auto started = Process::start(command);
    if (!started) {
        logLine("Failed to launch database at %@. (%@)", m_dbPath, started.error());
        return Attempt::Failed;
    }

    const std::shared_ptr<Process> process = std::move(*started);
    const mongo::Client connection(port);
    {
        // Published before the wait, so that dbState() shows `Launching` and dbPort() the port,
        // while client() stays empty until the server is ready.
        const std::scoped_lock lock(m_mutex);
        m_process = process;
        m_client = connection;
        m_status = DatabaseStatus::Launching;
    }
    m_delegate(DatabaseStatus::Launching);

    const bool ready = waitForServer(*process, connection, listening);
    {
        const std::scoped_lock lock(m_mutex);
        m_status = ready ? DatabaseStatus::Ready : DatabaseStatus::Failed;
    }
    if (ready) {
        logLine("MogoDB connection : 127.0.0.1:%ld", port);
        m_watcher = std::thread(&DXMongo::watch, this, process);
        return Attempt::Ready;
    }

    logLine("Mongo status is not ready.");
    // Asked before stopServer(), after which the process would be gone in either case. A retry
    // needs both signs: the server ended by itself, and its port is now in use.
    const bool endedByItself = !process->isRunning();
    stopServer();
    m_delegate(DatabaseStatus::Stopped);
    return endedByItself && !machine::isPortFree(port) ? Attempt::PortTaken : Attempt::Failed;
}

bool DXMongo::waitForServer(Process& process, const mongo::Client& client, const FileDescriptor& listening)
{
    const QDeadlineTimer deadline(kStartLimit);
    // Pauses grow by a quarter plus 1 ms: 2, 3, 4, 6, 8, 11 and so on up to 100 ms. The added 1 ms
    // keeps short pauses growing, since a quarter of 2 or 3 ms rounds down to 0.
    for (auto pause = 2ms; !deadline.hasExpired(); pause = std::min(pause + pause / 4 + 1ms, kLongestPause)) {
        if (process.wait(pause, listening))
            return false;
        listening.drain();
        // An answer proves only that something listens on the port. If our process has ended, it
        // came from another program.
        if (client.ping())
            return process.isRunning();
    }
    return false;
}

// Must not take m_transition: stopServer() joins this thread while its caller may hold that lock.
void DXMongo::watch(const std::shared_ptr<Process>& process)
{
    std::optional<int> exitCode;
    while (!exitCode)
        exitCode = process->wait(1h);
    {
        const std::scoped_lock lock(m_mutex);
        if (m_process != process)
            return; // stopped on purpose
        m_process.reset();
        m_client.reset();
        // A server that ended with code 0 is not taken for crashed, so recoverFromCrash() leaves
        // it stopped.
        m_hasCrashed = exitCode != 0;
        m_status = DatabaseStatus::Stopped;
    }
    m_delegate(DatabaseStatus::Stopped);
}

void DXMongo::terminate()
{
    const std::scoped_lock transition(m_transition);
    stopServer();
    // Cleared after the stop, since the watcher may have set it shortly before; by now it has been
    // joined.
    m_hasCrashed = false;
    m_delegate(DatabaseStatus::Stopped);
}

void DXMongo::stopServer()
{
    std::unique_lock lock(m_mutex);
    const bool wasReady = std::exchange(m_status, DatabaseStatus::Stopped) == DatabaseStatus::Ready;
    const auto process = std::exchange(m_process, nullptr);
    const auto connection = std::exchange(m_client, std::nullopt);
    // The watcher needs m_mutex to finish, so joining it below with the lock held would deadlock.
    lock.unlock();

    if (process) {
        if (wasReady && process->isRunning())
            connection->shutdown();
        process->stop(kStopGrace);
    }
    if (m_watcher.joinable())
        m_watcher.join();
}

void DXMongo::killThemAll()
{
    databaseprogram::stopAllServers();
}

DatabaseStatus DXMongo::dbState() const
{
    const std::scoped_lock lock(m_mutex);
    return m_status;
}

int DXMongo::dbPort() const
{
    const std::scoped_lock lock(m_mutex);
    return m_client ? m_client->port() : 0;
}

int DXMongo::dbPID() const
{
    const std::scoped_lock lock(m_mutex);
    return m_process ? m_process->id() : 0;
}

std::optional<mongo::Client> DXMongo::client() const
{
    const std::scoped_lock lock(m_mutex);
    return m_status == DatabaseStatus::Ready ? m_client : std::nullopt;
}

} // namespace server
