/*
 * Builds the live folder service and connects it to libraries, the sidebar and the browser.
 * Library notifications start and end scans, sidebar and browser hooks ask for single scans or
 * removals, and a finished scan can refresh the page on screen. The service is the owner named for
 * those observers and hooks. Changes to the SQLite store of scanned files go through one helper
 * that works in the background.
 */
#include "app/DXAppDelegate.h"
#include "app/Feature.h"
#include "app/Sidebar/model/SidebarHooks.h"
#include "app/Utils/AppProfile.h"
#include "app/Utils/Commands.h"
#include "app/Utils/DXAppData.h"
#include "app/Utils/Notifications.h"
#include "app/browser/search/ContentActions.h"
#include "app/browser/search/DXSearchCache.h"
#include "app/live-folders/DXLiveFolderRemoveWindow.h"
#include "app/live-folders/DXLiveFolderService.h"
#include "app/live-folders/NewLiveFolder.h"
#include "app/live-folders/info/DXLiveFolderInfoPopup.h"
#include "catalog-client/core/DXLibrary.h"
#include "platform/Log.h"

using namespace livefolders;
using client::LibraryPtr;
using client::LiveFolderPtr;

namespace {

// Runs one change on the shared store away from the calling thread. The caller gets no result: a
// failure is only logged, and the store is closed after success and failure alike. Since the
// change runs later, it must capture its data by value.
void changeStore(std::function<Result<>(DXLiveFolderSqlite&)> change)
{
    dispatch::background([change = std::move(change)] {
        DXLiveFolderSqlite& store = DXLiveFolderSqlite::sharedInstance();
        if (const Result<> changed = change(store); !changed)
            logLine("Can't delete file info in SQLite. - %@", changed.error());
        store.closeDB();
    });
}

void followLibraries(DXAppDelegate& app, DXLiveFolderService* service)
{
    // Used both at service start, for the libraries already there, and for those added later, so
    // neither group is missed.
    const auto scanAll = [service](const QList<LibraryPtr>& libraries) {
        for (const LibraryPtr& library : libraries)
            service->scanLiveFolders(library);
    };
    // The service is started before it is given any folders to scan.
    const auto start = [=] {
        service->startService();
        scanAll(DXAppData::sharedData().libraries());
    };
    app.addService(ServicePlace::LiveFolders, start, [=] { service->stopService(); });
    NOTI_LIBRARY_ADDED.observe(service, scanAll);
    NOTI_LIBRARY_CONNECTED.observe(service, std::bind_front(&DXLiveFolderService::scanLiveFolders, service));
    // The counterpart of the scans above: a library that goes away has its live folders taken out
    // of the service again.
    NOTI_LIBRARY_REMOVED.observe(service, std::bind_front(&DXLiveFolderService::unscanLiveFolders, service));
    NOTI_LIVEFOLDER_ADDED.observe(service, std::bind_front(&DXLiveFolderService::scanLiveFolder, service));
}

void serveSidebar(DXLiveFolderService* service)
{
    sidebar::scanLiveFolder.provide(service, std::bind_front(&DXLiveFolderService::scanLiveFolder, service));
    sidebar::unscanLiveFolder.provide(service, std::bind_front(&DXLiveFolderService::unscanLiveFolder, service));
    sidebar::liveFolderStatusChanged.provide(service,
                                             std::bind_front(&DXLiveFolderService::liveFolderStatusChanged, service));
    sidebar::showLiveFolderInfo.provide(service, DXLiveFolderInfoPopup::popOverWithRelativeView);
    // The sheet is shown first, and its removal begins through `afterRunningScan`, so that a scan
    // and the removal don't work on the folder at the same time. The sheet is passed along as the
    // context for that callback. `finished` gets true only when the sheet ends as Accepted.
    sidebar::emptyLiveFolder.provide(service, [service](const LiveFolderPtr& folder, bool wantKeepLinkedAsset,
                                                        std::function<void(bool)> finished) {
        auto* sheet = new DXLiveFolderRemoveWindow(folder, wantKeepLinkedAsset);
        sheet->begin(appWindow(), [finished = std::move(finished)](int code) { finished(code == Sheet::Accepted); });
        service->afterRunningScan(sheet, [sheet] { sheet->startRemove(); });
    });
    sidebar::forgetLiveFolderFiles.provide(service, [](const LiveFolderPtr& folder) {
        // A folder that no longer has a library has no package path to look under, so nothing is
        // deleted.
        if (const LibraryPtr library = folder->library()) {
            // Both paths are read here, before the work moves to the background, so the job holds
            // plain strings and needs neither the folder nor its library.
            const StorePlace place{library->packageFolder(), folder->rootLiveFolder()->path()};
            changeStore([place, path = folder->path()](DXLiveFolderSqlite& store) {
                return store.removeSubAllFilesWithPath(place, path);
            });
        }
    });
}

void serveBrowser(DXLiveFolderService* service)
{
    // What a scan found appears in the folder that is on screen, unless the user is working on a selection there.
    NOTI_LIVEFOLDER_UPDATE_STATUS.observe(service, [](const LiveFolderPtr& folder) {
        DXSearchCache& search = DXSearchCache::sharedCache();
        // The null test matters: without it, a null folder would equal a null subject and refresh
        // a page that shows no live folder. The status test keeps updates sent in the middle of a
        // scan from refreshing the page.
        if (folder && folder == search.subject<LiveFolderPtr>() && folder->scanStatus() == client::ScanStatus::Normal &&
            content::selectedItems().isEmpty())
            search.refresh();
    });
    // A lambda rather than `bind_front`, because the method is called with one argument here and
    // with four below, and a bound member pointer can't choose between such forms.
    content::manualScanWithLiveFolder.provide(
        service, [service](const LiveFolderPtr& folder) { service->manualScanWithLiveFolder(folder); });
    content::manualScanFile.provide(
        service, [service](const LiveFolderPtr& folder, const QString& fileName, std::function<void(QString)> done) {
            // The service is also passed as the context for `done`, which receives a string once
            // the file has been dealt with.
            service->manualScanWithLiveFolder(folder, fileName, service, std::move(done));
        });
    content::removeFileWithAssetIDs.provide(service, [](const QStringList& assetIDs, const QString& package) {
        // Copies the IDs and the package path, as the references are gone by the time the
        // background job runs.
        changeStore([=](DXLiveFolderSqlite& store) { return store.removeFileWithAssetIDs(assetIDs, package); });
    });
}

} // namespace

static const Feature feature(Feature::Order::Workflows, [](DXAppDelegate& app) {
    auto* service = new DXLiveFolderService(&app);
    followLibraries(app, service);
    serveSidebar(service);
    serveBrowser(service);
    // New live folders need a library that is both connected and local.
    commands::bind(
        CommandId::NewLiveFolder, service, [service] { newLiveFolderAction(service); },
        [] { return DXAppData::sharedData().isConnected() && DXAppData::sharedData().isLocalLibrary(); });
});
