#include "catalog-client/core/NetworkLibraries.h"

#include "catalog-client/core/DXCorvixUtil.h"
#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/core/DXUser.h"
#include "platform/Identifiers.h"
#include "platform/Log.h"
#include "service-links/request/ErrorCodes.h"

namespace client {

using DXCorvixUtil::syncRequestURL;

namespace {

Result<> sessionOutcome(const char* operation, const Result<QVariantMap>& reply)
{
    if (reply)
        return {};
    logLine("%s error:%@", operation, reply.error());
    // A server that answers these with something other than an envelope is too old to know them.
    if (isCorvixError(reply.error(), ErrorCodeInvalidResponse))
        return clientError(ClientError::NeedsUpdate, "version.need.update");
    return reply.error();
}

} // namespace

DXConnection networkConnection(const QString& host, int port, const QString& userID, const QString& password)
{
    return {host, port, DXUser::userWithID(userID, userID, UserType::Standard, MD5String(password))};
}

Result<ServerListing> connetToNetworkLibraryWithHost(const DXConnection& connection)
{
    const auto reply = syncRequestURL(connection, formatText("/corvix/libraries?type=%d", LibraryType::Local));
    if (!reply) {
        logLine("connetToNetworkLibrary error:%@", reply.error());
        return reply.error();
    }
    ServerListing listing{.customMeta = reply->value("custommeta")};
    for (const QVariant& item : reply->value("items").toList()) {
        QVariantMap entry = item.toMap();
        entry.insert("type", static_cast<int>(LibraryType::Network));
        if (const LibraryPtr library = DXLibrary::libraryWithDictionary(entry)) {
            library->setConnection(connection);
            library->setOnlineStatus(true);
            listing.libraries.append(library);
        }
    }
    return listing;
}

void connetToNetworkLibraryWithHost(const DXConnection& connection, const QObject* context,
                                    Completion<ServerListing> completion)
{
    dispatch::run(
        context, [=] { return connetToNetworkLibraryWithHost(connection); }, std::move(completion));
}

Result<> availableLoginToNetworkLibraryWithHost(const DXConnection& connection)
{
    return sessionOutcome("availableLoginToNetworkLibrary", syncRequestURL(connection, "/corvix/login/check"));
}

void availableLoginToNetworkLibraryWithHost(const DXConnection& connection, const QObject* context,
                                            Completion<> completion)
{
    dispatch::run(
        context, [=] { return availableLoginToNetworkLibraryWithHost(connection); }, std::move(completion));
}

Result<> loginToNetWorkLibrary(const LibraryPtr& library, bool forceLogin)
{
    if (!library)
        return missingParameterError();
    logLine("loginToNetWorkLibrary:%@", library->name());
    const QVariantMap body{{"forcelogin", forceLogin}};
    return sessionOutcome("loginToNetWorkLibrary", syncRequestURL(library->connection(), "/corvix/login", body));
}

void loginToNetWorkLibrary(const LibraryPtr& library, bool forceLogin, const QObject* context, Completion<> completion)
{
    dispatch::run(
        context, [=] { return loginToNetWorkLibrary(library, forceLogin); }, std::move(completion));
}

Result<> logoutToNetworkLibrary(const LibraryPtr& library)
{
    if (!library)
        return missingParameterError();
    if (library->isLocal())
        return {};
    return sessionOutcome("disConnnectToNetworkLibrary", syncRequestURL(library->connection(), "/corvix/logout"));
}

void logoutToNetworkLibrary(const LibraryPtr& library, const QObject* context, Completion<> completion)
{
    dispatch::run(
        context, [=] { return logoutToNetworkLibrary(library); }, std::move(completion));
}

} // namespace client
