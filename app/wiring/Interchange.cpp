/*
 * Connects the FCPXML code to the hooks through which the sidebar, the browser views and the app's
 * file opening reach it. One FCPXMLDrops object, created under the app, takes the drops, the
 * opened files and the import command, and is also the owner named for each hook. Files opened too
 * early are kept back until a library connects.
 */
#include "app/DXAppDelegate.h"
#include "app/Feature.h"
#include "app/Sidebar/model/SidebarHooks.h"
#include "app/Utils/AppProfile.h"
#include "app/Utils/Commands.h"
#include "app/Utils/DXAppData.h"
#include "app/Utils/DXCorvixAction.h"
#include "app/browser/views/ViewHooks.h"
#include "app/downloads/queue/DXDownloadManager.h"
#include "app/interchange/DXFCPXLibraryRemoveWindow.h"
#include "app/interchange/FCPXInfoPopup.h"
#include "app/interchange/FCPXMLDrops.h"
#include "app/interchange/export/AssetPasteboard.h"
#include "app/interchange/export/HandOff.h"

using namespace interchange;

static void serveSidebar(FCPXMLDrops* drops)
{
    sidebar::dragFCPXXMLInLiveFolder.provide(drops, std::bind_front(&FCPXMLDrops::dragFCPXXMLInLiveFolder, drops));
    sidebar::dragFCPXXMLInFCPXLibraries.provide(drops,
                                                std::bind_front(&FCPXMLDrops::dragFCPXXMLInFCPXLibraries, drops));
    sidebar::showFCPXLibraryInfo.provide(drops, FCPXInfoPopup::popOverWithRelativeView);
    sidebar::showFCPXEventInfo.provide(drops, FCPXInfoPopup::popOverWithRelativeView);
    // The sheet's exit code becomes a plain answer: `finished` gets true for Accepted and false
    // for any other way of closing.
    sidebar::emptyFCPXItem.provide(drops, [](const SidebarNode& node, bool keep, std::function<void(bool)> finished) {
        auto* sheet = new DXFCPXLibraryRemoveWindow(DXAppData::sharedData().currentLibrary(), node, keep);
        sheet->begin(appWindow(), [finished = std::move(finished)](int code) { finished(code == Sheet::Accepted); });
    });
}

// Both lambdas share the list through a shared pointer, because it has to live on after this
// function returns. `app` is captured by reference and so must outlive `drops`, which it owns.
static void serveOpenedFiles(const DXAppDelegate& app, FCPXMLDrops* drops)
{
    const auto waiting = std::make_shared<QStringList>();
    DXCorvixAction::openFCPXMLFile.provide(drops, [=, &app](const QString& path) {
        const DXAppData& data = DXAppData::sharedData();
        // A file waits while the app is still launching, or while there is a current library that
        // isn't connected yet. After the launch, with no current library at all, it is opened at
        // once rather than left waiting for a connection.
        if (!app.isLaunched() || (data.currentLibrary() && !data.isConnected()))
            waiting->append(path);
        else
            drops->openFile(path);
    });
    NOTI_LIBRARY_CONNECTED.observe(drops, [=] {
        // The list is emptied before the first file is opened, so a file that gets appended during
        // the loop can't disturb it, and a second connection doesn't open the same files again.
        for (const QString& path : std::exchange(*waiting, {}))
            drops->openFile(path);
    });
}

static const Feature feature(Feature::Order::Interchange, [](DXAppDelegate& app) {
    auto* drops = new FCPXMLDrops(&app);
    serveSidebar(drops);
    // The unqualified `handOff` is a free function that also takes `drops`; it isn't the hook
    // being filled here, so this doesn't call itself.
    content::handOff.provide(drops, [drops](content::HandOff kind, const client::AssetList& assets, bool withProgress) {
        handOff(kind, assets, withProgress, drops);
    });
    views::dragData.provide(drops, [](const client::AssetList& assets, bool withPreviewFiles) {
        return std::make_unique<AssetPasteboard>(assets, withPreviewFiles, libraryMediaSource());
    });
    downloadedPathWithAssetID.provide(drops, [](const QString& assetID) {
        const auto item = DXDownloadManager::sharedManager().downloadItemWithAssetID(assetID);
        return item ? item->downloadedPath : QString();
    });
    serveOpenedFiles(app, drops);
    // The command is enabled only while a connected library is also a local one.
    commands::bind(
        CommandId::ImportFCPXLibrary, drops, [drops] { drops->chooseFile(); },
        [] { return DXAppData::sharedData().isConnected() && DXAppData::sharedData().isLocalLibrary(); });
});
