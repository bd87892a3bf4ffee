/*
 * Wires the creation of projects and groups, and the project info popup of the sidebar. The menu
 * commands don't open the panels themselves: they call the same hooks that other code uses, so
 * both ways end in one place. Items are turned into assets on the way to the panels.
 */
#include "app/DXAppDelegate.h"
#include "app/Feature.h"
#include "app/Sidebar/model/SidebarHooks.h"
#include "app/Sidebar/model/SidebarSelection.h"
#include "app/Utils/Commands.h"
#include "app/Utils/DXAppData.h"
#include "app/Utils/DXCorvixAction.h"
#include "app/Window/Projects/DXProjectInfoPopup.h"
#include "app/Window/Projects/NewProjectPanels.h"
#include "app/browser/search/ContentActions.h"
#include "app/browser/search/DXSearchResult.h"
#include "app/browser/search/SelectionFilters.h"

namespace {

// Can be null, which the state of the NewGroup command takes to mean that there is nothing to put
// a group in.
client::ProjectPtr selectedProject()
{
    return SidebarSelection::current().selectedItem().as<client::DXProject>();
}

void wireSheets(DXAppDelegate& app)
{
    using namespace DXCorvixAction;
    newProjectActionWithItems.provide(
        &app, [](const ThumbnailItemList& items) { beginNewProject(DXSearchResult::assetsWithItems(items)); });
    // The parent is read when the hook is called, so the group goes under the project selected at
    // that moment.
    newGroupActionWithItems.provide(&app, [](const ThumbnailItemList& items) {
        beginNewGroup(selectedProject(), DXSearchResult::assetsWithItems(items));
    });

    commands::bind(
        CommandId::NewProject, &app, [] { newProjectActionWithItems(content::selectedItems()); },
        [] { return DXAppData::sharedData().isConnected(); });
    // Unlike NewProject, this narrows the selection to general items first, and it is disabled
    // without a selected project or when only live folders are selected.
    commands::bind(
        CommandId::NewGroup, &app,
        [] { newGroupActionWithItems(selection::generalItemsFromItems(content::selectedItems())); },
        [] {
            return DXAppData::sharedData().isConnected() && selectedProject() &&
                   !selection::isOnlyLiveFolderSelected(content::selectedItems());
        });
}

const Feature feature(Feature::Order::Libraries, [](DXAppDelegate& app) {
    wireSheets(app);
    sidebar::showProjectInfo.provide(&app, [](const client::ProjectPtr& project, QWidget* view, const QRect& row) {
        DXProjectInfoPopup::popOverWithRelativeView(view, project, row);
    });
    // The popup is placed by a row's rectangle, which no longer fits once the rows have moved.
    sidebar::scrolled.observe(&app, [] { DXProjectInfoPopup::close(); });
});

} // namespace
