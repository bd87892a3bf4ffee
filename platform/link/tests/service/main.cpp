/*
 * Runs a test service that gives each connection its own endpoint, whose handlers return a value,
 * fail, stay silent or call back.
 */
#include "platform/link/Service.h"
#include "platform/link/tests/EchoProtocol.h"

#include <unistd.h>

namespace {

class EchoService : public ipc::Service::Delegate {
    ipc::Endpoint shouldAcceptNewConnection(const ipc::ConnectionPtr& connection) override
    {
        ipc::Endpoint endpoint;
        endpoint.exports.on(Echo::echo, [](const QVariantMap& value) { return value; });
        endpoint.exports.on(Echo::fail, [](int code) { return Error{"Echo", code, "As asked", {{"key", 1}}}; });
        endpoint.exports.onDeferred(Echo::neverAnswer, [](const Completion<>&) {});
        // The client's own result becomes the answer. The captured raw pointer keeps nothing
        // alive, so this handler must not run after the connection is gone.
        endpoint.exports.on(Echo::askBack, [client = connection.get()](int number) {
            return client->call(EchoClient::doubled, {number});
        });
        endpoint.exports.on(Echo::processID, ::getpid);
        return endpoint;
    }
};

} // namespace

int main(int argc, char** argv)
{
    EchoService service;
    ipc::Service::run(
        argc, argv, Echo::kServiceName, [&]() -> auto& { return service; });
}
