/*
 * Runs the catalog server on this computer from the client's side: it opens the link to the
 * server's process, starts and stops the HTTP server there, and turns the server's callbacks into
 * notifications or answers. `initializeWAS` has to come first, as it registers the callbacks and
 * opens the link that later calls go through. The port is kept in the client profile and the local
 * password in the user manager, and `startWorkflows` reads both. It is reached from a start and
 * from a later greeting of the server, with `isServing` telling whether a greeting may do so. The
 * forms with a context run the blocking ones through `dispatch::run`.
 */
#include "catalog-client/CorvixKit.h"

#include "catalog-client/ServerControl.h"
#include "catalog-client/core/DXCorvixUtil.h"
#include "catalog-client/core/DXLibraryManager.h"
#include "catalog-client/core/DXLiveFolder.h"
#include "catalog-client/core/DXUserManager.h"
#include "catalog-client/core/LibraryLock.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/PropertyList.h"
#include "service-links/agent-links/DXCopyInterface.h"
#include "service-links/agent-links/DXWorkflowEngineInterface.h"
#include "service-links/red-clip/DXR3DClip.h"
#include "service-links/request/DXBookmarkUtil.h"

namespace client {
namespace {

// Resolves the names sent by the server to this client's objects, as observers are handed the
// folder itself. If the library or the folder is unknown here, the scan is logged and dropped.
void announceManualScan(const QString& liveFolderID, const QString& scanFileName, const QString& dbName)
{
    logLine("corvixManualScanForLiveFolder :%@ = %@", liveFolderID, dbName);
    const LibraryPtr library = DXLibraryManager::sharedManager().libraryForDBName(dbName);
    if (!library)
        return logLine("library is nil");
    const LiveFolderPtr folder = library->liveFolderWithID(liveFolderID);
    if (!folder)
        return logLine("liveFolder is nil");
    DXLiveFolderManualScanNotification.post(folder, scanFileName);
}

// Maps each live folder's ID to its status as a plain number. An unknown library gives an empty
// map, just like one without live folders.
QVariantMap scanStatesOfLibrary(const QString& dbName)
{
    const LibraryPtr library = DXLibraryManager::sharedManager().libraryForDBName(dbName);
    if (!library) {
        logLine("corvixScanStatusForLiveFolderWithDBName library is nil");
        return {};
    }
    QVariantMap states;
    for (const LiveFolderPtr& folder : library->liveFolderRegistry().allFolders())
        states.insert(folder->id(), static_cast<int>(folder->scanStatus()));
    return states;
}

/// The answers to the server's callbacks, except its greeting.
ipc::Exports callbacks()
{
    using namespace DXCorvixClient;
    // The handler keeps a reference to the notification, which therefore has to outlive the
    // exports.
    const auto posting = [](Notification<QVariantList>& notification) {
        return [&notification](const QVariantList& entries) { notification.post(entries); };
    };
    ipc::Exports exports;
    exports.on(corvixLibraryDidLoad, [] {});
    exports.on(corvixLibrary,
               [](const QString& dbName, int state) { DXLibraryDBDidChangeStatusNotification.post(dbName, state); });
    exports.on(corvixLibraryIndexing,
               [](const QString& dbName, double fraction) { DXLibraryDBIndexingNotification.post(dbName, fraction); });
    exports.on(corvixLibraryCreatedWithLibraries, [](const QVariantList& entries) {
        // Off the link's thread: the save asks the server to read the registry again.
        dispatch::background([entries] {
            if (const Result<> adopted = DXLibraryManager::sharedManager().adoptServerLibraries(entries); !adopted)
                logLine("Can't enter the libraries that the server made: %@", adopted.error());
        });
        // Does not wait for the background task, so an observer can't count on the new libraries
        // being entered already.
        DXLibraryCreateNotification.post(entries);
    });
    exports.on(corvixLibraryUpdatedWithLibraries, posting(DXLibraryUpdateNotification));
    exports.on(corvixLibraryDeletedWithLibraries, posting(DXLibraryDidDeleteNotification));
    exports.on(corvixManualScanForLiveFolderWithID, &announceManualScan);
    exports.on(corvixScanStatusForLiveFolderWithDBName, &scanStatesOfLibrary);
    return exports;
}

/// Each server process has a password of its own for the built-in account.
Result<> adoptLocalAccount()
{
    const auto password = ServerControl::call(DXCorvixService::getLocalAccountPasswordCompletion);
    if (!password || password->isEmpty()) {
        logLine("corvixServiceLaunched error");
        // A failed call passes on its own error; an empty password from a call that succeeded
        // becomes `InvalidResponse`.
        return password ? clientError(ClientError::InvalidResponse, "response.error.invalid") : password.error();
    }
    // Has to be stored before the engine is started, since `startWorkflows` takes the password's
    // MD5 from the user manager.
    DXUserManager::sharedManager().setLocalPassword(*password);
    DXLibraryManager::sharedManager().updateLocalPassword();
    return {};
}

// A file that can't be removed is logged, and the loop goes on to the other libraries.
void deleteLockFiles()
{
    for (const LibraryPtr& library : DXLibraryManager::sharedManager().localLibraries()) {
        if (const auto removed = removeLibraryLockFile(*library); !removed)
            logLine("Can't remove library lock file: %@", removed.error());
    }
}

} // namespace

// Defined here so that the header needs only the names of the agent interfaces. The flag is atomic
// because greetings come in on the link's side while a start or stop may run on another thread.
struct CorvixKit::Links {
    DXCopyInterface copy;
    DXWorkflowEngineInterface workflowEngine;
    std::atomic_bool isServing = false; ///< Whether the server was started, and so its port is known.
};

CorvixKit& CorvixKit::sharedInstance()
{
    static auto* const kit = new CorvixKit; // never destroyed: background work may outlast main()
    return *kit;
}

CorvixKit::CorvixKit() : m_links(std::make_unique<Links>())
{
    DXR3DInitialize();
}

// Defaulted here and not in the header, because `unique_ptr` needs the complete `Links` to delete
// it.
CorvixKit::~CorvixKit() = default;

void CorvixKit::initializeWAS()
{
    // The profile is in place before the link opens, as the server may greet as soon as it does.
    ClientProfile profile = ClientProfile::current();
    profile.localCatalog = &ServerControl::shared();
    ClientProfile::install(profile);

    ipc::Exports exports = callbacks();
    // Added apart from the other callbacks because it needs this object. The exports must be
    // complete by now: the next line moves them away.
    exports.on(DXCorvixClient::corvixServiceLaunched, [this] { corvixServiceLaunched(); });
    DXCorvixInitialize(std::move(exports));
}

// The first failing step ends the start and leaves the earlier ones in force. If loading the
// libraries fails, for example, the HTTP server already listens and the port is stored, but
// `isServing` is not set.
Result<> CorvixKit::startWASServiceWithPort(int port)
{
    DXBookmarkUtil::sharedInstance().loadBookmarks(); // here, as it reaches for every granted volume
    RETURN_IF_FAILED(ServerControl::launchWebServer(port));
    // The port is stored only after the launch succeeded, so a failed launch leaves the former
    // one.
    ClientProfile profile = ClientProfile::current();
    profile.localPort = port;
    ClientProfile::install(profile);
    // Fetched here as well, so that the start does not depend on the greeting having been handled
    // yet.
    RETURN_IF_FAILED(adoptLocalAccount());

    // The server refuses a damaged registry, which would keep the application from ever starting again.
    RETURN_IF_FAILED(plist::readMapOrSetAside(DXCorvixUtil::localLibraryPlist()));
    RETURN_IF_FAILED(ServerControl::call(DXCorvixService::loadLibraryWithCompletion));
    // Raised before the engine is started, so that a greeting arriving in between is not passed
    // over.
    m_links->isServing = true;
    startWorkflows();
    return {};
}

void CorvixKit::startWASServiceWithPort(int port, const QObject* context, Completion<> completion)
{
    dispatch::run(
        context, [=, this] { return startWASServiceWithPort(port); }, std::move(completion));
}

void CorvixKit::stopWASService()
{
    // Lowered before anything is stopped, so that a greeting during the stop does not set the
    // engine going again.
    m_links->isServing = false;
    if (!DXCorvixServiceLink())
        return;
    Result<> stopped = ServerControl::stopWebServer();
    // The databases are shut down only once the HTTP server has confirmed its stop, as it could
    // otherwise still take requests that need them.
    if (stopped)
        stopped = ServerControl::call(DXCorvixService::shutdownDatabase);
    if (!stopped)
        logLine("The catalog server did not confirm its stop: %@", stopped.error());
}

void CorvixKit::stopWASService(const QObject* context, std::function<void()> completion)
{
    dispatch::run(
        context, [this] { stopWASService(); }, std::move(completion));
}

void CorvixKit::terminateWAS()
{
    deleteLockFiles();
    stopWASService();
    // Comes last, because the stop is asked for through this link.
    DXCorvixTerminate();
}

void CorvixKit::terminateWAS(const QObject* context, std::function<void()> completion)
{
    dispatch::run(
        context, [this] { terminateWAS(); }, std::move(completion));
}

bool CorvixKit::isRunning()
{
    // Only state 1 counts as running. A failed call reads as 0, and so as not running.
    return ServerControl::call(DXCorvixService::getWebServerStateCompletion).valueOr(0) == 1;
}

void CorvixKit::isRunning(const QObject* context, std::function<void(bool)> completion)
{
    dispatch::run(
        context, [this] { return isRunning(); }, std::move(completion));
}

QList<DXSession> CorvixKit::getUserSessions()
{
    QList<DXSession> list;
    for (const QVariant& session : ServerControl::call(DXCorvixService::getUserSessionsCompletion).valueOr({}))
        list.append(DXSession::fromDictionary(session.toMap()));
    return list;
}

void CorvixKit::getUserSessions(const QObject* context, std::function<void(QList<DXSession>)> completion)
{
    dispatch::run(
        context, [this] { return getUserSessions(); }, std::move(completion));
}

// Outlasts a stop, since `stopWASService` leaves the profile alone.
int CorvixKit::WASPort() const
{
    return ClientProfile::current().localPort;
}

DXWorkflowEngineInterface& CorvixKit::workflowEngineInterface()
{
    return m_links->workflowEngine;
}

DXCopyInterface& CorvixKit::copyInterface()
{
    return m_links->copy;
}

void CorvixKit::startAllBookmarks()
{
    ServerControl::send(DXCorvixService::startAllBoookmarks);
    m_links->copy.startAllBookmarks();
    m_links->workflowEngine.startAllBookmarks();
}

// Each greeting may come from a new process with a new password, so the password is fetched again
// every time. Once the server is serving, the engine is started again with it.
void CorvixKit::corvixServiceLaunched()
{
    // The first greeting comes before the port is chosen; the start then sets the engine going.
    if (adoptLocalAccount() && m_links->isServing)
        startWorkflows();
}

// Needs the port and the local password to be set, which both callers see to first.
void CorvixKit::startWorkflows()
{
    m_links->workflowEngine.startWorkFlowWithPort(WASPort(), DXUserManager::sharedManager().localPasswordMD5());
    m_links->copy.startAllBookmarks();
}

} // namespace client
