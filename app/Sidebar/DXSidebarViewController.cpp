/*
 * Runs the sidebar: search fields on top, the tree in the middle, the New and Reload buttons
 * below. The selection lives in SidebarSelection, not in the tree, so it can name an item that has
 * no visible row. Clicks, commands and notifications lead to sidebarItemSelected(), which stores
 * the node first and then brings fields, page and search into line with it. Changes to the
 * library's content go through sidebarUpdate(), which rebuilds the rows and falls back to all
 * media if the selected item is gone. m_isConnected gates both the controls and that fallback.
 */
#include "app/Sidebar/DXSidebarViewController.h"

#include "app/Sidebar/SidebarCommands.h"
#include "app/Sidebar/SidebarDrops.h"
#include "app/Sidebar/SidebarMenus.h"
#include "app/Sidebar/SidebarRemoval.h"
#include "app/Sidebar/SidebarSearchFields.h"
#include "app/Sidebar/SmartMediaBoxCommands.h"
#include "app/Sidebar/model/DXSidebarManager.h"
#include "app/Sidebar/model/SidebarHooks.h"
#include "app/Sidebar/model/SidebarSelection.h"
#include "app/Sidebar/outline/DXSidebarAutoSave.h"
#include "app/Sidebar/outline/SearchOptionButtons.h"
#include "app/Sidebar/outline/SidebarSearches.h"
#include "app/Sidebar/outline/SidebarTreeLoader.h"
#include "app/Utils/AppProfile.h"
#include "app/Utils/DXAppData.h"
#include "app/Utils/DXCorvixAction.h"
#include "app/Utils/DXNotificationService.h"
#include "app/browser/search/ContentActions.h"
#include "app/browser/search/DXMediaCountService.h"
#include "app/browser/search/DXScanStatusUpdater.h"
#include "app/browser/search/DXSearchCache.h"
#include "app/browser/search/DXSearchResult.h"
#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/core/DXLiveFolder.h"
#include "catalog-client/core/DXSearchManager.h"
#include "controls/DXSlateColorView.h"
#include "controls/DXSlateRokButton.h"
#include "controls/DXSlateSearchField.h"
#include "controls/Look.h"
#include "platform/Texts.h"

using namespace client;

namespace {

/// A scan announces its sub-folders one by one; this is how often the rows catch up.
constexpr auto kUpdateInterval = 100ms;

DXSidebarManager& manager()
{
    return DXSidebarManager::sharedManager();
}

SidebarNode selectedItem()
{
    return SidebarSelection::current().selectedItem();
}

void updateAllCounts()
{
    DXMediaCountService::sharedService().updateAll();
}

} // namespace

DXSidebarViewController::DXSidebarViewController(QWidget* parent)
    : QWidget(parent), m_searchFields(new SidebarSearchFields), m_optionButtons(new SearchOptionButtons),
      m_outline(new DXSidebarOutlineView), m_newButton(new DXSlateRokButton("plus-lg", LocalizedString("sidebar.new"))),
      m_reloadButton(new DXSlateRokButton("arrow-clockwise", LocalizedString("sidebar.reload")))
{
    // The views come first because the later steps use them, and the last call puts everything
    // into the state without a library.
    buildViews();
    setupCommands();
    observeLibrary();
    observeTrees();
    observeImports();
    observeDevices();
    observeCounts();
    libraryNoSelection();
}

void DXSidebarViewController::buildViews()
{
    auto* searchBar = new DXSlateColorView(look::colors().panel, Qt::BottomEdge);
    auto* searchRows = new QVBoxLayout(searchBar);
    searchRows->setContentsMargins(look::kSpacing, look::kSpacing, look::kSpacing, look::kSpacing - 2);
    searchRows->setSpacing(look::kSpacing - 2);
    searchRows->addWidget(m_searchFields);
    searchRows->addWidget(m_optionButtons);

    auto* treeView = new DXSlateColorView(look::colors().panel);
    auto* treeLayout = new QVBoxLayout(treeView);
    treeLayout->setContentsMargins(0, look::kSpacing - 2, 0, 0);
    treeLayout->addWidget(m_outline);

    auto* bottomBar = new ControlBar(Qt::TopEdge);
    bottomBar->row()->addWidget(m_newButton);
    bottomBar->row()->addStretch();
    bottomBar->row()->addWidget(m_reloadButton);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins({});
    column->setSpacing(0);
    column->addWidget(searchBar);
    column->addWidget(treeView, 1);
    column->addWidget(bottomBar);

    // Choosing the selected item again would reset the search fields and search anew, so it is
    // ignored.
    connect(m_outline, &DXSidebarOutlineView::nodeChosen, this, [this](const SidebarNode& node) {
        if (node != selectedItem())
            sidebarItemSelected(node);
    });
    // Opening or closing a branch can take the highlight off the selected item's row. Once that
    // row exists again, it is highlighted again.
    connect(m_outline, &DXSidebarOutlineView::expansionChanged, this, [this] {
        DXSidebarAutoSave::saveWithOutlineView(*m_outline);
        if (m_outline->selectedOutlineItem() != selectedItem() && m_outline->hasRow(selectedItem()))
            m_outline->selectRow(selectedItem());
    });
    // Selecting the same item once more resets the fields and repeats the search in the new mode.
    // This skips the check for an unchanged item on purpose.
    connect(m_searchFields, &SidebarSearchFields::fcpxModeChanged, this,
            [this] { sidebarItemSelected(selectedItem()); });
    connect(m_reloadButton, &QAbstractButton::clicked, this, &DXSidebarViewController::reloadAction);
}

void DXSidebarViewController::setupCommands()
{
    m_outline->setDragHandler(new SidebarDrops(*m_outline));

    auto* removal = new SidebarRemoval(this);
    // The row goes first, which may also move the selection. Removing a smart media box starts no
    // recount.
    connect(removal, &SidebarRemoval::removed, this, [this](const SidebarNode& node) {
        dropRow(node);
        if (!node.is<DXSmartMediaBox>())
            updateAllCounts();
    });
    // No single row can be dropped here, so the results and the counts are fetched afresh instead.
    connect(removal, &SidebarRemoval::interrupted, this, [] {
        DXSearchCache::sharedCache().refresh();
        updateAllCounts();
    });

    auto* actions = new SidebarCommands(*m_outline, *removal);
    // One menu serves both the context menu and the New button; each fills it just before showing
    // it.
    auto* menu = new QMenu(this);
    connect(m_outline, &DXSlateOutlineView::menuRequested, this, [menu, actions](const QPoint& position) {
        sidebar::fillContextMenu(*menu, selectedItem(), *actions);
        // An item without entries gets no menu at all, rather than an empty frame.
        if (!menu->isEmpty())
            menu->popup(position);
    });
    connect(m_newButton, &QAbstractButton::clicked, this, [this, menu] {
        sidebar::fillNewMenu(*menu);
        m_newButton->popUpMenu(menu);
    });

    bindSmartMediaBoxCommands(this);
    commands::bind(
        CommandId::Find, this,
        [this] {
            // The current field is looked up at the time of the command, since it can differ from
            // one use to the next.
            m_searchFields->currentField()->setFocus(Qt::ShortcutFocusReason);
            m_searchFields->currentField()->selectAll();
        },
        [this] { return m_searchFields->isEnabled(); });
    sidebar::selectItem.provide(this, [this](const SidebarNode& node) { selectItem(node); });
    sidebar::sidebarUpdate.provide(this, [this] { sidebarUpdate(); });
}

// The library.

void DXSidebarViewController::observeLibrary()
{
    // While a library connects or syncs, the controls are locked, but the rows and the selection
    // stay as they are.
    for (auto* notification : {&NOTI_LIBRARY_CONNECTING, &NOTI_LIBRARY_SYNCING}) {
        notification->observe(this, [this] {
            m_isConnected = false;
            updateControls();
        });
    }
    // A failed sync is treated like a finished one: without it, the controls locked at the start
    // of the sync would stay locked.
    for (auto* notification : {&NOTI_LIBRARY_CONNECTED, &NOTI_LIBRARY_SYNC_COMPLETED, &NOTI_LIBRARY_SYNC_FAILED})
        notification->observe(this, [this] { libraryConnected(); });
    NOTI_LIBRARY_NO_SELECTION.observe(this, [this] { libraryNoSelection(); });
}

void DXSidebarViewController::libraryConnected()
{
    // Going through the empty tree keeps one library's expansion from reaching the next.
    libraryNoSelection();
    // May be null even after these notifications; the sidebar then stays in the empty state just
    // set.
    const LibraryPtr library = DXAppData::sharedData().currentLibrary();
    if (!library)
        return;

    // Set before the selection below, because updateControls() reads it and would leave everything
    // disabled.
    m_isConnected = true;
    manager().loadSidebarWithLibrary(library);
    m_outline->reloadData();
    // The stored expansion needs the new rows, so it follows the reload, and the selection follows
    // both.
    DXSidebarAutoSave::expandWithOutlineView(*m_outline);
    selectAllMedia();
    updateAllCounts();
}

// Empties the sidebar. It also serves as the first step of each connection.
void DXSidebarViewController::libraryNoSelection()
{
    m_isConnected = false;
    manager().loadSidebarWithLibrary(nullptr);
    m_outline->reloadData();
    // Cleared before the calls below, since the title and the controls are worked out from the
    // selected item.
    SidebarSelection::current().setSelectedItem({});
    m_searchFields->resetSearchFields({});
    m_optionButtons->resetSearchOptionButtons({});
    displaySubTitleInTitleBar();
    updateControls();
}

void DXSidebarViewController::updateControls()
{
    // A device cannot be searched or reloaded, but the tree and the New button stay usable, so the
    // user can move on from it.
    const bool canSearch = m_isConnected && !selectedItem().is<SidebarDevice>();
    m_searchFields->setEnabled(canSearch);
    m_optionButtons->setEnabled(canSearch);
    m_reloadButton->setEnabled(canSearch);
    m_outline->setEnabled(m_isConnected);
    m_newButton->setEnabled(m_isConnected);
    // Depends on the loaded library, not on the connection: during a sync the button is greyed but
    // does not vanish.
    m_newButton->setVisible(manager().library() != nullptr);
}

// The selection.

void DXSidebarViewController::selectItem(const SidebarNode& node)
{
    // Highlighting a row may already select its node through nodeChosen. The second test then
    // finds the node selected and does not search twice. A node without a row, such as one in a
    // closed branch, is selected directly. An empty node selects nothing.
    const bool hasRow = m_outline->hasRow(node);
    if (hasRow)
        m_outline->selectRow(node);
    if (node && (!hasRow || node != selectedItem()))
        sidebarItemSelected(node);
}

void DXSidebarViewController::selectAllMedia()
{
    selectItem(manager().eventItemForEventType(EventType::AllMedia));
}

// Makes the node the selected one, and always searches, even if it was selected before. Callers
// that want to avoid a repeated search must compare first.
void DXSidebarViewController::sidebarItemSelected(const SidebarNode& node)
{
    // Must come first: updateControls() and the title read the selection from here.
    SidebarSelection::current().setSelectedItem(node);
    m_searchFields->resetSearchFields(node);
    m_optionButtons->resetSearchOptionButtons(node);
    updateControls();

    // Also switches the map off again for every other node.
    content::setMapMode(node.isEvent(EventType::Map));
    if (const auto device = node.as<SidebarDevice>())
        sidebar::showDevice(device);
    else
        DXCorvixAction::displayContentView();
    sidebar::searchWithNode(node);
    displaySubTitleInTitleBar();
}

void DXSidebarViewController::displaySubTitleInTitleBar()
{
    const SidebarNode node = selectedItem();
    // A plain DXSidebarItem gives its icon but no name; the other nodes show both.
    DXCorvixAction::setSubTitle(node.is<DXSidebarItem>() ? QString() : node.name(), node.icon());
}

void DXSidebarViewController::reloadAction()
{
    // Moving the focus to the tree takes it from the name being edited, so that the edit can end
    // before the results are refreshed.
    if (m_outline->isRenaming())
        m_outline->setFocus();
    m_searchFields->currentField()->clearFocus();
    DXSearchCache::sharedCache().refresh();
}

// The rows.

void DXSidebarViewController::reloadOutline()
{
    // The rows are rebuilt now, so an update still waiting would do the same work again.
    m_updateTimer.stop();
    manager().loadAllSections();
    m_outline->reloadData();
}

void DXSidebarViewController::sidebarUpdate()
{
    // The index below is only meaningful against the new rows, so the rebuild comes first.
    reloadOutline();
    // Checks the tree's model, not the visible rows: an item in a closed branch stays selected.
    // Without a connection nothing is selected in its place.
    if (m_isConnected && !m_outline->tree().indexOf(selectedItem()).isValid())
        selectAllMedia();
    displaySubTitleInTitleBar();
}

void DXSidebarViewController::sidebarUpdateSoon()
{
    // A running timer is not restarted, so a steady stream of notices cannot put the update off.
    // Notices at 0, 40 and 90 ms give one update at 100 ms, and one at 130 ms starts the next
    // wait.
    if (!m_updateTimer.isActive())
        m_updateTimer.once(kUpdateInterval, [this] { sidebarUpdate(); });
}

void DXSidebarViewController::showNewNode(const SidebarNode& node)
{
    // The new node has no row until the tree is rebuilt, and may still have none if its branch
    // cannot be opened. The selection then stays where it was.
    sidebarUpdate();
    m_outline->expandPathItems(node);
    if (m_outline->hasRow(node))
        selectItem(node);
}

// Takes a removed node out of the tree and, if the selection went with it, moves it to a
// neighbour.
void DXSidebarViewController::dropRow(const SidebarNode& node)
{
    // Position and parent must be read before the rebuild, when the node can no longer be found.
    const int position = m_outline->tree().indexOf(node).row();
    const SidebarNode parent = m_outline->parentOf(node);
    reloadOutline();

    if (!m_outline->tree().indexOf(selectedItem()).isValid()) {
        // With A, B and C, removing C at position 2 picks index 1, which is B. Removing A at 0
        // picks index 0, which is B by then. Without siblings the parent is chosen if it is a
        // project, and otherwise nothing.
        const SidebarNode sibling = parent.children().value(std::max(position - 1, 0));
        selectItem(sibling ? sibling : parent.is<DXProject>() ? parent : SidebarNode());
    }
    // If no neighbour was found, this selects all media.
    sidebarUpdate();
}

void DXSidebarViewController::observeTrees()
{
    const auto update = [this] { sidebarUpdate(); };
    const auto updateSoon = [this] { sidebarUpdateSoon(); };
    const auto observeAll = [this](const auto& observer, auto&... notifications) {
        (notifications.observe(this, observer), ...);
    };
    // These rebuild the rows at once, while the sub-folder notices below are gathered by the
    // timer.
    observeAll(update, NOTI_PROJECT_UPDATED, NOTI_GROUP_UPDATED, NOTI_FCPXLIBRARY_UPDATED, NOTI_FCPXEVENT_UPDATED,
               preferences::sidebarEventShowHide.changed);
    observeAll(updateSoon, NOTI_LIVEFOLDER_SUBFOLDER_ADDED, NOTI_LIVEFOLDER_SUBFOLDER_MODIFIED,
               NOTI_LIVEFOLDER_SUBFOLDER_REMOVED);
    observeAll([this](const SidebarNode& node) { showNewNode(node); }, NOTI_PROJECT_ADDED, NOTI_SMARTMEDIABOX_ADDED);
    connect(&DXScanStatusUpdater::sharedService(), &DXScanStatusUpdater::liveFoldersReloaded, this, update);

    // A new group is brought into view by opening its parent, but unlike a new project it does not
    // take over the selection.
    NOTI_GROUP_ADDED.observe(this, [this](const ProjectPtr& group) {
        sidebarUpdate();
        m_outline->expandItem(m_outline->parentOf(group));
    });
    NOTI_LIVEFOLDER_ADDED.observe(this, [this](const LiveFolderPtr& folder) {
        // A live folder is shown and scanned from here only in a local library.
        if (!DXAppData::sharedData().isLocalLibrary() || !folder)
            return;
        // Selected before the scan begins, so the user already looks at the folder while it fills.
        showNewNode(folder);
        sidebar::scanLiveFolder(folder);
    });
    NOTI_LIVEFOLDER_UPDATE_STATUS.observe(this, [this] {
        m_outline->viewport()->update(); // Its sub-folders may have changed with it.
        // The title bar repeats the selected folder's name and icon, which may have changed with
        // its status.
        if (selectedItem().is<DXLiveFolder>())
            displaySubTitleInTitleBar();
    });
    NOTI_SMARTMEDIABOX_UPDATED.observe(this, [this](const SmartMediaBoxPtr& box) {
        sidebarUpdate();
        // Its conditions may be different now, so the results on screen are fetched again. A box
        // that is not selected waits for its next selection.
        if (selectedItem() == SidebarNode(box))
            sidebar::searchWithNode(box);
    });

    // A project's search names its groups, so it is out of date with them.
    connect(new SidebarTreeLoader(this), &SidebarTreeLoader::projectsChanged, this, [] {
        if (selectedItem().is<DXProject>())
            DXSearchCache::sharedCache().refresh();
    });
}

// Leads the user to what was just imported. If the node is selected already, the search is
// repeated directly, because selectItem() would see no change and do nothing. If it has no row,
// only the counts are renewed.
void DXSidebarViewController::showImportedItems(const SidebarNode& node)
{
    updateAllCounts();
    if (node && node == selectedItem()) {
        sidebar::searchWithNode(node);
    } else if (m_outline->hasRow(node)) {
        selectItem(node);
        m_outline->setFocus();
    }
}

void DXSidebarViewController::observeImports()
{
    // What watch folders and live folders bring in is counted as soon as it is in.
    NOTI_WATCH_FOLDER_ITEM_IMPORTED.observe(this, [] { DXMediaCountService::sharedService().updateAll(); });
    NOTI_LIVEFOLDER_UPDATE_STATUS.observe(this, [](const LiveFolderPtr& folder) {
        // Other states are passed over, so a folder's scan does not set off a recount with each
        // change of status.
        if (folder && folder->scanStatus() == client::ScanStatus::Normal)
            DXMediaCountService::sharedService().updateAll();
    });
    NOTI_IMPORT_COMPLETED.observe(this, [this](const QString& projectID) {
        sidebarUpdate(); // The import may have made groups.
        // The rows are rebuilt before the project is looked for, since the import may have changed
        // them.
        if (const LibraryPtr library = manager().library())
            showImportedItems(library->projectWithID(projectID));
    });

    const auto showNotice = [this](const SidebarNode& node, const QString& assetID) {
        // Stored ahead of the search that showImportedItems() starts, so it is in place when the
        // results arrive.
        DXNotificationService::sharedService().setNotiAssetID(assetID);
        // Opens the branches above the node; without a row it could not be selected.
        m_outline->expandPathItems(node);
        showImportedItems(node);
        bringForward(window());
    };
    NOTI_LIVEFOLDER_REMOTE_ITEMS_IMPORTED.observe(this, [showNotice](const QString& id, const QString& assetID) {
        // The id is looked up in the loaded library, so without one the notice is dropped.
        if (const LibraryPtr library = manager().library())
            showNotice(library->liveFolderWithID(id), assetID);
    });
    NOTI_PROJECT_REMOTE_ITEMS_IMPORTED.observe(this, [showNotice](const QString& id, const QString& assetID) {
        if (const LibraryPtr library = manager().library())
            showNotice(library->projectWithID(id), assetID);
    });

    NOTI_FCPX_IMPORT_COMPLETED.observe(this, [this](const std::variant<FCPXLibraryPtr, FCPXEventPtr>& imported) {
        sidebarUpdate();
        // An imported event just refreshes the rows. An imported library is opened along with the
        // path to it, and selected.
        if (const auto* library = std::get_if<FCPXLibraryPtr>(&imported)) {
            m_outline->expandPathItems(*library);
            m_outline->expandItem(*library);
            showImportedItems(*library);
        }
    });
}

void DXSidebarViewController::observeDevices()
{
    // The branch opens to show the device, but the selection does not move to it.
    NOTI_IOS_DEVICE_ADDED.observe(this, [this](const SidebarDevicePtr& device) {
        sidebarUpdate();
        m_outline->expandPathItems(device);
    });
    // If the device was selected, dropRow() selects something else, and that also replaces the
    // device's page.
    NOTI_IOS_DEVICE_DID_REMOVE.observe(this, [this](const SidebarDevicePtr& device, int) { dropRow(device); });
}

// The counts.

void DXSidebarViewController::observeCounts()
{
    // Some searches yield the full count of a sidebar entry as a by-product; then the entry takes
    // it over without a separate count. Other searches, and those without a result, change
    // nothing.
    NOTI_SEARCH_COMPLETED.observe(this, [](const SearchResultPtr& page) {
        if (const auto type = sidebar::eventCountedBySearch(); type && page)
            manager().setTotalSearchCount(*type, page->totalSearchCount());
    });
    NOTI_SEARCH_ITEMS_DELETED.observe(this, updateAllCounts);
    NOTI_TRASH_UPDATED.observe(this, updateAllCounts);
    connect(&DXMediaCountService::sharedService(), &DXMediaCountService::counted, this,
            &DXSidebarViewController::updateCountWithItem);
}

void DXSidebarViewController::updateCountWithItem(EventType type, qint64 count)
{
    // The number beside the entry is set in any case; the rest concerns the results on screen.
    manager().setTotalSearchCount(type, count);

    // The count stands for the page's total only while nothing narrows the search.
    const DXSearchCache& search = DXSearchCache::sharedCache();
    const bool isNarrowed =
        !search.searchString().isEmpty() || DXSearchManager::sharedManager().queries().createAssetTypeQuery();
    // With 500 media in all and a search text that finds 12, the page must go on saying 12. While
    // a search runs, or before the first result, there is no total to correct either.
    if (selectedItem().isEvent(type) && !isNarrowed && !search.isSearching() && search.searchResult()) {
        search.searchResult()->updateTotalSearchCount(count);
        content::displayTotalSearchCount();
    }
}
