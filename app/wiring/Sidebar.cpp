/*
 * Installs the sidebar in the main window and lets the browser reload it or open the window for
 * emptying the trash. The sidebar is the owner named for both hooks.
 */
#include "app/DXAppDelegate.h"
#include "app/Feature.h"
#include "app/Sidebar/DXSidebarViewController.h"
#include "app/Window/AssetRemoval/SweepWindow.h"
#include "app/browser/search/ContentActions.h"

static const Feature feature(Feature::Order::Sidebar, [](DXAppDelegate& app) {
    auto* sidebar = new DXSidebarViewController;
    app.window().setSidebar(sidebar);
    content::reloadAction.provide(sidebar, [sidebar] { sidebar->reloadAction(); });
    content::showWithEmptyTrash.provide(sidebar, DXTrashCanWindow::showWithEmptyTrash);
});
