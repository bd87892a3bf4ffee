#pragma once

#include "catalog-client/core/DXLibrary.h"
#include "tests/client/TestClient.h"
#include "tests/support/Programs.h"

namespace support {

/// Another computer on the network: a catalog server under a `TROVANE_HOME` of its own. It shares one library
/// ("Shared") that holds one project ("Remote Project"), and has one user who may use it.
class SecondMachine {
public:
    static inline const QString kUserID = QStringLiteral("editor@example.com");
    static inline const QString kPassword = QStringLiteral("open sesame");
    /// A second user, whose account was made by other means than this program's: a plain ID and a short password.
    static inline const QString kPlainUserID = QStringLiteral("colorist");
    static inline const QString kShortPassword = QStringLiteral("grade");

    explicit SecondMachine(client::LibraryPermissions permissions = {true, true, true});
    ~SecondMachine();
    Q_DISABLE_COPY_MOVE(SecondMachine)

    int port() const { return m_port; }
    const QString& home() const { return m_home; }
    QString dbName() const { return m_library->dbName(); }
    QString packageFolder() const { return m_library->packageFolder(); }

    /// How its user reaches it.
    client::DXConnection connection(const QString& password = kPassword) const;

    /// Connects as a user would: the library is listed, logged in to, mounted, and has its projects loaded.
    client::LibraryPtr connect() const;

    /// Opens a folder to its network users, as its owner would.
    void grant(const QString& folder) const;
    /// Logs the user in from yet another computer, ending any other session.
    void logInElsewhere() const;

    /// Shuts the server down, as when that computer is switched off.
    void stop();

private:
    void writeFiles();
    void start();

    const int m_port;
    const QString m_home;
    client::LibraryPtr m_library; ///< As its own computer sees it.
    std::optional<PipedProgram> m_host;
};

} // namespace support
