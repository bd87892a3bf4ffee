#pragma once

#include "CorvixWAS/access/UserTable.h"
#include "platform/Guarded.h"

namespace server {

/// The accounts that may use this server. Usable from any thread.
class DXUserManager {
public:
    static DXUserManager& sharedInstance();

    /// Reads the accounts again. A missing or unreadable file leaves the local account alone, and is no failure.
    bool load();

    /// Empty until the first `load`.
    UserTable table() const { return m_table.get(); }

    /// The local account's password, which is new in every process, and the digest that requests carry.
    const QString& localPassword() const { return m_localPassword; }
    QString localDigest() const;

private:
    DXUserManager();

    const QString m_localPassword;
    std::mutex m_loading;
    Guarded<UserTable> m_table;
};

} // namespace server
