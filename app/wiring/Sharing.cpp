#include "app/DXAppDelegate.h"
#include "app/Feature.h"
#include "app/sharing/DXSharingService.h"
#include "app/sharing/ShareCommands.h"
#include "app/sharing/SharingPane.h"
#include "platform/Texts.h"

/// Uploads that are left over from last time wait until the first library has had its turn at the network.
constexpr auto kUploaderStartDelay = 5s;

static const Feature feature(Feature::Order::Sharing, [](DXAppDelegate& app) {
    auto* service = new sharing::DXSharingService(&app);
    new sharing::ShareCommands(*service);

    const auto delay = std::make_shared<Timer>();
    const auto startFrameIOService = [=] {
        delay->once(kUploaderStartDelay, [service] { service->uploader().startService(); });
    };
    const auto stopFrameIOService = [=] {
        delay->stop();
        service->uploader().stopService();
    };
    app.addService(ServicePlace::FrameIOUploader, startFrameIOService, stopFrameIOService);

    app.preferencePanes().addPane(PanePlace::Sharing, LocalizedString("preferences.pane.sharing"), "share");
    app.preferencePanes().addSection(PanePlace::Sharing, sharing::fillSharingPane);
});
