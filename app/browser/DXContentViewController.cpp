/*
 * Lays out the result view between its two bars with the inspector beside them, and keeps them in
 * step with the search cache. A page that arrives goes to the views handed over, shown or not, and
 * then showViewWithType picks the top of the stack: a result view, the placeholder or the blank. A
 * choice by the user goes through chooseViewType, which stores the preference that later
 * notifications read back. The rest of the program reaches the area through the actions provided
 * here. The views need their page before the count is written, because the count depends on the
 * current view's selection.
 */
#include "app/browser/DXContentViewController.h"

#include "app/Utils/DXAppData.h"
#include "app/Utils/DXCorvixAction.h"
#include "app/Utils/DXNotificationService.h"
#include "app/browser/BrowserBars.h"
#include "app/browser/commands/BrowserCommands.h"
#include "app/browser/common/SelectionCommand.h"
#include "app/browser/search/DXAssetStatusManager.h"
#include "app/browser/search/OnlineCheck.h"
#include "catalog-client/core/DXLibrary.h"
#include "controls/DXSlateColorView.h"
#include "controls/Look.h"

namespace {

constexpr int kInspectorWidth = 350;

DXSearchCache& search()
{
    return DXSearchCache::sharedCache();
}

// Without a parent the layout must be added to another one, which then owns it.
QBoxLayout* tightLayout(QBoxLayout::Direction direction, QWidget* parent = nullptr)
{
    auto* layout = new QBoxLayout(direction, parent);
    layout->setContentsMargins({});
    layout->setSpacing(0);
    return layout;
}

// A null page hands over an empty list, so that no asset of an earlier page stays listed.
void followDuplicates(const SearchResultPtr& page)
{
    DXAssetStatusManager::sharedManager().setAssetStatusIDs(page ? page->duplicatingStatusAssetIDs() : QStringList());
}

} // namespace

DXContentViewController::DXContentViewController()
    : m_bars(new BrowserBars(this)), m_stack(new QStackedWidget), m_blank(new DXSlateColorView(look::colors().content)),
      m_inspectorPane(new DXSlateColorView(look::colors().panel, Qt::LeftEdge)), m_onlineCheck(new OnlineCheck(this))
{
    // Added first, so the stack has a current widget before a feature hands over a view.
    m_stack->addWidget(m_blank);
    QBoxLayout* results = tightLayout(QBoxLayout::TopToBottom);
    results->addWidget(m_bars->topBar());
    results->addWidget(m_stack, 1);
    results->addWidget(m_bars->bottomBar());

    QBoxLayout* split = tightLayout(QBoxLayout::LeftToRight, this);
    split->addLayout(results, 1);
    split->addWidget(m_inspectorPane);
    // The margin of 1 keeps the inspector off the pane's left edge, the edge named when the pane
    // was made.
    tightLayout(QBoxLayout::TopToBottom, m_inspectorPane)->setContentsMargins(1, 0, 0, 0);
    m_inspectorPane->setFixedWidth(kInspectorWidth);
    // Stays hidden until setInspector fills it.
    m_inspectorPane->hide();

    connect(m_bars, &BrowserBars::backClicked, this, [this] { chooseViewType(m_backContentViewType); });
    connect(m_bars, &BrowserBars::pageChanged, this, [](int pageNumber) { search().goPage(pageNumber); });
    provideActions();
    bindCommands();
    setupNotifications();
    // No view or placeholder has been handed over at this point, so this shows the blank;
    // setResultView and setPlaceholder call it again.
    showViewWithType(preferences::contentViewType());
}

void DXContentViewController::provideActions()
{
    DXCorvixAction::showContentViewWithTypeAction.provide(this, [this](ContentViewType type) { chooseViewType(type); });
    content::selectedItems.provide(this, [this] { return selectedItems(); });
    content::currentViewType.provide(this, [this] { return m_viewType; });
    content::showContextMenu.provide(this, [this](const QPoint& position) { return showContextMenu(position); });
    content::selectNextItem.provide(this, [this] { moveSelection(+1); });
    content::selectPreviousItem.provide(this, [this] { moveSelection(-1); });
    content::goBack.provide(this, [this] {
        // Read before the switch, which clears the flag. The result tells the caller whether there
        // was a preview to leave.
        const bool canGoBack = m_isPreviewing;
        if (canGoBack)
            chooseViewType(m_backContentViewType);
        return canGoBack;
    });
    content::setMapMode.provide(this, [this](bool on) { setMapMode(on); });
    content::mapMode.provide(this, [this] { return m_mapMode; });
}

void DXContentViewController::bindCommands()
{
    browser::bindCommands(this, m_stack);
    // Needs exactly one selected item, and a play view that has been handed over.
    browser::bindOnSelection(
        CommandId::Preview, this, [this](const ThumbnailItemList&) { preview(); },
        [this](const ThumbnailItemList& items) { return items.size() == 1 && resultView(ContentViewType::Play); });
    commands::bind(
        CommandId::ViewMap, this, [this] { chooseViewType(ContentViewType::Map); },
        [this] {
            // While the map is on show the command stays listed even with map mode off, so its
            // tick remains visible.
            const bool isShown = m_viewType == ContentViewType::Map;
            return CommandState(selection::isBrowsing()).check(isShown).shown(m_mapMode || isShown);
        });
}

void DXContentViewController::setupNotifications()
{
    // The views keep their items during a sync. What stops is the context menu, which checks
    // m_isConnected, and the following of duplicates.
    const auto pause = [this] {
        m_isConnected = false;
        followDuplicates(nullptr);
    };
    // Serves a failed sync as well as a completed one, so that the context menu works again either
    // way.
    const auto resume = [this] {
        m_isConnected = true;
        followDuplicates(search().searchResult());
        showViewWithType(preferences::contentViewType());
    };
    NOTI_LIBRARY_CONNECTING.observe(this, [this] { libraryClosed(); });
    NOTI_LIBRARY_NO_SELECTION.observe(this, [this] { libraryClosed(); });
    NOTI_LIBRARY_CONNECTED.observe(this, resume);
    NOTI_LIBRARY_SYNCING.observe(this, pause);
    NOTI_LIBRARY_SYNC_COMPLETED.observe(this, resume);
    NOTI_LIBRARY_SYNC_FAILED.observe(this, resume);
    // Unlike libraryClosed, this leaves the items in the views and resets only the pager, besides
    // what a pause does.
    NOTI_LIBRARY_DISCONNECTED.observe(this, [this, pause] {
        pause();
        m_bars->showPages(nullptr);
        showViewWithType(preferences::contentViewType());
    });

    NOTI_SEARCH_REQUESTED.observe(this, [this] { m_bars->setSearching(true); });
    // The page must not be null here, as it is dereferenced. The views receive it first, so that
    // the row selected for a clicked notice exists in them.
    NOTI_SEARCH_COMPLETED.observe(this, [this](const SearchResultPtr& page) {
        m_isConnected = true;
        showResult(page);
        showNotifiedAsset(*page);
    });
    // Shows what the cache holds after the failure, which may be null or a page that carries an
    // error.
    NOTI_SEARCH_FAILED.observe(this, [this] { showResult(search().searchResult()); });

    content::displayTotalSearchCount.provide(this, [this] { displayTotalSearchCount(); });

    // Later, since the views hear of these after us, and it is their selection that is counted.
    const auto recount = [this] { dispatch::onMain(this, [this] { displayTotalSearchCount(); }); };
    NOTI_SEARCH_ITEM_SELECTION_CHANGED.observe(this, recount);
    NOTI_SEARCH_ITEMS_UPDATED.observe(this, recount);
    NOTI_SEARCH_ITEMS_DELETED.observe(this, recount);
    NOTI_SEARCH_ITEMS_DUPLICATED.observe(this, recount);

    // Changes to the trash matter to the list only while the trash is what it shows.
    NOTI_TRASH_UPDATED.observe(this, [] {
        if (browser::isShowingTrash())
            search().refresh();
    });
    for (const StoredPreference* order :
         std::initializer_list<const StoredPreference*>{&preferences::sortFieldName, &preferences::sortAscending})
        order->changed.observe(this, [] { search().refresh(); });
    // A new page size moves the page borders, so the old number may not exist any more: 250 items
    // fill 5 pages of 50 but only 3 of 100. Page 1 is there in both cases.
    preferences::searchItemsCountForPageMode.changed.observe(this, [] { search().goPage(1); });
}

// A view may be handed over after a search has completed, so it gets the current page at once. The
// last call then brings it up if its type is the current one, where the thumbnails or the blank
// stood in until now.
void DXContentViewController::setResultView(ContentViewType type, DXAssetViewController* view)
{
    m_views[type] = view;
    m_stack->addWidget(view);
    if (const SearchResultPtr& page = search().searchResult())
        view->setSearchResult(page);
    showViewWithType(m_viewType);
}

// Looks up with find, since operator[] would insert a null view, and the loops over m_views call
// each entry unchecked.
DXAssetViewController* DXContentViewController::resultView(ContentViewType type) const
{
    const auto found = m_views.find(type);
    return found == m_views.end() ? nullptr : found->second;
}

// The function must be callable: showViewWithType calls it without a test whenever the placeholder
// is due.
void DXContentViewController::setPlaceholder(QWidget* view, std::function<void(NoItemsType)> setNoItemsType)
{
    m_placeholder = view;
    m_setNoItemsType = std::move(setNoItemsType);
    m_stack->addWidget(view);
    showViewWithType(m_viewType);
}

// The command is bound here and not in bindCommands, so it does not exist until there is an
// inspector to toggle.
void DXContentViewController::setInspector(QWidget* inspector)
{
    m_inspectorPane->layout()->addWidget(inspector);
    setShowRightSidebar(true);
    commands::bind(
        CommandId::ToggleInspector, this, [this] { setShowRightSidebar(!showRightSidebar()); },
        [this] {
            return CommandState(selection::isBrowsing())
                .check(showRightSidebar())
                .titled(LocalizedString(showRightSidebar() ? "menu.hide.inspector" : "menu.show.inspector"));
        });
}

bool DXContentViewController::showRightSidebar() const
{
    // Asks for the pane's own hidden flag. isVisible() would also be false while the window itself
    // is not on screen, and the toggle would then go the wrong way.
    return !m_inspectorPane->isHidden();
}

void DXContentViewController::setShowRightSidebar(bool show)
{
    m_inspectorPane->setVisible(show);
    // The tick and the title of the toggle command depend on the pane's state.
    commands::revalidate();
}

// The path for a deliberate choice: it stores the type and moves the focus. Notifications call
// showViewWithType directly, so that a page arriving does not take the focus from another control.
void DXContentViewController::chooseViewType(ContentViewType type)
{
    preferences::contentViewType.set(type);
    showViewWithType(type);
    if (DXAssetViewController* view = currentResultView())
        view->setFocus();
}

// Empty when a result view should be shown. The order counts: without a library nothing else can
// be asked, and a page with items or an error goes to the views. A missing page, or an empty one
// without an error, gets a reason.
std::optional<NoItemsType> DXContentViewController::reasonForPlaceholder() const
{
    const client::LibraryPtr library = DXAppData::sharedData().currentLibrary();
    if (!library)
        return NoItemsType::NoLibrary;
    // The result views say why a search failed.
    if (const SearchResultPtr& page = search().searchResult(); page && (!page->items().isEmpty() || page->error()))
        return {};
    // A live folder as the subject, or at least one project in the library, means that items could
    // exist, so the list is merely empty.
    const bool mayHoldItems = search().subject<client::LiveFolderPtr>() || !library->projects().isEmpty();
    return mayHoldItems ? NoItemsType::NoItems : NoItemsType::NoProject;
}

void DXContentViewController::showViewWithType(ContentViewType type)
{
    // The type is stored even if the placeholder or the blank is shown, so that the right view
    // comes up once there are items.
    const bool hasChanged = std::exchange(m_viewType, type) != type;
    // Can clear the flag but not set it: any type other than Play ends the preview.
    m_isPreviewing &= type == ContentViewType::Play;

    const DXAppData& data = DXAppData::sharedData();
    // A library is chosen but its first page is still to come. The blank is shown then, as "no
    // items" would be a premature answer.
    const bool awaitsFirstPage =
        data.currentLibrary() && !search().searchResult() && (search().isSearching() || !data.isConnected());
    const std::optional<NoItemsType> reason = reasonForPlaceholder();
    if (awaitsFirstPage || (reason && !m_placeholder)) {
        makeCurrent(m_blank);
    } else if (reason) {
        m_setNoItemsType(*reason);
        makeCurrent(m_placeholder);
    } else if (type != ContentViewType::None) {
        // A type without a view of its own falls back to the thumbnails, then to the blank. With
        // None no branch runs and the stack keeps its widget, which is why selectedItems tests the
        // type too.
        QWidget* view = resultView(type) ? resultView(type) : resultView(ContentViewType::Thumbnail);
        makeCurrent(view ? view : m_blank);
    }

    // While the first page is awaited there is also a reason, since a missing page gives one, so
    // Back and the zoom are hidden then as well.
    m_bars->setBackShown(m_isPreviewing && !reason);
    m_bars->setZoomShown(type == ContentViewType::Thumbnail && !reason);
    if (hasChanged)
        NOTI_CONTENT_VIEW_CHANGED.postLater();
}

DXAssetViewController* DXContentViewController::currentResultView() const
{
    // The cast gives null for a widget that is no result view, such as the blank, so callers must
    // test it.
    return qobject_cast<DXAssetViewController*>(m_stack->currentWidget());
}

// The leaving view is told before the switch and the new one after it. A view that stays on top is
// told again that it became current, so didBecomeCurrent has to bear repeated calls.
void DXContentViewController::makeCurrent(QWidget* view)
{
    if (DXAssetViewController* leaving = currentResultView(); leaving && leaving != view)
        leaving->didResignCurrent();
    m_stack->setCurrentWidget(view);
    if (DXAssetViewController* current = currentResultView())
        current->didBecomeCurrent();
}

ThumbnailItemList DXContentViewController::selectedItems() const
{
    const DXAssetViewController* view = currentResultView();
    return view && m_viewType != ContentViewType::None ? view->selectedItems() : ThumbnailItemList();
}

void DXContentViewController::moveSelection(int step)
{
    DXAssetViewController* view = currentResultView();
    const QList<int> rows = view ? view->selectedRows() : QList<int>();
    if (rows.isEmpty() || !search().searchResult())
        return;
    // Steps from the outer end of a multiple selection: with rows 2, 5 and 7 selected, next gives
    // 8 and previous gives 1. A row outside the page is ignored, so the selection does not turn
    // pages.
    const int row = (step > 0 ? std::ranges::max(rows) : std::ranges::min(rows)) + step;
    if (row >= 0 && row < search().searchResult()->items().size())
        view->selectRow(row);
}

void DXContentViewController::setMapMode(bool on)
{
    if (std::exchange(m_mapMode, on) == on)
        return;
    // Turning the mode on opens the map and stores it as the preference. Turning it off leaves the
    // view as it is. The change is announced in both cases.
    if (on) {
        preferences::contentViewType.set(ContentViewType::Map);
        showViewWithType(ContentViewType::Map);
    }
    NOTI_CONTENT_MAP_MODE_CHANGED.postLater();
}

void DXContentViewController::preview()
{
    // A preview started from the play view keeps the earlier type, so Back does not lead to Play
    // itself.
    if (m_viewType != ContentViewType::Play)
        m_backContentViewType = m_viewType;
    // Set before the switch, because showViewWithType decides from it whether Back is shown.
    m_isPreviewing = true;
    chooseViewType(ContentViewType::Play);
}

bool DXContentViewController::showContextMenu(const QPoint& globalPosition)
{
    // Selected items can only come from a current result view, so past this test
    // currentResultView() is not null.
    if (!m_isConnected || selectedItems().isEmpty())
        return false;
    // Commands go where the focus is, and these must not reach the sidebar's.
    if (!isAncestorOf(QApplication::focusWidget()))
        currentResultView()->setFocus();

    // popup returns at once, so the menu must outlive this call; it deletes itself when it closes.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    browser::fillContextMenu(*menu, selectedItems());
    menu->popup(globalPosition);
    return true;
}

// Empties the views, since their items belong to a library that is being replaced or is gone.
void DXContentViewController::libraryClosed()
{
    m_isConnected = false;
    for (const auto& [type, view] : m_views)
        view->initItems();
    followDuplicates(nullptr);
    m_bars->setSearching(false);
    m_bars->showPages(nullptr);
    m_bars->setComment({});
    showViewWithType(m_viewType);
}

void DXContentViewController::showResult(const SearchResultPtr& result)
{
    // Hidden views get the page too, so that a change of type needs no new search. The result may
    // be null after a failed search.
    for (const auto& [type, view] : m_views)
        view->setSearchResult(result);
    showViewWithType(preferences::contentViewType());
    // Asks the cache instead of assuming false, as another search may already be running.
    m_bars->setSearching(search().isSearching());
    m_bars->showPages(result.get());
    displayTotalSearchCount();
    m_onlineCheck->checkAssetsOnline(result);
    followDuplicates(result);
}

/// Selects the asset of the desktop notice that the user clicked.
void DXContentViewController::showNotifiedAsset(const DXSearchResult& result)
{
    DXNotificationService& notices = DXNotificationService::sharedService();
    const int index = notices.notiAssetID().isEmpty() ? -1 : result.indexOfAssetID(notices.notiAssetID());
    // Done after the lookup, which needs the ID, and also when the asset is not on this page, so
    // that a later page does not jump to it.
    notices.flushAssetID();
    if (index < 0)
        return;
    // Sent as a selection change with the item and its row, so the observers learn of it as of any
    // other selection.
    NOTI_SEARCH_ITEM_SELECTION_CHANGED.post({this, {result.items().at(index)}, {index}});
    if (DXAssetViewController* view = currentResultView())
        view->setFocus();
}

// Nothing selected shows the total of the search, or 0 without a page; one item shows its title;
// three show the words for 3 selected.
void DXContentViewController::displayTotalSearchCount()
{
    const ThumbnailItemList items = selectedItems();
    const SearchResultPtr& page = search().searchResult();
    if (items.isEmpty())
        m_bars->setComment(totalSearchCountStringWithCount(page ? page->totalSearchCount() : 0));
    else if (items.size() == 1)
        m_bars->setComment(items.first()->imageTitle());
    else
        m_bars->setComment(selectedCountStringWithCount(items.size()));
}
