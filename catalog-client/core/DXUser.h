#pragma once

#include "catalog-client/core/Models.h"
#include "platform/Guarded.h"

#include <QMap>
#include <QVariantMap>

namespace client {

/// Stored: the values are fixed. Files may hold others.
enum class UserType { Standard = 0, Reviewer = 1, LocalAccount = 2 };

/// An account of a catalog server. `DXUserManager` creates and changes those of this computer.
class DXUser {
public:
    /// `password` is the MD5 text of the password, which is what requests carry.
    DXUser(QString id, QString name, UserType type, QString password);
    static UserPtr userWithID(const QString& id, const QString& name, UserType type, const QString& password);
    /// Null without an "id". The password is empty unless the dictionary is from an old file that carries it.
    static UserPtr userWithDictionary(const QVariantMap& dictionary);

    const QString& id() const { return m_id; }
    UserType userType() const { return m_type; }
    QString name() const { return m_name.get(); }
    QString password() const { return m_password.get(); }

    /// The names of the libraries that this user may use, by database name.
    QMap<QString, QString> libraries() const { return m_libraries.get(); }
    bool findLibraryName(const QString& dbName) const { return libraries().contains(dbName); }

    /// The stored form. It leaves the password out, as the digest alone logs in.
    QVariantMap userDictionary() const;

private:
    friend class DXUserManager;

    const QString m_id;
    const UserType m_type;
    Guarded<QString> m_name;
    Guarded<QString> m_password;
    Guarded<QMap<QString, QString>> m_libraries;
};

} // namespace client
