/*
 * Creates the play view, binds the player commands to it and makes it the content view's Play
 * result, then sets up Quick Look on the main window. The content view must have been created
 * before.
 */
#include "app/DXAppDelegate.h"
#include "app/Feature.h"
#include "app/browser/DXContentViewController.h"
#include "app/players/DXPlayViewController.h"
#include "app/players/PlayerCommands.h"
#include "app/players/quicklook/QuickLook.h"

static const Feature feature(Feature::Order::Players, [](DXAppDelegate& app) {
    auto* playView = new DXPlayViewController;
    bindPlayerCommands(*playView);
    app.find<DXContentViewController>()->setResultView(ContentViewType::Play, playView);
    new QuickLook(app.window());
});
