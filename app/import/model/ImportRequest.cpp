/*
 * Decides whether an import can begin and, if not, says why. `findObstacle` runs its checks in a
 * fixed order and returns the first finding: no files, then trouble with the storage, then a
 * project name that is taken. `checkStorage` picks the check that suits the import type, and an
 * empty `Finding` means that nothing is in the way. Besides asking the disk and the server, the
 * check for copies may save the library's location.
 */
#include "app/import/model/ImportRequest.h"

#include "app/Utils/LibraryExtensions.h"
#include "app/Utils/TextUtilities.h"
#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/import/ProjectImport.h"
#include "platform/Files.h"
#include "platform/Texts.h"
#include "platform/Volumes.h"

namespace {

using Finding = std::optional<ImportObstacle>;

Finding checkCopy(const ImportRequest& request)
{
    const bool isLocal = request.library->isLocal();
    // A newly typed location is saved first, because the checks for the mount and the free space
    // are given the library and not the request.
    if (!isLocal && request.libraryLocation != request.library->mountPath()) {
        if (const Result<> saved = request.library->update({.mountPath = request.libraryLocation}); !saved)
            return {{saved.error().description}};
    }
    if (!isLocal && !isMountedLibrary(*request.library))
        return {{LocalizedString("import.remote.enter.library.location"), true}};
    if (!hasRoomFor(fileSizeWithFileItems(request.fileItems), *request.library))
        return {{LocalizedString("import.not.enough.freespace")}};
    // This asks the scan and not the filtered files, so a RED clip that the filters leave out
    // still stops a copy.
    if (!request.scan.analysis->redFileItems().isEmpty())
        return {{LocalizedString(isLocal ? "import.local.not.supported.format.red"
                                         : "import.remote.not.supprted.format.red")}};
    return {};
}

Finding checkStoreToFolder(const ImportRequest& request)
{
    const QString& folder = request.options.targetDir;
    if (folder.isEmpty())
        return {{LocalizedString("import.leaveinplace.message.select.folder")}};
    if (!files::isFolder(folder))
        return {{LocalizedString("import.leaveinplace.message.not.exist.folder", folder)}};
    if (request.library->isLocal())
        return {};

    // The answer lists the paths that the server can't reach, so an empty list is the good case
    // and an error means that there was no answer at all.
    const auto unreachable =
        client::ProjectImport(request.destination.project).accessibilityForReferenceFilePaths({folder});
    if (!unreachable)
        return {{unreachable.error().description}};
    if (!unreachable->isEmpty())
        return {{LocalizedString("import.remote.upload.server.not.access.storetopath", folder)}};
    return {};
}

Finding checkServerAccess(const ImportRequest& request)
{
    QStringList paths;
    for (const FileItemPtr& file : request.fileItems)
        paths << file->path;
    const auto answer = client::ProjectImport(request.destination.project).accessibilityForReferenceFilePaths(paths);
    if (!answer)
        return {{answer.error().description}};

    const QSet<QString> unreachable(answer->begin(), answer->end());
    FileItemList items = request.fileItems;
    // Keeps the items that the server named, in the order of the request. The set spares a search
    // through the whole answer for each file.
    items.removeIf([&](const FileItemPtr& file) { return !unreachable.contains(file->path); });
    if (items.isEmpty())
        return {};
    // If 3 of 10 files can't be reached, those 3 are returned so that the import can go on with
    // the other 7. If all 10 can't, the items stay empty, as nothing would be left to import.
    if (items.size() == request.fileItems.size())
        return {{LocalizedString("import.remote.upload.server.not.access.files.all")}};
    return {{LocalizedString("import.remote.upload.server.not.access.files"), false, items}};
}

Finding checkStorage(const ImportRequest& request)
{
    // Copying is tested first, so a target folder in the options has no say in it. A local library
    // that leaves files in place needs no check here.
    if (request.options.importType == client::ImportType::Copy)
        return checkCopy(request);
    if (request.options.storesToFolder())
        return checkStoreToFolder(request);
    return request.library->isLocal() ? Finding() : checkServerAccess(request);
}

} // namespace

bool ImportDestination::isComplete() const
{
    return project || !isBlank(newProjectName);
}

std::optional<ImportObstacle> findObstacle(const ImportRequest& request)
{
    if (request.fileItems.isEmpty())
        return {{LocalizedString(request.library->isLocal() ? "import.no.items" : "import.no.upload.items")}};
    if (Finding finding = checkStorage(request))
        return finding;
    const ImportDestination& destination = request.destination;
    // An existing project is used as it is; the name matters only when a project is to be created.
    if (!destination.project &&
        request.library->projectTree().isExistNameInProjects(destination.newProjectName.trimmed()))
        return {{LocalizedString("sidebar.message.existproject")}};
    return {};
}

bool hasRoomFor(qint64 bytes, const client::DXLibrary& library)
{
    const Result<qint64> free = volumes::freeSpace(localPackagePath(library));
    // An exact fit passes: 100 bytes go into 100 free ones.
    return !free || bytes <= *free;
}
