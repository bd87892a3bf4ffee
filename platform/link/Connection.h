#pragma once

#include "platform/link/Message.h"

#include <QHash>

#include <chrono>
#include <memory>

class FileDescriptor;

namespace ipc {

/// The domain of errors made by the link itself, as opposed to those that the peer answered.
inline const QString kErrorDomain = QStringLiteral("ServiceLink");
enum ErrorCode { Interrupted = 1, Invalidated = 2, UnknownMessage = 3, TimedOut = 4, HandlerFailed = 5 };

/// The operations that one side of a link answers.
class Exports {
public:
    using Handler = std::function<void(const QVariant& arguments, Completion<QVariant> reply)>;

    /// `handler` takes the message's arguments and returns its answer: nothing, the value, or a `Result` of it.
    template <typename R, typename... Args, typename Function>
    void on(Message<R(Args...)> message, Function handler)
    {
        onDeferred(message, [handler = std::move(handler)](Args... arguments, Completion<R> reply) mutable {
            if constexpr (std::is_void_v<decltype(handler(arguments...))>) {
                handler(std::move(arguments)...);
                reply({});
            } else {
                reply(handler(std::move(arguments)...));
            }
        });
    }

    /// `handler` takes the arguments and then a `Completion`, which it calls once, later, from any thread.
    template <typename R, typename... Args, typename Function>
    void onDeferred(Message<R(Args...)> message, Function handler)
    {
        m_handlers[QString::fromLatin1(message.name)] =
            [handler = std::move(handler)](const QVariant& arguments, Completion<QVariant> reply) mutable {
                Completion<R> typed = [reply = std::move(reply)](Result<R> result) { reply(packResult(result)); };
                std::apply([&](Args... unpacked) { handler(std::move(unpacked)..., std::move(typed)); },
                           Wire<std::tuple<Args...>>::unpack(arguments));
            };
    }

    Handler handlerFor(const QString& name) const { return m_handlers.value(name); }

private:
    QHash<QString, Handler> m_handlers;
};

/// What one side of a link offers to the other, and how it hears of trouble.
/// All of it runs on the connection's own serial queue, in the order of arrival; so do completions.
struct Endpoint {
    Exports exports;

    /// Client side: the service's process ended. The link stays usable, and the next message starts the service anew.
    std::function<void()> onInterruption;

    /// The link is closed for good: by `invalidate`, because the service can't be started, or (service side) because
    /// the client went away. Not called when the connection is simply destroyed.
    std::function<void()> onInvalidation;
};

/// One end of a link. Every call may come from any thread; messages keep their order.
class Connection {
public:
    /// A link to the service "com.ondrix.<Program>", which is the program of that name. It is started by the first
    /// message, unless it runs already, and ends when this process does.
    static std::shared_ptr<Connection> toService(const QString& serviceName, Endpoint endpoint = {});

    /// Closes the link, and waits for a handler that is running (unless called from it). Nothing runs afterwards.
    ~Connection();

    /// Sends without wanting an answer. A message that can't be delivered is dropped after a log line.
    template <typename R, typename... Args>
    void send(Message<R(Args...)> message, const std::type_identity_t<Args>&... arguments)
    {
        transmit(message.name, Wire<std::tuple<Args...>>::pack({arguments...}), {}, Delivery::OnQueue);
    }

    /// Sends, and completes exactly once: with the answer, or with an error of `kErrorDomain` when the link breaks.
    /// The arguments go in braces: `request(copyFileAtPath, {from, to}, completion)`.
    template <typename R, typename... Args>
    void request(Message<R(Args...)> message, const std::type_identity_t<std::tuple<Args...>>& arguments,
                 std::type_identity_t<Completion<R>> completion)
    {
        transmit(
            message.name, Wire<std::tuple<Args...>>::pack(arguments),
            [completion = std::move(completion)](Result<QVariant> answer) {
                if (completion)
                    completion(unpackResult<R>(answer));
            },
            Delivery::OnQueue);
    }

    /// As `request`, but `completion` runs on the link's own thread as soon as the answer arrives, and must not wait:
    /// for an answer that a thread of the pool will wait for, as `call` does, which no busy pool can then hold up.
    template <typename R, typename... Args>
    void requestAtOnce(Message<R(Args...)> message, const std::type_identity_t<std::tuple<Args...>>& arguments,
                       std::type_identity_t<Completion<R>> completion)
    {
        transmit(
            message.name, Wire<std::tuple<Args...>>::pack(arguments),
            [completion = std::move(completion)](Result<QVariant> answer) { completion(unpackResult<R>(answer)); },
            Delivery::Immediately);
    }

    /// Sends and waits for the answer. Safe inside a handler; never for the window thread.
    template <typename R, typename... Args>
    Result<R> call(Message<R(Args...)> message, const std::type_identity_t<std::tuple<Args...>>& arguments = {},
                   std::chrono::milliseconds limit = std::chrono::seconds(30))
    {
        return unpackResult<R>(transmitAndWait(message.name, Wire<std::tuple<Args...>>::pack(arguments), limit));
    }

    /// Closes the link for good. Messages already sent are still delivered.
    void invalidate();
    bool isValid() const;

    /// The process at the other end; 0 while there is none.
    int peerProcessID() const;

private:
    friend class Service;
    enum class Delivery { OnQueue, Immediately };
    struct State;

    explicit Connection(std::shared_ptr<State> state);
    static std::shared_ptr<Connection> accepted(FileDescriptor socket, std::function<void()> onClosed);
    void resume(Endpoint endpoint);
    void transmit(const char* name, const QVariant& arguments, Completion<QVariant> completion, Delivery delivery);
    Result<QVariant> transmitAndWait(const char* name, const QVariant& arguments, std::chrono::milliseconds limit);

    std::shared_ptr<State> m_state;
};

using ConnectionPtr = std::shared_ptr<Connection>;

} // namespace ipc
