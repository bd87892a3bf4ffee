/*
 * Tells from marker names in a library's package folder whether the library is in use, and removes
 * those names. A lock's name carries the platform UUID of a computer, so each computer can tell
 * its own lock from another's. The state lies in the folder alone; nothing is remembered between
 * calls.
 */
#include "catalog-client/core/LibraryLock.h"

#include "catalog-client/core/DXCorvixUtil.h"
#include "catalog-client/core/DXLibrary.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Machine.h"
#include "platform/Paths.h"

namespace client {
namespace {

const QString kMarker = QStringLiteral(".sysUUID_");
const QString kSuffix = QStringLiteral(".lock");

QString ownLockName()
{
    // With the UUID "U1" this gives ".sysUUID_U1.lock".
    return kMarker + machine::platformUUID() + kSuffix;
}

/// The names in the package that carry the marker, with or without the suffix.
Result<QStringList> markedNames(const QString& packageFolder)
{
    const auto names = files::list(packageFolder);
    RETURN_IF_FAILED(names);
    return names->filter(kMarker);
}

} // namespace

Result<> createLibaryLockFile(const DXLibrary& library)
{
    if (library.isNetwork()) {
        logLine("library is shared library: %@", library.name());
        return invalidParameterError();
    }
    for (const QString& name : markedNames(library.packageFolder()).valueOr({})) {
        // On computer "U1", the name ".sysUUID_U2.lock" refuses the library; its own lock and a
        // marked name without the suffix don't.
        if (name.endsWith(kSuffix) && !name.endsWith(ownLockName())) {
            logLine("Can't create lock file or library already using : %@", library.name());
            return clientError(ClientError::LibraryLocked, "library.error.locked.failed");
        }
    }
    return {};
}

Result<> removeLibraryLockFile(const DXLibrary& library)
{
    return files::remove(paths::join(library.packageFolder(), ownLockName()));
}

Result<> removeLibraryLockFileAll(const DXLibrary& library)
{
    const auto names = markedNames(library.packageFolder());
    RETURN_IF_FAILED(names);
    // Stops at the first name that can't be removed, leaving those after it.
    for (const QString& name : *names)
        RETURN_IF_FAILED(files::remove(paths::join(library.packageFolder(), name)));
    return {};
}

bool alreadyUsingLibraryWithPackageFolder(const QString& packageFolder)
{
    const QString description = DXCorvixUtil::libraryPlistWithPackageFolder(packageFolder);
    if (!files::exists(description)) {
        logLine("alreadyUsing library plist is not exist : %@", description);
        return false;
    }
    // This computer's own lock counts too, as does a marked name without the suffix.
    return !markedNames(packageFolder).valueOr({}).isEmpty();
}

} // namespace client
