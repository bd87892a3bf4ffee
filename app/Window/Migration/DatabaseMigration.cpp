/*
 * Copies local databases from their library packages into the common database folder. `isNeeded`
 * and `run` share the test `isOnlyInPackage`, so a database that already has its copy is left
 * alone. `run` clears what broken-off copies left, then takes the libraries in turn. A failure
 * with one is logged and doesn't stop the others.
 */
#include "app/Window/Migration/DatabaseMigration.h"

#include "catalog-client/core/DXCorvixUtil.h"
#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/core/DXLibraryManager.h"
#include "platform/FileCopy.h"
#include "platform/Log.h"
#include "platform/PathComponent.h"
#include "platform/Paths.h"

using namespace client;

namespace migration {
namespace {

const QString kStagingSuffix = QStringLiteral("_restore");

QList<LibraryPtr> localLibraries()
{
    return DXLibraryManager::sharedManager().loadLibrariesFromPlistFile(DXCorvixUtil::localLibraryPlist());
}

QString source(const DXLibrary& library)
{
    return paths::join(DXCorvixUtil::dbFolderWithPackageFolder(library.packageFolder()), library.dbName());
}

QString destination(const DXLibrary& library)
{
    return paths::join(DXCorvixUtil::mongoDBFolder(), library.dbName());
}

bool isOnlyInPackage(const LibraryPtr& library)
{
    // The name is tested before it becomes part of a path. A library whose source is missing
    // doesn't count either, as there would be nothing to copy.
    return PathComponent::from(library->dbName()) && !files::exists(destination(*library)) &&
           files::exists(source(*library));
}

void removeLeftovers(const QString& folder)
{
    // A folder that can't be listed counts as empty.
    for (const QString& name : files::list(folder).valueOr({})) {
        if (!name.contains(kStagingSuffix))
            continue;
        const QString path = paths::join(folder, name);
        if (const auto removed = files::remove(path); !removed)
            logLine("Can't remove database : %@, error:%@", path, removed.error());
    }
}

void migrate(DXLibrary& library)
{
    const QString target = destination(library);
    // The staging name carries the suffix that `removeLeftovers` looks for, so a partial copy
    // under it is cleared by the next run.
    if (const auto copied = files::copy(source(library), target, {.stagingPath = target + kStagingSuffix}); !copied)
        return logLine("DB Migration Copy Error : %@", copied.error());

    const QString lockFile = paths::join(target, "mongod.lock");
    if (!files::exists(lockFile))
        return;
    // The version is written only after the lock file has gone. If removing it fails, the library
    // keeps its old version number.
    if (const auto removed = files::remove(lockFile); !removed)
        return logLine("DB Migration Can't remove mongodb lock file : %@, error:%@", lockFile, removed.error());
    library.setVersionNumber(DXLibrary::kCurrentVersion);
    if (const auto written = library.writeToFile(); !written)
        logLine("DB Migration can't mark the version of %@: %@", library.name(), written.error());
}

} // namespace

bool isNeeded()
{
    return std::ranges::any_of(localLibraries(), isOnlyInPackage);
}

void run(const std::function<void(double)>& progress)
{
    if (!DXCorvixUtil::createFolder(DXCorvixUtil::mongoDBFolder()))
        return;
    // Done before any copying, so that the staging paths are free.
    removeLeftovers(DXCorvixUtil::mongoDBFolder());

    const QList<LibraryPtr> libraries = localLibraries();
    double done = 0;
    for (const LibraryPtr& library : libraries) {
        if (isOnlyInPackage(library))
            migrate(*library);
        // Libraries that are skipped or fail count as well, so the bar gets to the end. With four
        // libraries it goes 0.25, 0.5, 0.75, 1.
        progress(++done / static_cast<double>(libraries.size()));
    }
}

} // namespace migration
