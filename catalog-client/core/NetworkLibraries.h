#pragma once

#include "catalog-client/core/DXConnection.h"
#include "platform/Result.h"

#include <QVariant>

class QObject;

/// Reaching the libraries of another computer: connect, hand the chosen ones to `DXLibraryManager::addLibraries`, log
/// in before using one and out when leaving it. A server whose replies can't be read fails a login with 10022.
namespace client {

/// What a catalog server offers to one user.
struct ServerListing {
    QList<LibraryPtr> libraries; ///< Ready to use, but not listed.
    QVariant customMeta;         ///< The server's custom metadata definitions, as it sent them.
};

/// The connection to a server for a user ID and the password as it was typed.
DXConnection networkConnection(const QString& host, int port, const QString& userID, const QString& password);

/// Lists the server's libraries. A wrong user or password fails with the server's 26.
Result<ServerListing> connetToNetworkLibraryWithHost(const DXConnection& connection);
void connetToNetworkLibraryWithHost(const DXConnection& connection, const QObject* context,
                                    Completion<ServerListing> completion);

/// Whether a login would be accepted now. 38 says that the user is logged in on another device.
Result<> availableLoginToNetworkLibraryWithHost(const DXConnection& connection);
void availableLoginToNetworkLibraryWithHost(const DXConnection& connection, const QObject* context,
                                            Completion<> completion);

/// Opens a session. `forceLogin` ends the user's session on another device instead of failing with 38.
Result<> loginToNetWorkLibrary(const LibraryPtr& library, bool forceLogin);
void loginToNetWorkLibrary(const LibraryPtr& library, bool forceLogin, const QObject* context, Completion<> completion);

/// Ends the session. A local library has none, and succeeds at once.
Result<> logoutToNetworkLibrary(const LibraryPtr& library);
void logoutToNetworkLibrary(const LibraryPtr& library, const QObject* context, Completion<> completion);

} // namespace client
