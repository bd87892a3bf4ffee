/*
 * Keeps a folder path for each project in a settings file, grouped by the library's database name.
 * Adding and removing both go through record, where an empty path means removal.
 */
#include "app/Utils/DXStoreToManager.h"

#include "catalog-client/core/DXCorvixUtil.h"
#include "catalog-client/core/DXProject.h"
#include "platform/Paths.h"
#include "platform/Settings.h"

namespace DXStoreToManager {
namespace {

/// From a library's database name to its projects' folders, by project ID.
Settings& table()
{
    static Settings settings(paths::join(client::DXCorvixUtil::preferenceFolder(), "storeto.plist"));
    return settings;
}

Result<> record(const client::ProjectPtr& project, const QString& path)
{
    // A null project is ignored and reported as success. An unchanged path, or the removal of a
    // project that has none, writes nothing.
    if (!project || pathForProject(project) == path)
        return {};
    static std::mutex changing;
    // The library's whole map is read, changed and written back, so two threads doing this at once
    // would lose one of the changes.
    const std::scoped_lock lock(changing);
    QVariantMap folders = table().value(project->dbName()).toMap();
    if (path.isEmpty())
        folders.remove(project->id());
    else
        folders.insert(project->id(), path);
    return table().setValue(project->dbName(), folders);
}

} // namespace

QString pathForProject(const client::ProjectPtr& project)
{
    return project ? table().value(project->dbName()).toMap().value(project->id()).toString() : QString();
}

Result<> addProject(const client::ProjectPtr& project, const QString& storeToPath)
{
    return record(project, storeToPath);
}

Result<> removeProject(const client::ProjectPtr& project)
{
    return record(project, {});
}

} // namespace DXStoreToManager
