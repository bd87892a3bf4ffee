/*
 * Builds user accounts from given details or from stored dictionaries, and turns them back into
 * dictionaries. Reading and writing use the same keys except for the password, which is read when
 * present but not written. ID and type are fixed once made, while the name, the password and the
 * granted libraries sit in Guarded members that the manager can change during use.
 */
#include "catalog-client/core/DXUser.h"

#include "catalog-client/core/DXCorvixUtil.h"

namespace client {

using namespace DXCorvixUtil;

DXUser::DXUser(QString id, QString name, UserType type, QString password)
    : m_id(std::move(id)), m_type(type), m_name(std::move(name)), m_password(std::move(password))
{}

UserPtr DXUser::userWithID(const QString& id, const QString& name, UserType type, const QString& password)
{
    return std::make_shared<DXUser>(id, name, type, password);
}

UserPtr DXUser::userWithDictionary(const QVariantMap& dictionary)
{
    const QString id = stringValueFromObject(dictionary.value("id"));
    if (id.isEmpty())
        return nullptr;
    // The type is cast without a range check: a stored 7 stays 7 and is written back as 7.
    const UserPtr user = userWithID(id, stringValueFromObject(dictionary.value("name")),
                                    static_cast<UserType>(integerValueFromObject(dictionary.value("type"))),
                                    stringValueFromObject(dictionary.value("password")));
    QMap<QString, QString> libraries;
    const QVariantMap stored = dictionary.value("libraries").toMap();
    for (const auto& [dbName, name] : stored.asKeyValueRange())
        libraries.insert(dbName, name.toString());
    user->m_libraries.set(libraries);
    return user;
}

QVariantMap DXUser::userDictionary() const
{
    QVariantMap stored;
    const QMap<QString, QString> granted = libraries();
    for (const auto& [dbName, name] : granted.asKeyValueRange())
        stored.insert(dbName, name);
    return {{"id", m_id}, {"name", name()}, {"type", static_cast<int>(m_type)}, {"libraries", stored}};
}

} // namespace client
