/*
 * Carries named calls and their answers as frames over a socket, for the client that starts a
 * conversation and for the side that accepts one. Senders put encoded frames in an outbox under a
 * mutex and wake the socket thread, which polls, writes, reads, and posts incoming calls to the
 * serial queue. Answers are matched to waiting completions by number. A client connects when there
 * is a message to send and again after the peer goes, while an accepted link ends with its socket
 * and needs `resume` before anything moves.
 */
#include "platform/link/Connection.h"

#include "platform/Clock.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/link/Frame.h"
#include "platform/link/ServiceAddress.h"

#include <QDeadlineTimer>

#include <deque>
#include <future>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace ipc {

namespace {

/// A service that ends this often without greeting can't be started.
constexpr int kMostStartAttempts = 4;

/// How long a closing link keeps trying to deliver what was sent.
constexpr auto kFlushLimit = 5s;

/// A service that keeps dying young is restarted ever more slowly.
constexpr auto kHealthyLifetime = 2s;
constexpr auto kRestartDelayStep = 50ms;
constexpr auto kLongestRestartDelay = 3000ms;

// With the peer "Player" and "is closed" this reads "The connection to Player is closed."
Error linkError(ErrorCode code, const QString& peer, const char* what)
{
    return {kErrorDomain, code, formatText("The connection to %@ %@.", peer, what)};
}

} // namespace

/// One thread owns the socket, so senders never block. It hands what arrives to the serial queue.
struct Connection::State : std::enable_shared_from_this<State> {
    struct Pending {
        Completion<QVariant> completion;
        Delivery delivery;
    };

    QString peerName = "the client";
    std::optional<ServiceAddress> address; ///< Only a client has one.
    FileDescriptor acceptedSocket;
    // Set before the socket thread starts and not changed afterwards, so both threads read it
    // without the mutex.
    Endpoint endpoint;
    std::function<void()> onClosed;

    std::thread socketThread;
    FileDescriptor wakeEvent{::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)};
    dispatch::Queue queue;
    std::atomic_bool isDestroyed = false;
    // 0 while no peer process is known.
    std::atomic_int peerProcess = 0;

    // Guards `outbox`, `pending`, `lastNumber` and `closing`, and every change of `session`.
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<QByteArray> outbox;
    std::map<quint64, Pending> pending;
    quint64 lastNumber = 0;
    quint64 session = 0; ///< Counts the peer's processes: an answer is only for the one that asked.
    std::optional<QDeadlineTimer> closing;

    // The task holds the state, so a raw `this` captured inside it stays valid. Empty callbacks
    // are skipped, and so are tasks that come up after the connection is destroyed.
    void post(dispatch::Task task)
    {
        queue.post([this, keepAlive = shared_from_this(), task = std::move(task)] {
            if (task && !isDestroyed)
                task();
        });
    }

    // An immediate completion runs on the calling thread and may call back into the connection, so
    // don't hold `mutex` here.
    void complete(Pending call, Result<QVariant> answer)
    {
        if (call.delivery == Delivery::Immediately)
            call.completion(std::move(answer));
        else
            post([completion = std::move(call.completion), answer = std::move(answer)] { completion(answer); });
    }

    /// The caller holds `mutex`.
    void enqueue(QByteArray bytes)
    {
        outbox.push_back(std::move(bytes));
        wake();
    }

    // The socket thread sleeps in one of two places: on `changed` between sessions, or in poll
    // during one. The event keeps its count until it is read, so a wake that comes just before
    // poll isn't lost.
    void wake()
    {
        changed.notify_all();
        ::eventfd_write(wakeEvent.get(), 1);
    }

    void close()
    {
        const std::scoped_lock lock(mutex);
        // The first close sets the deadline; later ones don't extend it.
        if (!closing)
            closing.emplace(kFlushLimit);
        wake();
    }

    bool isClosing()
    {
        const std::scoped_lock lock(mutex);
        return closing.has_value();
    }

    void runClient()
    {
        int failedStarts = 0;
        int youngDeaths = 0;
        // The pause grows with the square of the young deaths: 50 ms after one, 200 ms after two,
        // 2450 ms after seven, and from eight on the limit of 3000 ms.
        while (waitForMessage(std::min(youngDeaths * youngDeaths * kRestartDelayStep, kLongestRestartDelay))) {
            const Result<FileDescriptor> socket = address->connect();
            if (!socket) {
                logLine("%@", socket.error());
                break;
            }
            const QDeadlineTimer grownUp(kHealthyLifetime);
            // The outbox is left alone until the greeting arrives, so a retry still has every
            // message. The fourth session in a row without a greeting ends the link for good.
            if (!exchange(*socket, false)) {
                // Nothing was sent yet, so nothing is lost: we may just have met a service on its way out.
                if (++failedStarts < kMostStartAttempts)
                    continue;
                logLine("%@ could not be started.", peerName);
                break;
            }
            if (isClosing())
                break;
            failedStarts = 0;
            youngDeaths = grownUp.hasExpired() ? 0 : std::min(youngDeaths + 1, 10);
            // Failures go to the queue before `onInterruption`, so queued completions come ahead
            // of that callback.
            endSession(linkError(Interrupted, peerName, "was interrupted"));
            post(endpoint.onInterruption);
        }
        finish();
    }

    void runAccepted()
    {
        // This side counts as greeted from the start, because its own greeting is already first in
        // the outbox.
        exchange(acceptedSocket, true);
        acceptedSocket.close();
        finish();
    }

    /// False when the link is closed and has nothing left to deliver.
    bool waitForMessage(std::chrono::milliseconds pause)
    {
        std::unique_lock lock(mutex);
        // Closing cuts the restart pause short, but a new message doesn't.
        changed.wait_for(lock, pause, [this] { return closing.has_value(); });
        changed.wait(lock, [this] { return closing || !outbox.empty(); });
        // A closing link still goes on to connect if messages are waiting and the deadline hasn't
        // passed.
        return !outbox.empty() && !(closing && closing->hasExpired());
    }

    /// Moves frames both ways until the socket or the link closes. Answers whether the peer ever took part.
    bool exchange(const FileDescriptor& socket, bool isGreeted)
    {
        QByteArray received;
        QByteArray sending;
        for (;;) {
            int timeout = -1;
            {
                const std::scoped_lock lock(mutex);
                for (; isGreeted && !outbox.empty(); outbox.pop_front())
                    sending += outbox.front();
                // Closing waits for bytes to leave, not for answers: calls that were sent but not
                // answered are failed later by `finish`.
                if (closing && ((sending.isEmpty() && outbox.empty()) || closing->hasExpired()))
                    return isGreeted;
                if (closing)
                    timeout = static_cast<int>(closing->remainingTime());
            }
            // Ask for POLLOUT only with bytes to send. An idle socket is nearly always writable,
            // so poll would otherwise return at once and the loop would spin.
            pollfd events[] = {{socket.get(), static_cast<short>(sending.isEmpty() ? POLLIN : POLLIN | POLLOUT), 0},
                               {wakeEvent.get(), POLLIN, 0}};
            ::poll(events, std::size(events), timeout);
            if (eventfd_t count = 0; events[1].revents)
                ::eventfd_read(wakeEvent.get(), &count);
            if (events[0].revents & POLLOUT) {
                const ssize_t count =
                    ::send(socket.get(), sending.constData(), sending.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
                // A send may take only part of the bytes; the rest stays for the next round. A
                // failed send returns -1 and removes nothing.
                sending.remove(0, std::max<ssize_t>(0, count));
            }
            // Hang-ups and errors also lead to `receive`, where recv reports the end.
            if ((events[0].revents & ~POLLOUT) && !receive(socket, received, isGreeted))
                return isGreeted;
        }
    }

    /// False when the peer has gone, or talks nonsense.
    bool receive(const FileDescriptor& socket, QByteArray& received, bool& isGreeted)
    {
        char buffer[64 * 1024];
        const ssize_t count = ::recv(socket.get(), buffer, sizeof buffer, MSG_DONTWAIT);
        // 0 means the peer closed its end. EAGAIN and EINTR only mean that there is nothing to
        // read this time.
        if (count <= 0)
            return count < 0 && (errno == EAGAIN || errno == EINTR);
        // `received` outlives this call, so a frame may arrive in pieces.
        const Result<QList<Frame>> frames = Frame::takeAll(received.append(buffer, count));
        if (!frames) {
            logLine("%@", frames.error());
            return false;
        }
        for (const Frame& frame : *frames) {
            if (frame.kind == Frame::Kind::Greeting) {
                peerProcess = frame.value.toInt();
                isGreeted = true;
            } else if (frame.kind == Frame::Kind::Call) {
                // The reply is made here, on the socket thread, to record the session the call
                // came from. That thread alone changes `session`, so reading it needs no lock.
                post([this, frame, reply = replyTo(frame.number)] { handle(frame, reply); });
            } else if (std::optional<Pending> call = takePending(frame.number)) {
                complete(std::move(*call), frame.kind == Frame::Kind::Answer ? Result<QVariant>(frame.value)
                                                                             : Wire<Error>::unpack(frame.value));
            }
        }
        return true;
    }

    void handle(const Frame& call, const Completion<QVariant>& reply) const
    {
        const Exports::Handler handler = endpoint.exports.handlerFor(call.name);
        if (!handler)
            return reply(Error{kErrorDomain, UnknownMessage, formatText("The message %@ is not known.", call.name)});
        // An exception from a handler becomes a failure answer instead of escaping into the queue.
        try {
            handler(call.value, reply);
        } catch (const std::exception& exception) {
            logLine("%@ exception:%@", call.name, exception.what());
            reply(Error{kErrorDomain, HandlerFailed, formatText("%@ failed: %@", call.name, exception.what())});
        }
    }

    Completion<QVariant> replyTo(quint64 number)
    {
        // A handler may keep the reply for long; the weak pointer stops it from keeping the state
        // alive. Number 0 marks a call that wants no answer.
        return [weak = weak_from_this(), number, asking = session](const Result<QVariant>& answer) {
            const std::shared_ptr<State> self = weak.lock();
            if (!self || number == 0)
                return;
            QByteArray bytes = (answer ? Frame{Frame::Kind::Answer, number, {}, *answer}
                                       : Frame{Frame::Kind::Failure, number, {}, Wire<Error>::pack(answer.error())})
                                   .encode();
            const std::scoped_lock lock(self->mutex);
            // Checked under the same lock that `endSession` takes to raise the number, so a late
            // answer can't reach the peer's successor.
            if (self->session == asking)
                self->enqueue(std::move(bytes));
        };
    }

    std::optional<Pending> takePending(quint64 number)
    {
        // Extracting removes the entry, so a second answer with the same number finds nothing and
        // is ignored.
        const std::scoped_lock lock(mutex);
        auto call = pending.extract(number);
        return call ? std::optional(std::move(call.mapped())) : std::nullopt;
    }

    /// Fails every call that still waits for its answer.
    void endSession(const Error& reason)
    {
        std::map<quint64, Pending> unanswered;
        {
            const std::scoped_lock lock(mutex);
            ++session;
            outbox.clear();
            // Swapped out so that completions run without the lock; an immediate one may send
            // again.
            unanswered.swap(pending);
        }
        peerProcess = 0;
        for (auto& [number, call] : unanswered)
            complete(std::move(call), reason);
    }

    void finish()
    {
        // Close first: a call sent from here on is refused, and an earlier one is in `pending` for
        // `endSession` to fail. In the other order, a call slipping in between would never
        // complete.
        close();
        endSession(linkError(Invalidated, peerName, "is closed"));
        post(endpoint.onInvalidation);
        post(onClosed);
    }
};

Connection::Connection(std::shared_ptr<State> state) : m_state(std::move(state)) {}

ConnectionPtr Connection::toService(const QString& serviceName, Endpoint endpoint)
{
    auto state = std::make_shared<State>();
    // "a.b.Player" gives "Player".
    state->peerName = serviceName.section('.', -1);
    state->address.emplace(serviceName);
    state->endpoint = std::move(endpoint);
    state->socketThread = std::thread(&State::runClient, state);
    return ConnectionPtr(new Connection(std::move(state)));
}

ConnectionPtr Connection::accepted(FileDescriptor socket, std::function<void()> onClosed)
{
    auto state = std::make_shared<State>();
    state->peerProcess = ServiceAddress::trustedPeer(socket).value_or(0);
    state->acceptedSocket = std::move(socket);
    state->onClosed = std::move(onClosed);
    // No thread knows this state yet, so no lock is needed. Being first in the outbox, the
    // greeting goes out ahead of any call.
    state->outbox.push_back(Frame{.kind = Frame::Kind::Greeting, .value = ::getpid()}.encode());
    return ConnectionPtr(new Connection(std::move(state)));
}

// Call this at most once: assigning to a std::thread that is still joinable ends the program.
void Connection::resume(Endpoint endpoint)
{
    m_state->endpoint = std::move(endpoint);
    m_state->socketThread = std::thread(&State::runAccepted, m_state);
}

Connection::~Connection()
{
    // Set before closing, so callbacks posted during the shutdown are skipped.
    m_state->isDestroyed = true;
    m_state->close();
    // An immediate completion can drop the last reference on the socket thread, which can't join
    // itself. The thread holds its own pointer to the state, so it can finish detached. Otherwise
    // the join may last while the outbox is flushed.
    if (m_state->socketThread.get_id() == std::this_thread::get_id())
        m_state->socketThread.detach();
    else if (m_state->socketThread.joinable())
        m_state->socketThread.join();
    m_state->queue.clear();
    m_state->queue.waitUntilIdle();
}

void Connection::transmit(const char* name, const QVariant& arguments, Completion<QVariant> completion,
                          Delivery delivery)
{
    // Held from the check to the enqueue, so the link can't close in between and leave a call
    // without an answer.
    std::unique_lock lock(m_state->mutex);
    if (m_state->closing) {
        lock.unlock();
        if (completion)
            m_state->complete({std::move(completion), delivery},
                              linkError(Invalidated, m_state->peerName, "is closed"));
        else
            logLine("%@ was not sent: the connection to %@ is closed.", name, m_state->peerName);
        return;
    }
    // Numbers run on across sessions. A first call with a completion gets 1, one without gets 0,
    // and the next with one gets 2.
    const quint64 number = completion ? ++m_state->lastNumber : 0;
    if (completion)
        m_state->pending.emplace(number, State::Pending{std::move(completion), delivery});
    m_state->enqueue(Frame{Frame::Kind::Call, number, name, arguments}.encode());
}

Result<QVariant> Connection::transmitAndWait(const char* name, const QVariant& arguments,
                                             std::chrono::milliseconds limit)
{
    // Shared with the completion, because an answer may still come after the wait has timed out.
    // The call itself isn't withdrawn then.
    const auto promise = std::make_shared<std::promise<Result<QVariant>>>();
    std::future<Result<QVariant>> answer = promise->get_future();
    const Error timedOut = linkError(TimedOut, m_state->peerName, "gave no answer in time");
    // Delivered on the socket thread, so waiting on the serial queue doesn't block the answer.
    // Waiting inside an immediate completion would, since that thread reads the socket.
    transmit(
        name, arguments, [promise](Result<QVariant> result) { promise->set_value(std::move(result)); },
        Delivery::Immediately);
    if (answer.wait_for(limit) != std::future_status::ready)
        return timedOut;
    return answer.get();
}

// Returns without waiting; the socket thread flushes and reports the end.
void Connection::invalidate()
{
    m_state->close();
}

// True doesn't mean connected: a client is valid before its first message and between sessions.
bool Connection::isValid() const
{
    return !m_state->isClosing();
}

int Connection::peerProcessID() const
{
    return m_state->peerProcess;
}

} // namespace ipc
