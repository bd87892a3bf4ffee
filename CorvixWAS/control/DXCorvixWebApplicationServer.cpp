/*
 * Runs the web server and the library databases on behalf of one client process, and passes
 * library events back to it. Each accepted connection gets a table of handlers: a few answer at
 * once, while the work on the web server and the libraries goes through the queue `m_work`.
 * `clientLink` holds the current client, and both the event relay and the end of a connection go
 * by it. When that client goes, its databases are stopped. `willTerminate` empties the queue
 * before it takes anything down.
 */
#include "CorvixWAS/control/DXCorvixWebApplicationServer.h"

#include "CorvixWAS/frontend/Router.h"
#include "CorvixWAS/libraries/DXLibraryManager.h"
#include "CorvixWAS/libraries/LiveFolderResource.h"
#include "CorvixWAS/services/ClientLink.h"
#include "CorvixWAS/services/ServiceManagers.h"
#include "CorvixWAS/users/DXSessionManager.h"
#include "CorvixWAS/users/DXUserManager.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/predicate/Predicate.h"
#include "service-links/catalog-link/CatalogProtocol.h"
#include "service-links/red-clip/DXR3DClip.h"
#include "service-links/request/DXBookmarkUtil.h"
#include "service-links/request/DXUtilities.h"
#include "service-links/request/Vocabulary.h"

namespace server {

namespace {

DXLibraryManager& registry()
{
    return DXLibraryManager::sharedInstance();
}

/// Without a client, the event is dropped.
template <typename Message, typename... Arguments>
void tellClient(Message message, const Arguments&... arguments)
{
    // The copy of the pointer keeps the connection alive during the send, even if another thread
    // replaces the client meanwhile.
    if (const ipc::ConnectionPtr client = clientLink.get())
        client->send(message, arguments...);
}

Result<> updateUsers()
{
    // Loading only tells success from failure, so a missing file is looked for first and gets an
    // error code of its own.
    if (!files::exists(UserTable::pathOfUserFile()))
        return corvixError(ErrorCodeNotFoundFile);
    if (!DXUserManager::sharedInstance().load())
        return corvixError(ErrorCodeInvalidFile);
    return {};
}

void startAllBookmarks()
{
    DXBookmarkUtil::startAllBookmarks();
    DXUploadServiceManager::sharedInstance().startAllBookmarks();
    DXDownloadServiceManager::sharedInstance().startAllBookmarks();
    DXDuplicateServiceManager::sharedInstance().startAllBookmarks();
}

QVariantList libraryDictionaries()
{
    QVariantList dictionaries;
    for (const LibraryPtr& library : registry().libraries())
        dictionaries.append(DXLibraryManager::dictionaryForLibrary(library));
    return dictionaries;
}

Result<QVariantList> findAssets(const QString& dbName, const QString& query)
{
    // The query text becomes a predicate and then a database filter before the library is looked
    // up. A query that can't be parsed is therefore reported as such, even when the database is
    // unknown too.
    const auto predicate = Predicate::parse(query);
    RETURN_IF_FAILED(predicate);
    const auto filter = mongo::translate(*predicate);
    RETURN_IF_FAILED(filter);
    const LibraryPtr library = registry().libraryForDBName(dbName);
    if (!library)
        return corvixError(ErrorCodeNotFoundDatabase);
    const auto assets = library->assets();
    RETURN_IF_FAILED(assets);
    return assets->find(*filter);
}

Result<QVariantMap> searchLibrary(const QString& dbName, const QString& query)
{
    const auto found = findAssets(dbName, query);
    if (!found) {
        logLine("%@", found.error());
        return found.error();
    }
    // The total goes out as text and counts the items in this same reply: three assets found give
    // "3".
    return QVariantMap{{kDXResponseKeyItems, *found}, {kDXResponseKeyTotal, QString::number(found->size())}};
}

} // namespace

DXCorvixWebApplicationServer& DXCorvixWebApplicationServer::sharedInstance()
{
    // Built on the first call, which also starts the session checks and the event relay. C++
    // guarantees that this happens once, even if several threads call together.
    static DXCorvixWebApplicationServer server;
    return server;
}

DXCorvixWebApplicationServer::DXCorvixWebApplicationServer()
{
    // Paired with `DXR3DFinalize` in `willTerminate`, not in a destructor.
    DXR3DInitialize();
    DXSessionManager::sharedInstance().startSessionValidation();
    relayNotifications();
}

// Subscribes once, from the constructor. The handlers keep no connection but look up the client
// when an event arrives, so a client that connects later gets its events without a new
// subscription.
void DXCorvixWebApplicationServer::relayNotifications()
{
    using namespace DXCorvixClient;
    DXLibraryManagerDidLoadNotification.observe(nullptr, [] { tellClient(corvixLibraryDidLoad); });
    DXLibraryManagerDatabaseDidChangeStatusNotification.observe(
        nullptr, [](const QString& dbName, DatabaseStatus status) {
            tellClient(corvixLibrary, dbName, static_cast<int>(status));
        });
    DXLibraryManagerDatabaseIndexingNotification.observe(
        nullptr, [](const QString& dbName, double fraction) { tellClient(corvixLibraryIndexing, dbName, fraction); });
    DXLibraryManagerLibraryDidCreateNotification.observe(
        nullptr, [](const QVariantList& items) { tellClient(corvixLibraryCreatedWithLibraries, items); });
    DXLibraryManagerLibraryDidDeleteNotification.observe(
        nullptr, [](const QVariantList& items) { tellClient(corvixLibraryDeletedWithLibraries, items); });
    DXLiveFolderManualScanDidAddedNotification.observe(nullptr, [](const ManualScan& scan) {
        tellClient(corvixManualScanForLiveFolderWithID, scan.liveFolderID, scan.scanFileName, scan.dbName);
    });
}

ipc::Endpoint DXCorvixWebApplicationServer::shouldAcceptNewConnection(const ipc::ConnectionPtr& connection)
{
    // Ended here and not by its own handler, which could run after the new client has launched its databases.
    if (const ipc::ConnectionPtr previous = clientLink.get()) {
        // This takes the old client out of `clientLink` and queues the stop of its databases. When
        // `invalidate` then sets off the old connection's own handler, that finds another client
        // or none, and does nothing.
        connectionEnded(previous.get());
        previous->invalidate();
    }
    clientLink.set(connection);

    // The handler keeps a plain pointer, which serves only to tell connections apart and is not
    // followed.
    ipc::Endpoint endpoint{.onInvalidation = [this, ended = connection.get()] { connectionEnded(ended); }};
    exportServerControl(endpoint.exports);
    exportLibraryControl(endpoint.exports);
    connection->send(DXCorvixClient::corvixServiceLaunched);
    return endpoint;
}

void DXCorvixWebApplicationServer::connectionEnded(const ipc::Connection* connection)
{
    ipc::ConnectionPtr ended; // released outside the lock
    clientLink.with([&](ipc::ConnectionPtr& current) {
        // Only the current client's end counts. A late call for a connection that has been
        // replaced must not stop the databases of its successor.
        if (current.get() != connection)
            return;
        ended = std::exchange(current, nullptr);
        // Posted while the lock is held, so the stop is in the queue before another thread can see
        // the link empty and a new client can queue its own work.
        m_work.post([] { registry().stopDatabases(); });
    });
}

void DXCorvixWebApplicationServer::willTerminate()
{
    // Work still waiting is dropped first and the running task is allowed to finish, so no launch
    // can follow the stop below. The web server stops before the libraries are unloaded, because
    // its requests use them.
    m_work.clear();
    m_work.waitUntilIdle();
    m_webServer.stop();
    registry().unloadLibrary();
    DXR3DFinalize();
}

template <typename R, typename... Args, typename Function>
void DXCorvixWebApplicationServer::exportQueued(ipc::Exports& exports, ipc::Message<R(Args...)> message,
                                                Function operation)
{
    exports.onDeferred(message, [this, operation](Args... arguments, Completion<R> reply) {
        // The task runs after this handler has returned, so it holds copies of the operation, the
        // arguments and the reply.
        m_work.post([=] {
            // An operation that returns nothing is still answered, with an empty result, so the
            // client learns that it has ended. Unloading the libraries is answered this way, while
            // asking for the port sends the value returned.
            if constexpr (std::is_void_v<decltype(operation(arguments...))>) {
                operation(arguments...);
                reply({});
            } else {
                reply(operation(arguments...));
            }
        });
    });
}

void DXCorvixWebApplicationServer::exportServerControl(ipc::Exports& exports)
{
    using namespace DXCorvixService;
    // These four answer directly and don't wait for the queue, so a long launch doesn't hold them
    // up.
    exports.on(getLocalAccountPasswordCompletion, [] { return DXUserManager::sharedInstance().localPassword(); });
    exports.on(getUserSessionsCompletion, [] { return DXSessionManager::sharedInstance().userSessions(); });
    exports.on(updateUsersWithCompletion, updateUsers);
    exports.on(startAllBoookmarks, startAllBookmarks);

    // Questions about the port and the state take their turn in the queue as well, behind launches
    // and stops that were asked for earlier.
    exportQueued(exports, getWebServerPortCompletion, [this] { return m_webServer.port(); });
    exportQueued(exports, getWebServerStateCompletion, [this] { return m_webServer.isRunning() ? 1 : 0; });
    exportQueued(exports, pingWithReply, [this] { return m_webServer.isRunning(); });
    exportQueued(exports, stopWebServerCompletion, [this] { stopWebServer(); });
    // Not done with `exportQueued`, because something follows the reply: the client gets its
    // answer before the duplicate service starts, and after a failed launch that service isn't
    // started at all.
    exports.onDeferred(launchWebServerWithPort, [this](int port, Completion<> reply) {
        m_work.post([this, port, reply] {
            const Result<> launched = launchWebServer(port);
            reply(launched);
            if (launched)
                DXDuplicateServiceManager::sharedInstance().startService();
        });
    });
}

void DXCorvixWebApplicationServer::exportLibraryControl(ipc::Exports& exports)
{
    using namespace DXCorvixService;
    using DXUtilities::localLibraryFilePath, DXUtilities::remoteLibraryFilePath;
    // The two paths are worked out when the task runs, not when the handlers are set up.
    exportQueued(exports, loadLibraryWithCompletion,
                 [] { return registry().loadLibrary(localLibraryFilePath(), remoteLibraryFilePath()); });
    exportQueued(exports, updateLibraryWithCompletion,
                 [] { return registry().updateLibrary(localLibraryFilePath(), remoteLibraryFilePath()); });
    exportQueued(exports, shutdownDatabase, [] { registry().unloadLibrary(); });
    exportQueued(exports, getLibrariesCompletion, libraryDictionaries);
    exportQueued(exports, getLibraryForDBName, [](const QString& dbName) {
        return DXLibraryManager::dictionaryForLibrary(registry().libraryForDBName(dbName));
    });
    exportQueued(exports, launchLibraryForDBName,
                 [](const QString& dbName) { return registry().launchLibraryForDBName(dbName); });
    exportQueued(exports, terminateLibraryForDBName,
                 [](const QString& dbName) { return registry().terminateLibraryForDBName(dbName); });
    exportQueued(exports, addLibraryWith, [](const QVariantMap& entry) { return registry().addLibrary(entry); });
    exportQueued(exports, removeLibraryWithDBName,
                 [](const QString& dbName) { return registry().removeLibraryWithDBName(dbName); });
    exportQueued(exports, searchLibraryWithDBName, searchLibrary);
}

Result<> DXCorvixWebApplicationServer::launchWebServer(int requestedPort)
{
    DXBookmarkUtil::startAllBookmarks();
    // Checked before the databases are stopped, so a second launch leaves a running server's
    // databases alone. The bookmarks are started even then.
    if (m_webServer.isRunning())
        return corvixError(ErrorCodeAlreadyRunning);
    registry().stopDatabases();
    DXUserManager::sharedInstance().load();

    if (const auto started =
            m_webServer.start({.port = static_cast<quint16>(requestedPort), .handle = replyToHTTPRequest});
        !started) {
        logLine("%@", started.error());
        // The client gets one general code whatever went wrong, and the exact reason is found only
        // in the log.
        return corvixError(ErrorCodeSocket);
    }
    // The port is read back from the server and not taken from the request: for port 0 the system
    // picks a free one. The upload and download services sit at fixed distances from it, so they
    // can start only after the server has.
    const int port = m_webServer.port().value();
    DXUploadServiceManager::sharedInstance().launchWithPort(port + kDXUploadPortOffset);
    DXDownloadServiceManager::sharedInstance().launchWithPort(port + kDXDownloadPortOffset);
    return {};
}

void DXCorvixWebApplicationServer::stopWebServer()
{
    // With no server running this ends at once and leaves the libraries loaded.
    if (!m_webServer.isRunning())
        return;
    // The services and the web server go before the libraries, so that no transfer or request is
    // still being served when these are unloaded.
    DXUploadServiceManager::sharedInstance().stop();
    DXDownloadServiceManager::sharedInstance().stop();
    m_webServer.stop();
    registry().unloadLibrary();
}

} // namespace server
