#pragma once

#include "platform/link/Connection.h"

#include <mutex>

/// The base of every link to an agent. The agent is started by the first message, and when its process ends it is
/// sent its start call again, so that a new one takes up the work.
///
/// Any thread may call. Completions run exactly once, on the link's own queue; a broken link is their error.
class AgentInterface {
public:
    Q_DISABLE_COPY_MOVE(AgentInterface)

    ipc::Connection& connection() const { return *m_connection; }

protected:
    struct LogTexts {
        const char* interrupted;
        const char* invalidated;
        const char* undelivered; ///< Takes the error.
    };

    /// The owner's own handlers in `endpoint` run after the log line and before the start call is repeated.
    AgentInterface(const QString& serviceName, LogTexts texts, ipc::Endpoint endpoint = {});
    ~AgentInterface();

    template <typename R, typename... Args>
    void send(ipc::Message<R(Args...)> message, const std::type_identity_t<Args>&... arguments)
    {
        request(message, {arguments...}, {});
    }

    template <typename R, typename... Args>
    void request(ipc::Message<R(Args...)> message, const std::type_identity_t<std::tuple<Args...>>& arguments,
                 std::type_identity_t<Completion<R>> completion)
    {
        m_connection->request(message, arguments, [this, completion = std::move(completion)](Result<R> answer) {
            if (!answer)
                logIfUndelivered(answer.error());
            if (completion)
                completion(std::move(answer));
        });
    }

    /// Sends the message now and after every interruption.
    template <typename... Args>
    void sendStart(ipc::Message<void(Args...)> message, const std::type_identity_t<Args>&... arguments)
    {
        setRestart([this, message, arguments...] { send(message, arguments...); });
        send(message, arguments...);
    }

    /// What to do after an interruption. It may outlive a derived class's members, so it must not use them.
    void setRestart(std::function<void()> restart);

private:
    void restart();
    void logIfUndelivered(const Error& error) const;

    const LogTexts m_texts;
    std::mutex m_mutex;
    std::function<void()> m_restart;
    ipc::ConnectionPtr m_connection; ///< Last, so that its handlers have ended before the rest goes.
};
