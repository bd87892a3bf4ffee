/*
 * Works out where a new library's package goes, whether it can be made there, and which folders
 * were used last. The checks go from the name to the disk, and the first that fails gives the
 * message.
 */
#include "app/Window/NewLibrary/LibraryLocation.h"

#include "app/Utils/Preferences.h"
#include "platform/Files.h"
#include "platform/PathComponent.h"
#include "platform/Paths.h"
#include "platform/Texts.h"
#include "platform/Volumes.h"

namespace {

constexpr int kRecentLocations = 5;

QString packageName(const QString& name)
{
    return name + ".trovane";
}

} // namespace

QString libraryPackagePath(const QString& folder, const QString& name)
{
    return paths::join(folder, packageName(name));
}

QString problemWithNewLibrary(const QString& folder, const QString& name)
{
    // The name is tested with its suffix, as that whole must be valid as one path component.
    if (!PathComponent::from(packageName(name)))
        return LocalizedString("library.message.cant.create.library");
    if (files::isFolder(libraryPackagePath(folder, name)))
        return LocalizedString("library.message.exist.library");
    if (!QFileInfo(folder).isWritable())
        return LocalizedString("library.message.library.folder.no.permission", paths::fileName(folder));
    // Unknown free space doesn't stop the user; exactly 209,715,200 bytes is still refused.
    if (const auto space = volumes::freeSpace(folder); space && *space <= kLibraryFreeSpaceNeeded)
        return LocalizedString("import.cant.make.library.not.enough.freespace");
    return {};
}

void rememberLibraryLocation(const QString& folder)
{
    QStringList recent = preferences::recentLibraryPaths();
    // Removing first avoids duplicates: with A, B, C stored, remembering C gives C, A, B.
    recent.removeAll(folder);
    recent.prepend(folder);
    preferences::recentLibraryPaths.set(recent.mid(0, kRecentLocations));
}
