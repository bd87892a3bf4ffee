/*
 * Reads an account from its property-list entry and gives back a much smaller one: the password
 * digest, the libraries and the type come in but don't go out again.
 */
#include "CorvixWAS/access/DXUser.h"

#include "platform/Values.h"
#include "service-links/request/Vocabulary.h"

namespace server {

std::optional<DXUser> DXUser::fromDictionary(const QVariantMap& entry)
{
    // The libraries are stored as a map keyed by database name. Only the keys count; the values
    // are not looked at.
    const QStringList libraries = entry.value(kDXCorvixUserLibraries).toMap().keys();
    DXUser user{.userID = entry.value(kDXCorvixUserID).toString(),
                .name = entry.value(kDXCorvixUserName).toString(),
                .password = entry.value(kDXCorvixUserPassword).toString(),
                .libraries = {libraries.begin(), libraries.end()},
                .type = values::toInteger(entry.value(kDXCorvixUserType))};
    if (user.userID.isEmpty())
        return std::nullopt;
    return user;
}

QVariantMap DXUser::dictionary() const
{
    return {{kDXCorvixUserID, userID}};
}

bool DXUser::isLocalAccount() const
{
    return userID == kDXLocalUserID;
}

} // namespace server
