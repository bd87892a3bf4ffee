/*
 * Creates the objects that deal with importing. No pointer is kept here, as nothing else is wired
 * to them.
 */
#include "app/DXAppDelegate.h"
#include "app/Feature.h"
#include "app/import/ImportActions.h"
#include "app/import/devices/AttachedDevices.h"
#include "app/import/model/ArrivalsOnPage.h"

static const Feature feature(Feature::Order::Import, [](DXAppDelegate& app) {
    new ImportActions(app.window());
    new AttachedDevices(&app);
    new ArrivalsOnPage(&app);
});
