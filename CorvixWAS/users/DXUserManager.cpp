/*
 * Holds the accounts read from the user file, together with a local account whose password is made
 * anew in each process.
 */
#include "CorvixWAS/users/DXUserManager.h"

#include "platform/Identifiers.h"
#include "platform/Log.h"
#include "platform/PropertyList.h"

namespace server {

DXUserManager& DXUserManager::sharedInstance()
{
    static DXUserManager manager;
    return manager;
}

DXUserManager::DXUserManager() : m_localPassword(newUUID()) {}

bool DXUserManager::load()
{
    // Makes loads take turns, so an older reading can't replace a newer one.
    const std::scoped_lock lock(m_loading);
    const QString path = UserTable::pathOfUserFile();
    const auto file = plist::readMap(path);
    if (!file)
        logLine("Not found a user information file.(%@)", path);

    UserTable table(localDigest());
    const bool wellFormed = table.addUsers(file.valueOr({}));
    // Set even when the file is malformed; only the result tells.
    m_table.set(std::move(table));
    return wellFormed;
}

QString DXUserManager::localDigest() const
{
    return MD5String(m_localPassword);
}

} // namespace server
