#pragma once

#include "platform/Guarded.h"
#include "platform/Result.h"

namespace agents {

/// This computer's catalog server, reached as the built-in local user. Any thread; every call waits for the answer.
class LocalCatalog {
public:
    /// The password is the account's digest.
    void signIn(int port, const QString& localPassword) { m_account.set({port, localPassword}); }
    void signOut() { m_account.set({}); }
    bool isSignedIn() const { return !m_account.get().password.isEmpty(); }

    Result<QVariantMap> asset(const QString& dbName, const QString& assetID) const;
    Result<> updateAssetWithDBName(const QString& dbName, const QString& assetID, QVariantMap changes) const;

private:
    struct Account {
        int port = 0;
        QString password;
    };

    /// A GET, or with a body a POST, below the library's assets.
    Result<QVariant> send(const QString& dbName, const QString& resource, const QVariant& body = {}) const;

    Guarded<Account> m_account;
};

} // namespace agents
