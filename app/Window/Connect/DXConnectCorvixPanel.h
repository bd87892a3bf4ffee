#pragma once

#include "catalog-client/core/ClientProfile.h"
#include "catalog-client/core/NetworkLibraries.h"
#include "controls/Sheet.h"
#include "platform/Machine.h"

class CredentialFields;
class DXBonjourClient;
struct NetService;
class QLineEdit;
class QMenu;

/// Where other computers' catalog servers are to be looked for.
struct ServerNetwork {
    int port = client::kDefaultServerPort;
    /// Servers announced at these addresses are not offered.
    std::function<bool(const QString&)> isOwnAddress = machine::isOwnAddress;
};

/// A server that accepted the user, and what it offers.
struct ConnectedServer {
    QString serverIP;    ///< As typed.
    QString bonjourName; ///< Empty when it is not known.
    client::ServerListing listing;
};

/// Asks for a server, a user ID and a password, checks that a login is possible, and fetches the server's libraries.
class DXConnectCorvixPanel : public Sheet {
    Q_OBJECT

public:
    explicit DXConnectCorvixPanel(ServerNetwork network = {});

    /// Once the sheet has ended with `Accepted`.
    const ConnectedServer& server() const { return m_server; }

    void accept() override;

private:
    void loadCorvixServerMenu();
    /// How the field names a server found on the network.
    QString addressOf(const NetService& service) const;
    void addServerItem(const QString& name, const QString& address);
    void removeRecentlyAction();
    QString missingPart() const; ///< What keeps the sheet from connecting, in words; empty when nothing does.
    void checkEnableOKButton();
    QString nameOfAddress(const QString& address) const;
    QString bonjourNameWithIP(const QString& address) const;

    client::DXConnection connection() const;
    void loginRefused(const Error& error);
    void connectToLibrary();
    void connectWithResult(client::ServerListing listing);
    void tryAgainAfter(const QString& message);
    void giveUpAfter(const QString& message);

    const ServerNetwork m_network;
    DXBonjourClient* m_browser;
    QLineEdit* m_address;
    QMenu* m_serverMenu;
    CredentialFields* m_credentials;
    DXSlateLabel* m_status;
    QPushButton* m_okButton;
    ConnectedServer m_server;
};
