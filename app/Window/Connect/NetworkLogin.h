#pragma once

#include "app/Window/Connect/DXConnectCorvixPanel.h"

#include <QPointer>

/// Says that the user is logged in elsewhere, and asks whether to end that session.
class DXForceLoginPanel : public Sheet {
public:
    explicit DXForceLoginPanel(const QString& libraryName);
};

/// Says that the server has no session left for this computer.
class DXSessionExpiredPanel : public Sheet {
public:
    DXSessionExpiredPanel();
};

/// The sheets of a network library's login, on the program's main window: connecting and choosing libraries, and, for
/// as long as it lives, the two that answer a server's refusal of the session. Only one of those is up at a time.
class NetworkLogin : public QObject {
    Q_OBJECT

public:
    explicit NetworkLogin(QObject* parent);

    /// Ends, when libraries were added, with the first of them logged in to and open.
    void connectRemoteLibraryAction(const ServerNetwork& network = {});

private:
    void selectRemoteLibrary(const ConnectedServer& server);
    void openAdded(const QList<client::LibraryPtr>& added);
    void alreadyLoggedIn(const QString& dbName);
    void forceLogin(const client::LibraryPtr& library);
    void sessionExpired();

    QPointer<Sheet> m_refusal;
    bool m_isLoggingIn = false; ///< Refusals that arrive meanwhile belong to the session being replaced.
};
