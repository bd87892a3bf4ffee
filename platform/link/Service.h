#pragma once

#include "platform/link/Connection.h"

namespace ipc {

/// The serving side of a link: the whole `main` of a service program.
class Service {
public:
    /// What a service program does. It is called on the main thread.
    class Delegate {
    public:
        virtual ~Delegate() = default;

        /// A process of the same user has connected. Keep `connection` to call it back; no message of its is
        /// handled before this returns. The link stays open whether or not it is kept.
        virtual Endpoint shouldAcceptNewConnection(const ConnectionPtr& connection) = 0;

        /// The process is about to end: stop children, and leave no partial file.
        virtual void willTerminate() {}
    };

    /// Makes the application object, asks `delegate` for the service object, and serves with the main loop running.
    /// The process ends once its last client has gone, its parent has died, or it is told to terminate. It ends
    /// without running static destructors, so background work can't outlive what it uses.
    [[noreturn]] static void run(int argc, char** argv, const QString& serviceName,
                                 const std::function<Delegate&()>& delegate);

private:
    class Listener;
};

} // namespace ipc
