#pragma once

#include <QSet>
#include <QVariantMap>

#include <optional>

namespace server {

/// A catalog account.
struct DXUser {
    /// The `type` that gives rights over every library.
    static constexpr qint64 kAdministratorType = 2;

    QString userID;
    QString name;
    QString password;        ///< The MD5 text of the password, as Basic credentials carry it.
    QSet<QString> libraries; ///< The database names of the libraries that the user may use.
    qint64 type = 0;

    /// Reads an entry of "users.plist"; nothing for one without an ID.
    static std::optional<DXUser> fromDictionary(const QVariantMap& entry);

    /// The form in which users are listed: the ID alone.
    QVariantMap dictionary() const;

    bool isAdministrator() const { return type == kAdministratorType; }

    /// Whether this is the built-in account of this computer's own programs.
    bool isLocalAccount() const;
};

} // namespace server
