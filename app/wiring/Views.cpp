/*
 * Creates the grid, list and hybrid views with the placeholder for empty pages, and hands them to
 * the content view. It also times the first thumbnails, saves the list's columns along with the
 * rest of the interface, and links the views to the sidebar for the selected live folder and for
 * dropped FCPXML. The content view must exist before this runs.
 */
#include "app/DXAppDelegate.h"
#include "app/Feature.h"
#include "app/Sidebar/model/SidebarHooks.h"
#include "app/Sidebar/model/SidebarSelection.h"
#include "app/Utils/Commands.h"
#include "app/browser/DXContentViewController.h"
#include "app/browser/list/DXColumnManager.h"
#include "app/browser/list/DXListViewController.h"
#include "app/browser/views/AssetItemModel.h"
#include "app/browser/views/DXHybridViewController.h"
#include "app/browser/views/DXNoItemsViewController.h"
#include "app/browser/views/DXThumbnailViewController.h"
#include "app/browser/views/ViewHooks.h"
#include "platform/Log.h"

namespace {

/// Logs once how long the launch took to show the user the thumbnails of their first page.
void reportFirstThumbnails(const QList<ItemViewController*>& views)
{
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    // Shared by the lambdas of all the views, so that whichever draws first can cut the
    // connections of the others too.
    auto connections = std::make_shared<QList<QMetaObject::Connection>>();
    for (ItemViewController* view : views) {
        *connections << QObject::connect(&view->model(), &AssetItemModel::thumbnailsDrawn, view, [clock, connections] {
            // Takes the connections out of the list and cuts them, including the one being served
            // now. If the list view draws first, the grid and the hybrid view are disconnected as
            // well and log nothing later.
            for (const QMetaObject::Connection& connection : std::exchange(*connections, {}))
                QObject::disconnect(connection);
            // The clock counts milliseconds from the call of this function; the cast to double
            // keeps the fraction, so 1234 ms is logged as 1.23.
            logLine("Drew the thumbnails of the first page %@ s into the launch",
                    QString::number(double(clock->elapsed()) / 1000, 'f', 2));
        });
    }
}

} // namespace

static const Feature feature(Feature::Order::Views, [](DXAppDelegate& app) {
    auto* content = app.find<DXContentViewController>();
    auto* list = new DXListViewController;
    auto* placeholder = new DXNoItemsViewController;
    auto* grid = new DXThumbnailViewController;
    auto* hybrid = new DXHybridViewController;
    content->setResultView(ContentViewType::Thumbnail, grid);
    content->setResultView(ContentViewType::List, list);
    content->setResultView(ContentViewType::Hybrid, hybrid);
    reportFirstThumbnails({grid, list, hybrid});
    content->setPlaceholder(placeholder, [placeholder](NoItemsType type) { placeholder->setNoItemsType(type); });

    commands::bind(CommandId::EditListColumns, list, [list] { list->editColumnsAction(); });
    // Column changes are written when the app asks for interfaces to be saved, not as they are
    // made.
    QObject::connect(&app, &DXAppDelegate::saveUserInterfaces, list, [list] { list->columnManager().saveColumns(); });

    views::selectedLiveFolder.provide(
        content, [] { return SidebarSelection::current().selectedItem().as<client::DXLiveFolder>(); });
    // Passes the drop on to the sidebar's hook, so a drop on a view and one on a sidebar folder
    // are handled by the same code.
    views::dropFCPXML.provide(content, [](const QMimeData& data, const client::LiveFolderPtr& folder) {
        sidebar::dragFCPXXMLInLiveFolder(data, folder);
    });
});
