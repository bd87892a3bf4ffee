/*
 * Runs one Avahi client after another on a private thread and tells the task when it may use one.
 * run() repeats serveOneClient() until a stop is requested; that polls one client until it fails,
 * while the state callback calls setReady(). The task's begin() and end() alternate, and both are
 * called on this thread.
 */
#include "service-links/peer-link/DiscoverySession.h"

#include <avahi-client/client.h>
#include <avahi-common/simple-watch.h>

namespace {

/// Without a system bus there is no event that tells of its coming.
constexpr std::chrono::seconds kRetryInterval{2};

} // namespace

DiscoverySession::DiscoverySession(std::unique_ptr<Task> task)
    : m_task(std::move(task)), m_poll(avahi_simple_poll_new(), avahi_simple_poll_free)
{
    if (m_poll)
        m_thread = std::jthread([this](const std::stop_token& stop) { run(stop); });
}

// m_thread is declared last, so it goes first: it requests the stop and joins while m_task and
// m_poll still exist.
DiscoverySession::~DiscoverySession() = default;

QByteArray DiscoverySession::daemonType(const QString& type)
{
    return (type.endsWith(u'.') ? type.chopped(1) : type).toUtf8();
}

void DiscoverySession::run(const std::stop_token& stop)
{
    const std::stop_callback interruptPoll(stop, [this] { avahi_simple_poll_wakeup(m_poll.get()); });
    std::mutex mutex;
    std::unique_lock lock(mutex);
    std::condition_variable_any pause;
    while (!stop.stop_requested()) {
        serveOneClient(stop);
        // The predicate is false throughout, so this ends by a stop or after two seconds. The
        // mutex guards nothing; the wait just needs one.
        pause.wait_for(lock, stop, kRetryInterval, [] { return false; });
    }
}

void DiscoverySession::serveOneClient(const std::stop_token& stop)
{
    const auto onState = [](AvahiClient* client, AvahiClientState state, void* context) {
        auto* session = static_cast<DiscoverySession*>(context);
        // This may run inside avahi_client_new, before the local client is set, hence the use of
        // the argument.
        session->m_clientFailed = state == AVAHI_CLIENT_FAILURE;
        session->setReady(state == AVAHI_CLIENT_S_RUNNING ? client : nullptr);
    };
    m_clientFailed = false;
    // With AVAHI_CLIENT_NO_FAIL a client is made even while the daemon is absent, and waits for
    // it.
    const std::unique_ptr<AvahiClient, void (*)(AvahiClient*)> client(
        avahi_client_new(avahi_simple_poll_get(m_poll.get()), AVAHI_CLIENT_NO_FAIL, onState, this, nullptr),
        avahi_client_free);
    // Preparing swallows earlier wake-ups, so the request to stop is tested between that and the wait.
    while (client && !m_clientFailed && avahi_simple_poll_prepare(m_poll.get(), -1) == 0 && !stop.stop_requested()) {
        if (avahi_simple_poll_run(m_poll.get()) != 0 || avahi_simple_poll_dispatch(m_poll.get()) != 0)
            break;
    }
    // The task must free its groups and browsers while the client still lives.
    setReady(nullptr);
}

void DiscoverySession::setReady(AvahiClient* client)
{
    if (std::exchange(m_isReady, client != nullptr))
        m_task->end();
    if (client)
        m_task->begin(client);
}
