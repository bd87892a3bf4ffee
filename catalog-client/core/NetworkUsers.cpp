#include "catalog-client/core/NetworkUsers.h"

#include "catalog-client/core/ClientProfile.h"
#include "catalog-client/core/DXCorvixUtil.h"
#include "catalog-client/core/DXUser.h"
#include "platform/Log.h"
#include "platform/PropertyList.h"
#include "platform/credentials/CredentialStore.h"

#include <mutex>

namespace client {
namespace {

const QString kApplicationService = QStringLiteral("com.ondrix.corvix.network");
const QString kGuestService = QStringLiteral("com.ondrix.corvix.network.guest");
const QString kUserIDKey = QStringLiteral("userid");

std::mutex fileMutex;

/// A guest has its own passwords, so that forgetting a library there leaves the application's alone.
QString ownService()
{
    return ClientProfile::current().isGuest() ? kGuestService : kApplicationService;
}

QString account(const QString& dbName, const QString& userID)
{
    return dbName + '/' + userID;
}

UserPtr readUser(const QString& file, const QString& service, const QString& dbName)
{
    const QVariantMap entry = plist::readMap(file).valueOr({}).value(dbName).toMap();
    const QString id = entry.value(kUserIDKey).toString();
    if (id.isEmpty())
        return nullptr;
    const auto stored = credentials::find(service, account(dbName, id));
    if (!stored)
        logLine("Can't read the password for %@: %@", dbName, stored.error());
    const QString password = stored && *stored ? **stored : entry.value("userpassword").toString();
    return password.isEmpty() ? nullptr : DXUser::userWithID(id, id, UserType::Standard, password);
}

/// Names another user for the library, or with an empty ID none, and drops the password of the one replaced.
Result<> replaceEntry(const QString& dbName, const QString& userID)
{
    const std::scoped_lock lock(fileMutex);
    auto entries = plist::readMapOrSetAside(DXCorvixUtil::networkUserPlist());
    RETURN_IF_FAILED(entries);
    const QString previousID = entries->take(dbName).toMap().value(kUserIDKey).toString();
    if (!userID.isEmpty())
        entries->insert(dbName, QVariantMap{{kUserIDKey, userID}});
    RETURN_IF_FAILED(DXCorvixUtil::createFolder(DXCorvixUtil::preferenceFolder()));
    RETURN_IF_FAILED(plist::write(DXCorvixUtil::networkUserPlist(), *entries));
    if (previousID.isEmpty() || previousID == userID)
        return {};
    return credentials::remove(ownService(), account(dbName, previousID));
}

} // namespace

UserPtr networkUserWithDBName(const QString& dbName)
{
    return readUser(DXCorvixUtil::networkUserPlist(), ownService(), dbName);
}

UserPtr networkUseFromTrovaneProWithDBName(const QString& dbName)
{
    return readUser(DXCorvixUtil::networkUserPlistFromTrovanePro(), kApplicationService, dbName);
}

Result<> saveNetworkUserFile(const DXUser& user, const QString& dbName)
{
    RETURN_IF_FAILED(credentials::store(ownService(), account(dbName, user.id()), user.password()));
    return replaceEntry(dbName, user.id());
}

Result<> deleteNetworkUserWithDBName(const QString& dbName)
{
    return replaceEntry(dbName, {});
}

} // namespace client
