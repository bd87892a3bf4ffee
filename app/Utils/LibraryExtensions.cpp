/*
 * Answers questions about a library without changing it: its icon and description, the folder that
 * leads to its package, what a sharing switch entails, and how a path lies to its live folders.
 * For a path, `overlappedLiveFolder` comes first and `checkOverlapWithLiveFolder` then tells which
 * way the overlap goes.
 */
#include "app/Utils/LibraryExtensions.h"

#include "app/Utils/DXAppData.h"
#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/core/DXLiveFolder.h"
#include "catalog-client/core/DXProject.h"
#include "platform/Paths.h"
#include "platform/Texts.h"

using namespace client;

QString libraryIconName(const DXLibrary& library)
{
    return library.isLocal() ? "collection-play" : "hdd-network";
}

QString projectIconName(const DXProject& node)
{
    return node.isGroup() ? "folder2" : "briefcase";
}

QString descriptionString(const DXLibrary& library)
{
    if (const QString description = library.desc(); !description.isEmpty())
        return description;
    return library.isLocal() ? LocalizedString("library.desc.local")
                             : LocalizedString("library.desc.shared.address", library.connection().address);
}

QString localPackagePath(const DXLibrary& library)
{
    return library.isLocal() ? library.packageFolder() : library.mountPath();
}

bool isMountedLibrary(const DXLibrary& library)
{
    return isLibraryPackage(localPackagePath(library), library.dbName());
}

LibraryChanges sharingChanges(SharingFlag flag, bool on)
{
    // Relies on the order Shared, Editable, Creatable. Switching on takes along the flags before
    // it, switching off those after it, and the rest stay unset. Editable on also sets shared;
    // Editable off also clears creatable and leaves shared alone.
    const auto follows = [=](SharingFlag other) {
        return (on ? other <= flag : other >= flag) ? std::optional(on) : std::nullopt;
    };
    return {.shared = follows(SharingFlag::Shared),
            .creatable = follows(SharingFlag::Creatable),
            .editable = follows(SharingFlag::Editable)};
}

bool isOverlapFolder(const QString& first, const QString& second)
{
    // The first test covers equal paths, so the second needs only the strict one.
    return paths::isAtOrBelow(first, second) || paths::isBelow(second, first);
}

LiveFolderPtr overlappedLiveFolder(const DXLibrary& library, const QString& path)
{
    for (const LiveFolderPtr& folder : library.liveFolders()) {
        if (isOverlapFolder(folder->path(), path))
            return folder;
    }
    return nullptr;
}

Overlap checkOverlapWithLiveFolder(const DXLiveFolder& liveFolder, const QString& path)
{
    if (paths::isBelow(liveFolder.path(), path))
        return Overlap::Parent;
    // Same is also what two unrelated paths give, so the caller must know that they overlap.
    return paths::isBelow(path, liveFolder.path()) ? Overlap::Inside : Overlap::Same;
}
