#pragma once

#include "catalog-client/core/ClientProfile.h"
#include "service-links/catalog-link/CatalogLink.h"
#include "service-links/catalog-link/CatalogProtocol.h"

namespace client {

/// The client's side of the link to this computer's catalog server, once `CorvixKit` has opened it.
class ServerControl : public LocalCatalog {
public:
    /// Long enough for the databases of many large libraries to start or stop.
    static constexpr std::chrono::minutes kPatience{5};

    static ServerControl& shared();

    /// Sends a message of `DXCorvixService` and waits for its answer.
    template <typename R, typename... Args>
    static Result<R> call(ipc::Message<R(Args...)> message, const std::type_identity_t<Args>&... arguments)
    {
        const auto link = DXCorvixServiceLink();
        if (!link)
            return noLinkError();
        return link->connection().call(message, {arguments...}, kPatience);
    }

    /// Sends one without waiting. It is dropped while there is no link.
    static void send(ipc::Message<void()> message);

    static Result<> launchWebServer(int port);
    static Result<> stopWebServer();
    static Result<bool> isDatabaseRunning(const QString& dbName);

    void librariesDidChange() override;
    void usersDidChange() override;
    Result<> launchDatabase(const DXLibrary& library) override;

private:
    static Error noLinkError();
    static Result<> waitFor(const std::function<void(CatalogLink&, Completion<>)>& start);
};

} // namespace client
