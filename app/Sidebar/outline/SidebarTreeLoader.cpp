/*
 * Reacts to change notifications by loading the matching tree of the current library again, and to
 * mounted or unmounted volumes by checking live folders. The three tree loads share reload(),
 * which uses one flag per tree to keep a second load from starting, and updates the sidebar after
 * a success. Volume events cover the local libraries, not just the current one, and change a
 * folder's status without loading a tree.
 */
#include "app/Sidebar/outline/SidebarTreeLoader.h"

#include "app/Sidebar/model/SidebarHooks.h"
#include "app/Utils/DXAppData.h"
#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/core/DXLiveFolder.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/VolumeWatcher.h"

using namespace client;

namespace {

/// The top-level live folders of all local libraries that are offline, or that are not.
QList<LiveFolderPtr> localLiveFolders(bool offline)
{
    QList<LiveFolderPtr> folders;
    for (const LibraryPtr& library : DXAppData::sharedData().libraries()) {
        if (library->isLocal())
            folders << library->liveFolders();
    }
    folders.removeIf(
        [offline](const auto& folder) { return (folder->scanStatus() == ScanStatus::FolderOffline) != offline; });
    return folders;
}

/// Then the trees in memory are never behind the server's.
bool writesTreesItself()
{
    const LibraryPtr library = DXAppData::sharedData().currentLibrary();
    return library && library->isLocal() && !library->fromTrovanePro();
}

void takeOffline(const LiveFolderPtr& folder)
{
    // The path was checked asynchronously, so an earlier check may have marked the folder by now.
    // Returning here keeps the notification from being posted twice.
    if (folder->scanStatus() == ScanStatus::FolderOffline)
        return;
    folder->setScanStatus(ScanStatus::FolderOffline);
    // Offline is recorded on the top-level folder alone; whatever scan status the subfolders had
    // is replaced by Ready.
    for (const LiveFolderPtr& subFolder : folder->descendants())
        subFolder->setScanStatus(ScanStatus::Ready);
    NOTI_LIVEFOLDER_UPDATE_STATUS.post(folder);
}

} // namespace

SidebarTreeLoader::SidebarTreeLoader(QObject* parent) : QObject(parent)
{
    NOTI_PROJECT_CHANGED.observe(this, [this] { projectUpdateAction(); });
    NOTI_LIVEFOLDER_CHANGED.observe(this, [this] { reloadLiveFolders(); });
    NOTI_FCPXLIBRARY_CHANGED.observe(this, [this] { reloadFCPXLibraries(); });

    auto* volumes = new VolumeWatcher(this);
    // Just the folders marked offline are reported, as a new volume may have brought their paths
    // back.
    volumes->mounted.observe(this, [](const Volume& volume) {
        logLine("deviceMountedNotification : %@", volume.mountPoint);
        for (const LiveFolderPtr& folder : localLiveFolders(true))
            sidebar::liveFolderStatusChanged(folder);
    });
    volumes->unmounted.observe(this, [this](const Volume& volume) {
        logLine("deviceDidUnMountNotification : %@", volume.mountPoint);
        checkLiveFolders();
    });
}

void SidebarTreeLoader::checkLiveFolders()
{
    for (const LiveFolderPtr& folder : localLiveFolders(false)) {
        // The path is looked up in the first function and the status changed in the second, which
        // gets the result.
        dispatch::run(
            this, [folder] { return files::exists(folder->path()); },
            [folder](bool exists) {
                if (!exists)
                    takeOffline(folder);
            });
    }
}

void SidebarTreeLoader::reload(bool& isLoading, Load load, const QString& failureLine, std::function<void()> loaded)
{
    // A change that this load misses is noticed again by the next search.
    const LibraryPtr library = DXAppData::sharedData().currentLibrary();
    // The exchange tests and sets the flag in one step. It comes second in the condition, so that
    // without a library the flag isn't left set with no load to clear it.
    if (!library || std::exchange(isLoading, true))
        return;
    dispatch::run(
        this, [library, load] { return load(*library); },
        [&isLoading, library, failureLine, loaded](const Result<>& outcome) {
            // Cleared before the outcome is looked at, so that a failed load doesn't block later
            // ones.
            isLoading = false;
            if (!outcome)
                return writeLogLine(failureLine);
            sidebar::sidebarUpdate();
            // Another library may have been opened during the load. The sidebar is still updated,
            // but the callback would speak for the wrong library.
            if (loaded && library == DXAppData::sharedData().currentLibrary())
                loaded();
        });
}

void SidebarTreeLoader::projectUpdateAction()
{
    const LibraryPtr library = DXAppData::sharedData().currentLibrary();
    if (!library)
        return;
    const auto load = [](DXLibrary& current) -> Result<> {
        RETURN_IF_FAILED(current.projectTree().loadProjects());
        return {};
    };
    // The hash is taken here, before the load starts, and compared once it is done. A reload that
    // brings the same projects updates the sidebar but doesn't emit projectsChanged().
    reload(m_isLoadingProjects, load, "Can't project update.", [this, library, before = library->projectHashValue()] {
        if (library->projectHashValue() != before)
            emit projectsChanged();
    });
}

void SidebarTreeLoader::reloadLiveFolders()
{
    const auto load = [](DXLibrary& library) -> Result<> {
        RETURN_IF_FAILED(library.liveFolderRegistry().loadLiveFolders());
        library.liveFolderRegistry().updateScanStausForLiveFolders();
        return {};
    };
    // An open local library that isn't from Trovane Pro is skipped here and for the FCPX
    // libraries, though not for projects.
    if (!writesTreesItself())
        reload(m_isLoadingLiveFolders, load, "Can't livefolder update.");
}

void SidebarTreeLoader::reloadFCPXLibraries()
{
    const auto load = [](DXLibrary& library) -> Result<> {
        RETURN_IF_FAILED(library.fcpxMirror().loadFCPXLibraries());
        return {};
    };
    if (!writesTreesItself())
        reload(m_isLoadingFCPXLibraries, load, "Can't fcpx library update.");
}
