/*
 * Makes the content view the centre of the main window and registers three shared browser services
 * with the app, each under its own service place. Other features find the content view later
 * through the app.
 */
#include "app/DXAppDelegate.h"
#include "app/Feature.h"
#include "app/browser/DXContentViewController.h"
#include "app/browser/search/DXAssetStatusManager.h"
#include "app/browser/search/DXMediaCountService.h"
#include "app/browser/search/DXScanStatusUpdater.h"

// The callbacks hold a reference to the service, so it has to outlive them. The shared instances
// passed below do; a local object would not.
template <typename Service>
static void addService(DXAppDelegate& app, ServicePlace place, Service& service)
{
    app.addService(
        place, [&service] { service.startService(); }, [&service] { service.stopService(); });
}

static const Feature feature(Feature::Order::Browser, [](DXAppDelegate& app) {
    app.window().setContentView(new DXContentViewController);
    addService(app, ServicePlace::AssetStatus, DXAssetStatusManager::sharedManager());
    addService(app, ServicePlace::RemoteLiveFolders, DXScanStatusUpdater::sharedService());
    addService(app, ServicePlace::MediaCount, DXMediaCountService::sharedService());
});
