#pragma once

#include "platform/Result.h"

namespace agents {

/// Replaces the backup with a fresh copy of a database's folder. A server that runs on the folder holds back its
/// writes meanwhile. When anything fails, the old backup stays.
Result<> backupDatabaseAtPath(const QString& databaseFolder, const QString& backup);

} // namespace agents
