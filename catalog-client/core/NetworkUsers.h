#pragma once

#include "catalog-client/core/Models.h"
#include "platform/Result.h"

/// Who we are to each network library, by database name: the user ID in a file, the password's digest in the
/// credential store. All of these wait for that store.
namespace client {

/// Null when no user or no password is stored.
UserPtr networkUserWithDBName(const QString& dbName);
/// The same from the desktop application's file, for a guest program.
UserPtr networkUseFromTrovaneProWithDBName(const QString& dbName);

Result<> saveNetworkUserFile(const DXUser& user, const QString& dbName);
Result<> deleteNetworkUserWithDBName(const QString& dbName);

} // namespace client
