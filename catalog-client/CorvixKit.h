#pragma once

#include "catalog-client/core/ClientNotifications.h"
#include "catalog-client/core/DXSession.h"
#include "platform/Result.h"

class DXCopyInterface;
class DXWorkflowEngineInterface;

namespace client {

/// Starts, watches and stops this computer's catalog server, and holds the links to the agents that work for the
/// client. The server's callbacks become the notifications of `ClientNotifications.h`.
///
/// A program calls `initializeWAS`, then `startWASServiceWithPort`, then `DXLibraryManager::loadAllLibraries`, and at
/// the end `terminateWAS`.
class CorvixKit {
public:
    static CorvixKit& sharedInstance();

    /// Opens the link, which starts the server's process. It does not wait.
    void initializeWAS();

    /// Loads the bookmarks, has the server listen on the port and load its libraries, and starts the workflow engine.
    /// The server's 11 says that it listens already, and 12 that it can't.
    Result<> startWASServiceWithPort(int port);
    void startWASServiceWithPort(int port, const QObject* context, Completion<> completion);

    /// Stops the HTTP server and the databases. The link stays open.
    void stopWASService();
    void stopWASService(const QObject* context, std::function<void()> completion);

    /// Removes this computer's lock files, stops the server and closes the link.
    void terminateWAS();
    void terminateWAS(const QObject* context, std::function<void()> completion);

    bool isRunning();
    void isRunning(const QObject* context, std::function<void(bool)> completion);

    /// The logins on the server, which sets no limit to them. Empty while there is no link.
    QList<DXSession> getUserSessions();
    void getUserSessions(const QObject* context, std::function<void(QList<DXSession>)> completion);

    /// The port that the server was last started on.
    int WASPort() const;

    DXWorkflowEngineInterface& workflowEngineInterface();
    DXCopyInterface& copyInterface();

    /// Has the server and both agents read the stored bookmarks again. It does not wait.
    void startAllBookmarks();

private:
    CorvixKit();
    ~CorvixKit();

    void corvixServiceLaunched();
    void startWorkflows();

    struct Links;
    const std::unique_ptr<Links> m_links;
};

} // namespace client
