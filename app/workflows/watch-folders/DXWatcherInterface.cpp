/*
 * Links the application with the watcher agent in both directions. Outward, it sends start, stop
 * and the check interval, and after each change it renews what a restarted agent is to be told.
 * Inward, a table of handlers answers the agent's requests. For a file to be imported, the agent
 * first asks for a library's asset folder, then moves the file and asks for it to be cataloged.
 * Both steps use the same remembered asset folder per library, which has no lock and relies on
 * requests coming one at a time.
 */
#include "app/workflows/watch-folders/DXWatcherInterface.h"

#include "app/Utils/DXDRMChecker.h"
#include "app/Utils/Notifications.h"
#include "app/Utils/Preferences.h"
#include "app/workflows/LocalLibraryChoice.h"
#include "app/workflows/watch-folders/DXWatchFolderManager.h"
#include "catalog-client/core/DXAsset.h"
#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/core/DXLibraryManager.h"
#include "catalog-client/import/ProjectImport.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "service-links/request/Vocabulary.h"

using namespace client;
namespace agent = DXWatcherServiceProtocol;

namespace {

const QString kErrorDomain = QStringLiteral("DXWatcherFromInterface");
// Only `pathWithLibraryID` answers with these codes; `importWithPath` puts its failures into the
// outcome's text.
enum ErrorCode { LibraryNotFound = 1, NoAssetFolder = 2 };

// Counted in entries directly in the master folder: with 99 it still takes files, with 100 a new
// one is made.
constexpr qsizetype kFilesPerAssetFolder = 100;

ipc::Endpoint answers()
{
    // Both bound handlers share this one object, so they see the same asset folders, and it lives
    // as long as the endpoint holds either of them. The static handlers need no object.
    const auto application = std::make_shared<DXWatcherFromInterface>();
    ipc::Endpoint endpoint;
    endpoint.exports.on(DXWatcherFromProtocol::watchFolders, DXWatcherFromInterface::watchFolders);
    endpoint.exports.on(DXWatcherFromProtocol::isDRMContent, DXDRMChecker::isDRMContent);
    endpoint.exports.on(DXWatcherFromProtocol::pathWithLibraryID,
                        std::bind_front(&DXWatcherFromInterface::pathWithLibraryID, application));
    endpoint.exports.on(DXWatcherFromProtocol::importWithPath,
                        std::bind_front(&DXWatcherFromInterface::importWithPath, application));
    endpoint.exports.on(DXWatcherFromProtocol::watchFolderTroubles, DXWatcherFromInterface::watchFolderTroubles);
    return endpoint;
}

/// A sidecar may name any library, but a network library's package path is one of another computer.
LibraryPtr localLibrary(const QString& dbName)
{
    // An unknown library and one that is not local both give null, so the agent gets the same
    // "library not found" for either.
    const LibraryPtr library = DXLibraryManager::sharedManager().libraryForDBName(dbName);
    return library && library->isLocal() ? library : nullptr;
}

} // namespace

DXWatcherInterface::DXWatcherInterface()
    : AgentInterface(kWatcherServiceName,
                     {"WatcherService connection was interrupted.", "WatcherService connection was invalidated.",
                      "WatcherService setup error:%@"},
                     answers()),
      m_checkInterval(preferences::watchFolderIntervals())
{}

void DXWatcherInterface::start()
{
    // The list is loaded before the agent starts, so that it is there when the agent asks for it.
    // A failed load is only logged, and the agent is started all the same.
    if (const Result<> loaded = DXWatchFolderManager::sharedManager().load(); !loaded)
        logLine("Can't load the watch folders : %@", loaded.error());
    // Must be set before `setCheckInterval`, which calls `rememberWork`, and that copies the flag.
    // Set later, it would leave a restarted agent idle.
    m_watches = true;
    setCheckInterval(m_checkInterval);
    send(agent::start);
}

void DXWatcherInterface::stop()
{
    m_watches = false;
    // Replaces the restart step by one that returns at once, so an agent that comes back after a
    // stop is not set to work.
    rememberWork();
    send(agent::stop);
}

void DXWatcherInterface::setCheckInterval(double seconds)
{
    m_checkInterval = seconds;
    rememberWork();
    send(agent::setCheckInterval, seconds);
}

void DXWatcherInterface::rememberWork()
{
    // The flag and the interval are captured as copies, so every change to either member needs
    // another call of this method. The connection is held by reference and has to outlive the
    // step. The interval goes out before the start, as in `start`.
    setRestart([&link = connection(), watches = m_watches, seconds = m_checkInterval] {
        if (!watches)
            return;
        link.send(agent::setCheckInterval, seconds);
        link.send(agent::start);
    });
}

QVariantList DXWatcherFromInterface::watchFolders()
{
    QVariantList dictionaries;
    for (const DXWatchFolder& folder : DXWatchFolderManager::sharedManager().watchFolders())
        dictionaries << folder.watchFolderDictionary();
    return dictionaries;
}

void DXWatcherFromInterface::watchFolderTroubles(const QVariantMap& troubles)
{
    QHash<QString, WatchFolderTrouble> found;
    // A field that is missing or of another kind becomes an empty string or 0. An empty map clears
    // the troubles of all folders.
    for (const auto& [watched, trouble] : troubles.asKeyValueRange()) {
        const QVariantMap fields = trouble.toMap();
        found.insert(watched, {fields.value("folder").toString(), fields.value("code").toInt()});
    }
    DXWatchFolderManager::sharedManager().setTroubles(found);
}

Result<QString> DXWatcherFromInterface::pathWithLibraryID(const QString& dbName)
{
    const LibraryPtr library = localLibrary(dbName);
    if (!library)
        return Error{kErrorDomain, LibraryNotFound, "library not found"};
    // No file path is passed, since the agent has yet to move the file.
    const Result<DXAssetFolder> folder = assetFolderWithLibrary(*library);
    if (!folder)
        return Error{kErrorDomain, NoAssetFolder, "asset folder error"};
    return folder->masterFolder;
}

DXWatcherFromProtocol::ImportOutcome
DXWatcherFromInterface::importWithPath(const QString& path, const QString& dbName, const QString& projectID,
                                       const QString& groupID, QVariantMap metaData, int importType,
                                       const QString& targetDir, bool shouldIndexing)
{
    const LibraryPtr library = localLibrary(dbName);
    if (!library)
        return {false, path, "library not found"};
    loadProjectsIfNeeded(*library); // It need not have been open since the start.
    // A group takes precedence over its project, and both are looked up in the same way. With a
    // `groupID` that is not found, the import fails and does not fall back to the project.
    const ProjectPtr target = library->projectWithID(groupID.isEmpty() ? projectID : groupID);
    if (!target)
        return {false, path, groupID.isEmpty() ? "project not found" : "group not found"};
    const Result<DXAssetFolder> folder = assetFolderWithLibrary(*library, path);
    if (!folder)
        return {false, path, "asset folder not found"};

    // Replaces any "importer" value that came with the request.
    metaData.insert("importer", "Watch Folder");
    const Result<AssetPtr> asset = ProjectImport(target).importAssetWithSourcePath(
        path, *folder, metaData, {static_cast<ImportType>(importType), shouldIndexing, targetDir});
    // Posted only after a successful import, with the group as its target if one was given.
    if (asset)
        NOTI_WATCH_FOLDER_ITEM_IMPORTED.post(target);
    if (asset && (*asset)->metaValue(kDXAssetMediaUnreadable).toBool())
        logLine("The media of %@ can't be read. It was imported all the same.", path);
    return {asset.ok(), path, asset ? QString() : asset.error().description};
}

Result<DXAssetFolder> DXWatcherFromInterface::assetFolderWithLibrary(const DXLibrary& library, const QString& path)
{
    const DXAssetFolder current = m_assetFolders.value(library.dbName());
    // A file already in the current folder keeps it, even if its own arrival filled it. With 99
    // entries the agent is given this folder, the moved file makes 100, and the import must still
    // use the folder where the file now lies.
    if (files::isFolder(current.masterFolder) &&
        (paths::isBelow(path, current.masterFolder) ||
         files::list(current.masterFolder).valueOr({}).size() < kFilesPerAssetFolder))
        return current;

    // If this fails, the remembered folder is left as it is and the next request tries again.
    const Result<DXAssetFolder> made = library.createAssetFolder();
    if (made)
        m_assetFolders.insert(library.dbName(), *made);
    return made;
}
