/*
 * Runs the browser: the search bar, the players over the results, and the status bar. A finished
 * search reaches showResult, which gives the same result to the grid and the hybrid view, so that
 * switching between them needs no new search. A view's loadMore signal asks DXSearchCache for the
 * next page, which comes back the same way. Whatever asks for the selected items is answered by
 * the view on screen, and drops go to a handler set from outside.
 */
#include "extension/browser/MainViewController.h"

#include "app/Sidebar/model/SidebarSelection.h"
#include "app/Utils/Commands.h"
#include "app/Utils/DXAssetUtil.h"
#include "app/Utils/DXNotificationService.h"
#include "app/Utils/Preferences.h"
#include "app/browser/common/BarParts.h"
#include "app/browser/search/AssetPresentation.h"
#include "app/browser/search/ContentActions.h"
#include "app/browser/search/DXSearchCache.h"
#include "app/browser/search/OnlineCheck.h"
#include "app/browser/views/AssetItemModel.h"
#include "app/browser/views/DXHybridViewController.h"
#include "app/browser/views/DXThumbnailViewController.h"
#include "app/browser/views/ViewHooks.h"
#include "controls/DXSlateRokButton.h"
#include "controls/DXSlateSearchField.h"
#include "controls/Look.h"
#include "controls/SegmentedControl.h"
#include "extension/browser/BrowserCommands.h"
#include "extension/browser/DXPlayViewController.h"
#include "extension/browser/SearchBar.h"
#include "extension/browser/StatusBar.h"
#include "platform/Texts.h"

namespace extension {
namespace {

/// Stored: the values are fixed. Any other reads as `Hybrid`.
enum ViewMode { Grid = 0, Hybrid = 1 };

// Null when the sidebar's selection is no live folder, in which case takeDrop ignores the drop.
client::LiveFolderPtr selectedLiveFolder()
{
    return SidebarSelection::current().selectedItem().as<client::DXLiveFolder>();
}

} // namespace

MainViewController::MainViewController()
    : m_resultArea(new QWidget), m_resultViews(new QStackedWidget), m_playView(new DXPlayViewController(m_resultArea)),
      m_viewModes(new SegmentedControl), m_zoom(new ZoomControl), m_onlineCheck(new OnlineCheck(this))
{
    auto* searchBar = new SearchBar;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins({});
    column->setSpacing(0);
    column->addWidget(searchBar);
    column->addWidget(m_playView, 1);
    column->addWidget(makeStatusBar());
    setupResultViews();
    // Must follow makeStatusBar and setupResultViews, since it works on the parts that they fill.
    // The mode becomes an index into the two views, so a stored 5 has to turn into 1 here.
    changeResultView(static_cast<int>(preferences::contentViewType()) == Grid ? Grid : Hybrid);
    observeSearch();

    searchBar->searchField().installEventFilter(this);
    connect(m_playView, &DXPlayViewController::clicked, this, &MainViewController::activated);

    content::selectedItems.provide(this, [this] { return resultViewController().selectedItems(); });
    views::selectedLiveFolder.provide(this, selectedLiveFolder);
    commands::bind(CommandId::Preview, this, [this] { m_playView->showPlayView(true); });
    bindBrowserCommands(*this, [this](QWidget* overlay) { showOverlay(overlay); });
}

ViewOptions MainViewController::viewOptions()
{
    ViewOptions options;
    options.marksAreClickable = false;
    options.namesAreEditable = false;
    options.accumulatesPages = true;
    options.announcesKeptSelection = true; // The count and the player start afresh on each page.
    options.isPreviewReady = [](const client::AssetPtr& asset) {
        // Anything short of a plain Yes counts as not ready.
        return presentation::previewOnline(asset) == presentation::Online::Yes;
    };
    options.ratingText = DXAssetUtil::ratingStringFromAssets;
    options.shortInfo = DXAssetUtil::minAssetInfoWithAsset;
    options.shouldKeyPress = [this](QKeyEvent* event) { return m_playView->passesKey(*event); };
    options.takeDrop = [this](const QMimeData& data) {
        // Folder and handler are looked up at the drop itself, since the selection changes and the
        // handler may be set long after the views were built.
        if (const auto folder = selectedLiveFolder(); folder && m_dropHandler)
            m_dropHandler(data, folder);
    };
    return options;
}

void MainViewController::setupResultViews()
{
    // In the order of ViewMode, because a mode serves as index into this list and into the stack:
    // 0 is the grid, 1 the hybrid view. A new view needs its place in all three.
    m_views = {new DXThumbnailViewController(viewOptions()), new DXHybridViewController(viewOptions())};
    for (ItemViewController* view : std::as_const(m_views)) {
        m_resultViews->addWidget(view);
        // Mouse presses in an item view arrive at its viewport, so a filter on the view itself
        // would miss them.
        view->itemView().viewport()->installEventFilter(this);
        connect(view, &ItemViewController::loadMore, this, &MainViewController::loadMore);
        NOTI_LIBRARY_CONNECTING.observe(
            view, [view] { view->displayMessageWithString(LocalizedString("search.library.connecting")); });
        NOTI_LIBRARY_CONNECTED.observe(view, [view] { view->initItems(); });
    }
    // A grid lets showOverlay put another widget into the cell that the results occupy.
    auto* layers = new QGridLayout(m_resultArea);
    layers->setContentsMargins({});
    layers->addWidget(m_resultViews, 0, 0);
}

QWidget* MainViewController::makeStatusBar()
{
    m_viewModes->addIcon(Grid, "grid-3x2-gap", LocalizedString("extension.view.grid"));
    m_viewModes->addIcon(Hybrid, "view-list", LocalizedString("extension.view.hybrid"));
    connect(m_viewModes, &SegmentedControl::chosen, this, [this](int mode) {
        changeResultView(mode);
        // Stored here and not in changeResultView, which also runs at start-up with the value just
        // read.
        preferences::contentViewType.set(static_cast<ContentViewType>(mode));
    });

    auto* showPlayButton = new DXSlateRokButton("play-btn", LocalizedString("extension.view.player"));
    showPlayButton->setCheckable(true);
    // These two connections keep button and pane in step both ways. When the user folds the pane
    // by its handle, the button is unchecked, and as setChecked emits no clicked signal, no loop
    // arises.
    connect(showPlayButton, &QAbstractButton::clicked, m_playView, &DXPlayViewController::showPlayView);
    connect(m_playView, &DXPlayViewController::shownChanged, showPlayButton, &QAbstractButton::setChecked);

    auto* bar = new StatusBar;
    bar->row()->addWidget(m_zoom);
    bar->row()->addSpacing(look::kSpacing);
    bar->row()->addWidget(m_viewModes);
    bar->row()->addWidget(showPlayButton);
    return bar;
}

void MainViewController::observeSearch()
{
    m_onlineCheck->setChecksPreviews(true);
    NOTI_SEARCH_COMPLETED.observe(this, [this](const SearchResultPtr& result) { showResult(result); });
    NOTI_DOWNLOAD_COMPLETED.observe(this, [this] { checkAssetsOnline(); });
}

ItemViewController& MainViewController::resultViewController() const
{
    return *m_views[m_resultViews->currentIndex()];
}

void MainViewController::changeResultView(int mode)
{
    m_resultViews->setCurrentIndex(mode);
    m_viewModes->setCurrent(mode);
    m_zoom->setVisible(mode == Grid);
    // Focus given to this widget lands in the view on screen, for instance when a library has
    // connected.
    setFocusProxy(m_views[mode]);
}

void MainViewController::showResult(const SearchResultPtr& result)
{
    for (ItemViewController* view : std::as_const(m_views))
        view->setSearchResult(result);
    // Only after the views have taken the result, since the check reads its items from the current
    // view's model.
    checkAssetsOnline();

    DXNotificationService& notices = DXNotificationService::sharedService();
    if (const ThumbnailItemPtr noticed = result->thumbnailItemWithAssetID(notices.notiAssetID()))
        resultViewController().selectRow(resultViewController().model().rowOf(noticed));
    // Cleared even if this result lacks the asset, so that a later search does not suddenly select
    // it.
    notices.flushAssetID();
}

/// Of every page on screen: asking for the next one ended the check of the one before.
void MainViewController::checkAssetsOnline()
{
    m_onlineCheck->checkAssetsOnline(
        std::make_shared<DXSearchResult>(resultViewController().model().items(), DXSearchResult::Facts()));
}

void MainViewController::loadMore()
{
    // While another search is under way, its second page would be appended to this one's first.
    DXSearchCache& search = DXSearchCache::sharedCache();
    const SearchResultPtr& page = search.searchResult();
    // Of three pages, page 2 asks for page 3, and page 3 asks for nothing. Without a result there
    // is no page to go on from.
    if (page && !search.isSearching() && page->pageNumber() < page->pageCount())
        search.goPage(page->pageNumber() + 1);
}

void MainViewController::showOverlay(QWidget* overlay)
{
    // Shares the cell of the results and, being added later, lies on top of them. It takes the
    // focus so that keys no longer go to the view beneath.
    static_cast<QGridLayout*>(m_resultArea->layout())->addWidget(overlay, 0, 0);
    overlay->show();
    overlay->setFocus();
}

bool MainViewController::eventFilter(QObject*, QEvent* event)
{
    // A press in the search field or in a result view makes the window close its sidebar.
    // Returning false lets the press go on to the widget it was meant for.
    if (event->type() == QEvent::MouseButtonPress)
        emit activated();
    return false;
}

} // namespace extension
