#include "app/DXAppDelegate.h"
#include "app/Feature.h"
#include "app/MainWindow.h"
#include "app/downloads/DXDownloadInterface.h"
#include "app/downloads/DownloadCommands.h"

static const Feature feature(Feature::Order::Sharing, [](DXAppDelegate& app) {
    auto* agent = new DXDownloadInterface(&app);
    app.addService(
        ServicePlace::DownloadAgent, [=] { agent->start(); }, [=] { agent->stop(); });
    bindDownloadCommands(&app.window());
});
