/*
 * Runs the download agent as an app service, binds the download commands to the main window, and
 * tells the browser where the downloaded copy of an asset lies.
 */
#include "app/DXAppDelegate.h"
#include "app/Feature.h"
#include "app/MainWindow.h"
#include "app/browser/search/ContentActions.h"
#include "app/downloads/DXDownloadInterface.h"
#include "app/downloads/DownloadCommands.h"
#include "app/downloads/queue/DXDownloadManager.h"
#include "catalog-client/core/DXAsset.h"

static const Feature feature(Feature::Order::Sharing, [](DXAppDelegate& app) {
    auto* agent = new DXDownloadInterface(&app);
    app.addService(
        ServicePlace::DownloadAgent, [=] { agent->start(); }, [=] { agent->stop(); });
    bindDownloadCommands(&app.window());
    content::downloadedMediaPath.provide(agent, [](const client::AssetPtr& asset) {
        const auto item = DXDownloadManager::sharedManager().downloadItemWithAssetID(asset->id());
        // A null QString tells the caller that the download manager has no item for this asset.
        return item ? item->downloadedPath : QString();
    });
});
