/*
 * Registers the shared notification service with the app, which starts and stops it through the
 * two callbacks.
 */
#include "app/DXAppDelegate.h"
#include "app/Feature.h"
#include "app/Utils/DXNotificationService.h"

static const Feature feature(Feature::Order::Models, [](DXAppDelegate& app) {
    DXNotificationService* service = &DXNotificationService::sharedService();
    app.addService(
        ServicePlace::Notifications, [=] { service->startService(); }, [=] { service->stopService(); });
});
