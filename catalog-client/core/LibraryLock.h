#pragma once

#include "catalog-client/core/Models.h"
#include "platform/Result.h"

/// A package may lie on a volume that several computers reach. A file ".sysUUID_<computer>.lock" in it says who uses
/// it. Such files are honoured and removed here, but never written.
namespace client {

/// Whether this computer may use a local library. Fails with 10020 when another one's lock file is there.
Result<> createLibaryLockFile(const DXLibrary& library);

/// Removes this computer's lock file, if there is one.
Result<> removeLibraryLockFile(const DXLibrary& library);
/// Removes the lock files of every computer.
Result<> removeLibraryLockFileAll(const DXLibrary& library);

/// Whether the folder is a library package that holds a lock file of any computer, this one included.
bool alreadyUsingLibraryWithPackageFolder(const QString& packageFolder);

} // namespace client
