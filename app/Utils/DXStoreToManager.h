#pragma once

#include "catalog-client/core/Models.h"
#include "platform/Result.h"

/// Remembers, in "storeto.plist", the folder to which each project's imports are copied. Any thread.
namespace DXStoreToManager {

/// Empty when none is recorded.
QString pathForProject(const client::ProjectPtr& project);

Result<> addProject(const client::ProjectPtr& project, const QString& storeToPath);
Result<> removeProject(const client::ProjectPtr& project);

} // namespace DXStoreToManager
