#include "catalog-client/ServerControl.h"

#include "catalog-client/core/DXLibrary.h"
#include "platform/Log.h"
#include "service-links/request/ErrorCodes.h"
#include "service-links/request/LibraryEntry.h"

#include <future>

namespace client {

ServerControl& ServerControl::shared()
{
    static auto* const control = new ServerControl; // never destroyed: background work may outlast main()
    return *control;
}

void ServerControl::send(ipc::Message<void()> message)
{
    if (const auto link = DXCorvixServiceLink())
        link->connection().send(message);
}

Result<> ServerControl::launchWebServer(int port)
{
    return waitFor([port](CatalogLink& link, Completion<> done) { link.launchWebServerWithPort(port, done); });
}

Result<> ServerControl::stopWebServer()
{
    return waitFor([](CatalogLink& link, Completion<> done) { link.stopWebServer(done); });
}

Result<bool> ServerControl::isDatabaseRunning(const QString& dbName)
{
    const auto entry = call(DXCorvixService::getLibraryForDBName, dbName);
    RETURN_IF_FAILED(entry);
    return LibraryEntry(*entry).dbPortForLibrary() != 0;
}

void ServerControl::librariesDidChange()
{
    if (const auto updated = call(DXCorvixService::updateLibraryWithCompletion); !updated)
        logLine("The catalog server did not take the changed libraries: %@", updated.error());
}

void ServerControl::usersDidChange()
{
    if (const auto updated = call(DXCorvixService::updateUsersWithCompletion); !updated)
        logLine("The catalog server did not take the changed users: %@", updated.error());
}

Result<> ServerControl::launchDatabase(const DXLibrary& library)
{
    const auto isRunning = isDatabaseRunning(library.dbName());
    RETURN_IF_FAILED(isRunning);
    return *isRunning ? Result<>() : call(DXCorvixService::launchLibraryForDBName, library.dbName());
}

Error ServerControl::noLinkError()
{
    return {kDXCorvixServiceErrorDomain, ErrorCodeCannotConnect, wordsForErrorCode(ErrorCodeCannotConnect)};
}

Result<> ServerControl::waitFor(const std::function<void(CatalogLink&, Completion<>)>& start)
{
    const auto link = DXCorvixServiceLink();
    if (!link)
        return noLinkError();
    const auto promise = std::make_shared<std::promise<Result<>>>();
    std::future<Result<>> outcome = promise->get_future();
    start(*link, [promise](Result<> result) { promise->set_value(std::move(result)); });
    return outcome.wait_for(kPatience) == std::future_status::ready ? outcome.get() : noLinkError();
}

} // namespace client
