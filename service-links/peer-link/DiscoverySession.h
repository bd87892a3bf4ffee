#pragma once

#include <QString>

#include <memory>
#include <thread>

struct AvahiClient;
struct AvahiSimplePoll;

/// Keeps in touch with the discovery daemon on a thread of its own. With no daemon it quietly waits for one, and it
/// outlasts the daemon's restarts.
class DiscoverySession {
public:
    /// What the session is for. Called on the session's thread.
    class Task {
    public:
        virtual ~Task() = default;

        /// The daemon is ready: make groups and browsers on `client`.
        virtual void begin(AvahiClient* client) = 0;

        /// The daemon went away or is renaming the host: free them. `begin` may follow.
        virtual void end() = 0;
    };

    explicit DiscoverySession(std::unique_ptr<Task> task);
    ~DiscoverySession();

    /// A service type as the daemon wants it: "_http._tcp." without its last dot.
    static QByteArray daemonType(const QString& type);

private:
    void run(const std::stop_token& stop);
    void serveOneClient(const std::stop_token& stop);
    void setReady(AvahiClient* client); ///< Null: not ready.

    std::unique_ptr<Task> m_task;
    std::unique_ptr<AvahiSimplePoll, void (*)(AvahiSimplePoll*)> m_poll;
    bool m_isReady = false;
    bool m_clientFailed = false;
    std::jthread m_thread;
};
