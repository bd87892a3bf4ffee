#include "app/DXAppDelegate.h"
#include "app/Feature.h"
#include "app/Sidebar/model/SidebarHooks.h"
#include "app/Sidebar/model/SidebarSelection.h"
#include "app/Utils/Commands.h"
#include "app/browser/DXContentViewController.h"
#include "app/browser/list/DXColumnManager.h"
#include "app/browser/list/DXListViewController.h"
#include "app/browser/views/DXHybridViewController.h"
#include "app/browser/views/DXNoItemsViewController.h"
#include "app/browser/views/DXThumbnailViewController.h"
#include "app/browser/views/ViewHooks.h"

static const Feature feature(Feature::Order::Views, [](DXAppDelegate& app) {
    auto* content = app.find<DXContentViewController>();
    auto* list = new DXListViewController;
    auto* placeholder = new DXNoItemsViewController;
    content->setResultView(ContentViewType::Thumbnail, new DXThumbnailViewController);
    content->setResultView(ContentViewType::List, list);
    content->setResultView(ContentViewType::Hybrid, new DXHybridViewController);
    content->setPlaceholder(placeholder, [placeholder](NoItemsType type) { placeholder->setNoItemsType(type); });

    commands::bind(CommandId::EditListColumns, list, [list] { list->editColumnsAction(); });
    QObject::connect(&app, &DXAppDelegate::saveUserInterfaces, list, [list] { list->columnManager().saveColumns(); });

    views::selectedLiveFolder.provide(
        content, [] { return SidebarSelection::current().selectedItem().as<client::DXLiveFolder>(); });
    views::dropFCPXML.provide(content, [](const QMimeData& data, const client::LiveFolderPtr& folder) {
        sidebar::dragFCPXXMLInLiveFolder(data, folder);
    });
});
