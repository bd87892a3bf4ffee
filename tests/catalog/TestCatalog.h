#pragma once

#include "platform/http/Client.h"
#include "service-links/catalog-link/CatalogLink.h"

namespace support {

/// Who sends a request. Without an ID it carries no credentials.
struct Account {
    QString id;
    QString digest; ///< The MD5 text of the password.
    QString deviceUUID;
    QString clientType;
};

/// A local library, made as the application makes one.
struct TestLibrary {
    QString dbName;
    QString packageFolder;

    /// The REST path of one of its resources: "assets/search" gives "libraries/<dbName>/assets/search".
    QString path(const QString& resource = {}) const;

    /// The absolute path for a package-relative one. The folders above it are made.
    QString file(const QString& relativePath) const;
};

/// The real catalog service, running in this test's `TROVANE_HOME` on ports of its own, with the test as its client.
/// The service has one client at a time: a test that starts the server through CorvixKit does not use this too.
/// Whatever goes wrong while setting up throws, which fails the test. Requests may be sent from any thread.
///
///     TestCatalog catalog;
///     const TestLibrary library = catalog.addLibrary();
///     const QVariantMap reply = catalog.post(library.path("assets/search"), {{"query", "TRUEPREDICATE"}});
class TestCatalog {
public:
    /// `client` answers the service's callbacks; those it leaves out are ignored.
    explicit TestCatalog(ipc::Exports client = {});
    ~TestCatalog();

    int port() const { return m_port; }

    /// For the messages of `DXCorvixService`.
    ipc::Connection& control() const { return m_link->connection(); }

    /// The process of a program that this catalog service has started, such as "CorvixIngestService". Waits for it.
    int serviceProcessID(const QString& program) const;

    /// Has rights over everything. Its password changes when the service's process does.
    Account localAccount() const;

    /// Makes and launches a library that is shared, uploadable and editable, unless `entry` overrides those keys.
    TestLibrary addLibrary(const QVariantMap& entry = {});

    /// Changes keys of a library's registry entry, as the application's settings do.
    void changeLibrary(const TestLibrary& library, const QVariantMap& changes);

    /// Makes a user with rights on these libraries, whose password is "password", on a device of its own.
    Account addUser(const QString& id, const QList<TestLibrary>& libraries, int type = 0);

    /// Stops the service cleanly and starts a new process of it on the same port.
    void restart();

    /// Kills the service, and waits until the link has brought it back with its libraries.
    void killAndAwaitRecovery();

    /// The full address of a path below "/corvix/", which must be percent-encoded already. The upload server lies
    /// at offset 1 and the download server at offset 2.
    QString url(const QString& path, int portOffset = 0) const;

    /// A GET request for a path or a full address, to change and `send`. The account is the local one unless given.
    http::Request request(const QString& pathOrURL, const std::optional<Account>& account = {}) const;
    static http::Response send(const http::Request& request);

    /// The envelope of the reply; for one that is not JSON, {"status": the HTTP status}.
    QVariantMap get(const QString& path, const std::optional<Account>& account = {}) const;
    QVariantMap post(const QString& path, const QVariantMap& body, const std::optional<Account>& account = {}) const;

    /// Posts {"items": items}.
    QVariantMap postItems(const QString& path, const QVariantList& items,
                          const std::optional<Account>& account = {}) const;

    /// Sends a file to an address of the upload server, under its own name unless given one. Gives the HTTP status.
    int upload(const QString& url, const QString& filePath, const QString& fileName = {},
               const std::optional<Account>& account = {}) const;

private:
    void start();
    void stop();
    void finishStarting();

    const ipc::Exports m_client;
    const int m_port;
    std::unique_ptr<CatalogLink> m_link;
    QString m_localDigest;
};

/// The code in an envelope; for a reply without one, its HTTP status (such as 401 or 404), else -1.
int codeOf(const QVariantMap& reply);

/// The envelope's "items", each as a dictionary.
QList<QVariantMap> itemsOf(const QVariantMap& reply);

} // namespace support
