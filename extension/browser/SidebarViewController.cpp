/*
 * Shows the projects and live folders of the open library and turns a chosen node into a search.
 * Library notifications load the tree anew through loadSidebarItems, while live folder changes go
 * through sidebarUpdate, which keeps the selection if its node is still in the tree. A newly
 * selected node goes through search, which brings the outline, SidebarSelection and the results
 * into line. SidebarSelection is the shared record of the current node, and the menu and the
 * update read it from there.
 */
#include "extension/browser/SidebarViewController.h"

#include "app/Sidebar/model/DXSidebarManager.h"
#include "app/Sidebar/model/SidebarHooks.h"
#include "app/Sidebar/model/SidebarSelection.h"
#include "app/Sidebar/outline/DXSidebarAutoSave.h"
#include "app/Sidebar/outline/DXSidebarOutlineView.h"
#include "app/Sidebar/outline/SidebarModel.h"
#include "app/Sidebar/outline/SidebarSearches.h"
#include "app/Sidebar/outline/SidebarTreeLoader.h"
#include "app/Utils/AppProfile.h"
#include "app/Utils/DXAppData.h"
#include "app/Utils/DXFinderMenu.h"
#include "app/Utils/DXNotificationService.h"
#include "app/browser/common/SelectionCommand.h"
#include "app/browser/search/DXScanStatusUpdater.h"
#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/core/DXLiveFolder.h"
#include "controls/Look.h"
#include "platform/Files.h"
#include "platform/desktop/Desktop.h"

using namespace client;

namespace extension {
namespace {

// The folder may have gone since the menu was opened, so its path is looked up again here. The
// answer decides between revealing it and an alert that names it. The callback holds its own copy
// of the folder pointer.
void revealInFinderAction(const LiveFolderPtr& folder, const QObject* context)
{
    dispatch::run(context, std::bind_front(files::exists, folder->path()), [folder](bool exists) {
        if (exists)
            DXFinderMenu::reveal(folder->path(), folder->name());
        else
            browser::alert("livefolder.folder.reveal.not.found", folder->name());
    });
}

} // namespace

SidebarViewController::SidebarViewController()
    : DXSlateColorView(look::colors().panel, Qt::RightEdge), m_outline(new DXSidebarOutlineView)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, look::kSpacing, 1, 0);
    column->addWidget(m_outline);
    setFocusProxy(m_outline);
    connect(m_outline, &DXSlateOutlineView::menuRequested, this, &SidebarViewController::showMenu);
    // Choosing the node that is already selected starts no second search.
    connect(m_outline, &DXSidebarOutlineView::nodeChosen, this, [this](const SidebarNode& node) {
        if (node != SidebarSelection::current().selectedItem())
            search(node);
    });

    DXSidebarManager::sharedManager().setSectionTypes({SectionType::Projects, SectionType::LiveFolders});
    NOTI_LIBRARY_CONNECTING.observe(this, [this] { loadSidebarItems(false); });
    NOTI_LIBRARY_CONNECTED.observe(this, [this] { loadSidebarItems(true); });
    NOTI_LIVEFOLDER_REMOTE_ITEMS_IMPORTED.observe(
        this, [this](const QString& folderID, const QString& assetID) { showImportedItems(folderID, assetID); });

    // One closure serves three sources: the sidebarUpdate hook, the live folder status
    // notification and the reload signal of the scan updater.
    const auto update = [this] { sidebarUpdate(); };
    new SidebarTreeLoader(this);
    sidebar::sidebarUpdate.provide(this, update);
    NOTI_LIVEFOLDER_UPDATE_STATUS.observe(this, update);
    connect(&DXScanStatusUpdater::sharedService(), &DXScanStatusUpdater::liveFoldersReloaded, this, update);
}

// While a library is still connecting, the manager gets a null library, so nothing of the previous
// one is carried over. The manager must load before the outline reloads from it, and the rows must
// be there before they are expanded and the projects section is selected.
void SidebarViewController::loadSidebarItems(bool isConnected)
{
    DXSidebarManager& manager = DXSidebarManager::sharedManager();
    manager.loadSidebarWithLibrary(isConnected ? DXAppData::sharedData().currentLibrary() : nullptr);
    m_outline->reloadData();
    DXSidebarAutoSave::expandWithOutlineView(*m_outline);
    search(manager.sidebarItemWithType(SectionType::Projects));
}

void SidebarViewController::sidebarUpdate()
{
    DXSidebarManager::sharedManager().loadAllSections();
    m_outline->reloadData();
    // The selected node can vanish with a reload. If it is still in the tree, the selection and
    // the results stay untouched. Otherwise both the outline and SidebarSelection are cleared, but
    // no search is started.
    if (m_outline->tree().indexOf(SidebarSelection::current().selectedItem()).isValid())
        return;
    m_outline->clearSelection();
    SidebarSelection::current().setSelectedItem({});
}

void SidebarViewController::search(const SidebarNode& node)
{
    m_outline->selectRow(node);
    SidebarSelection::current().setSelectedItem(node);
    sidebar::searchWithNode(node);
}

void SidebarViewController::showMenu(const QPoint& globalPosition)
{
    // The menu goes by the selected node, not by the position of the click. Projects and section
    // headings are no live folders, so they get no menu.
    const LiveFolderPtr folder = SidebarSelection::current().selectedItem().as<DXLiveFolder>();
    if (!folder)
        return;
    auto* menu = new QMenu(this);
    // The menu has this view as its parent, so without this attribute every opened menu would live
    // on until the view is destroyed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(commands::title(CommandId::GetInfo), this, [this, folder] {
        sidebar::showLiveFolderInfo(folder, m_outline->viewport(), m_outline->rectOfRow(folder));
    });
    QAction* reveal = menu->addAction(browser::menuTitle(LocalizedString("import.menu.revealInFinder", folder->name())),
                                      this, [this, folder] { revealInFinderAction(folder, this); });
    // The item can be clicked until the answer arrives, and is then disabled if the folder is
    // missing.
    dispatch::run(reveal, std::bind_front(files::exists, folder->path()),
                  [reveal](bool exists) { reveal->setEnabled(exists); });
    menu->popup(globalPosition);
}

void SidebarViewController::showImportedItems(const QString& liveFolderID, const QString& assetID)
{
    const LibraryPtr library = DXSidebarManager::sharedManager().library();
    // Without a library, or with an ID it does not know, the folder is null and the selection
    // stays put. The asset ID is handed over before search runs, and the path is expanded before
    // search selects the folder's row. The window comes forward in either case.
    if (const LiveFolderPtr folder = library ? library->liveFolderWithID(liveFolderID) : nullptr) {
        DXNotificationService::sharedService().setNotiAssetID(assetID);
        m_outline->expandPathItems(folder);
        search(folder);
    }
    bringForward(appWindow());
}

} // namespace extension
