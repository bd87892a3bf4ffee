#pragma once

#include "CorvixWAS/access/DXUser.h"
#include "platform/http/Server.h"

namespace server {

/// The accounts as they were at one moment: the local account and those of "users.plist".
class UserTable {
public:
    static QString pathOfUserFile();

    /// Nobody at all.
    UserTable() = default;

    /// The local account alone, which has this password digest.
    explicit UserTable(const QString& localDigest);

    /// Adds the users of the file's content, or only the one named. Digests that the file does not hold come from the
    /// credential store. False when the content is malformed.
    bool addUsers(const QVariantMap& file, const std::optional<QString>& onlyUserID = {});

    const QMap<QString, DXUser>& users() const { return m_users; }

    /// Nothing for an unknown user.
    std::optional<QString> passwordForUserID(const QString& userID) const;

    /// The user whose Basic credentials the request carries; nothing when they are missing or wrong.
    std::optional<DXUser> authenticate(const http::ServerRequest& request) const;
    /// The user whom these credentials name and prove.
    std::optional<DXUser> authenticate(const http::BasicCredentials& supplied) const;

private:
    QMap<QString, DXUser> m_users;
};

} // namespace server
