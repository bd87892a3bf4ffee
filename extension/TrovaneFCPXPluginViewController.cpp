/*
 * Lays out the extension's window and routes its events. Clicks on the bar, library notifications
 * and download notifications end in a few methods that keep the navigation bar, the sidebar and
 * the page of the content stack in step. Other code plugs in through the PluginWindow methods,
 * handing over a drop zone, list makers, a drop handler and services. The services start when they
 * are added and stop in the destructor.
 */
#include "extension/TrovaneFCPXPluginViewController.h"

#include "app/Utils/DXAppData.h"
#include "app/Window/Connect/NetworkLogin.h"
#include "app/downloads/queue/DXDownloadManager.h"
#include "controls/DXSlatePopover.h"
#include "controls/DXSlateRokButton.h"
#include "extension/browser/MainViewController.h"
#include "extension/browser/SidebarViewController.h"
#include "extension/chrome/NavigationBar.h"
#include "extension/chrome/Panels.h"
#include "extension/chrome/Placeholders.h"
#include "extension/chrome/SlidingPane.h"
#include "extension/libraries/DXLibraryListViewController.h"
#include "extension/libraries/LibrarySession.h"

namespace extension {
namespace {

constexpr QSize kSmallestWindow(120, 60);
// Below this in either direction the layout gives way to the empty view, though the window itself
// may shrink to kSmallestWindow.
constexpr QSize kSmallestLayout(530, 450);
constexpr auto kFullProgressPause = 300ms;

// Leaves out the items already sent on, and counts as started each remaining one that is not
// Ready. Of four items, one sent, one Ready and two under way, it makes a total of 3 with 2
// started.
NavigationBar::DownloadCount totalDownloadCount()
{
    NavigationBar::DownloadCount count;
    for (const DXDownloadItem& item : DXDownloadManager::sharedManager().downloadItems()) {
        if (item.sendVideoCompleted)
            continue;
        ++count.total;
        if (item.downloadStatus != DownloadStatus::Ready)
            ++count.started;
    }
    return count;
}

} // namespace

TrovaneFCPXPluginViewController::TrovaneFCPXPluginViewController()
    : m_navigationBar(new NavigationBar), m_browser(new MainViewController),
      m_noLibraryView(new NoLibraryViewController), m_contentView(new QStackedWidget),
      m_slidingPane(new SlidingPane(new SidebarViewController, m_contentView)), m_layoutView(new QWidget(this)),
      m_emptyView(new EmptyViewController), m_libraryList(new DXLibraryListViewController(this)),
      m_login(new NetworkLogin(this))
{
    setMinimumSize(kSmallestWindow);
    // In no layout, like m_layoutView: resizeEvent places both of them.
    m_emptyView->setParent(this);
    m_contentView->addWidget(m_browser);
    m_contentView->addWidget(m_noLibraryView);
    auto* column = new QVBoxLayout(m_layoutView);
    column->setContentsMargins({});
    column->setSpacing(0);
    column->addWidget(m_navigationBar);
    column->addWidget(m_slidingPane);

    connectButtons();
    observeLibraries();
    observeDownloads();
}

TrovaneFCPXPluginViewController::~TrovaneFCPXPluginViewController()
{
    // Runs in the order in which the services were added. The members and child widgets still
    // exist here, so a stop may use them; after this body they are gone.
    for (const auto& stop : std::as_const(m_serviceStops))
        stop();
}

void TrovaneFCPXPluginViewController::connectButtons()
{
    NavigationBar* bar = m_navigationBar;
    // The sidebar makes way for whatever a button opens.
    const auto onClick = [this](QAbstractButton* button, std::function<void()> action) {
        connect(button, &QAbstractButton::clicked, this, [this, action = std::move(action)] {
            showSidebar(false);
            action();
        });
    };
    const auto showLibraryList = [this, bar] { m_libraryList->toggle(bar->librarySelectionButton); };
    const auto connectToLibrary = [this] { m_login->connectRemoteLibraryAction(); };
    onClick(bar->librarySelectionButton, showLibraryList);
    onClick(m_noLibraryView->chooseButton, showLibraryList);
    onClick(bar->connectToLibraryButton, connectToLibrary);
    onClick(m_noLibraryView->addLibraryButton, connectToLibrary);
    onClick(bar->titleButton,
            [this] { (new DXLibraryInfoPanel(DXAppData::sharedData().currentLibrary()))->begin(this); });
    // The list is looked up at the click, so a maker that setDownloadList stores after
    // construction still takes effect.
    onClick(bar->downloadListButton, [this, bar] { toggleList(m_downloadList, bar->downloadListButton); });
    onClick(bar->theCopyListButton, [this, bar] { toggleList(m_copyList, bar->theCopyListButton); });
    // Qt emits clicked after it has toggled the button, so isChecked is already the state that the
    // user wants.
    onClick(bar->dropZoneButton, [this, bar] { dropZoneAction(bar->dropZoneButton->isChecked()); });
    onClick(bar->preferenceButton, [this] { (new DXPreferencesPanel)->begin(this); });
    // Not through onClick, which would first shut the sidebar that this button is meant to open.
    // The signal hands over the button's new checked state as the argument.
    connect(bar->sidebarButton, &QAbstractButton::clicked, this, &TrovaneFCPXPluginViewController::showSidebar);
    connect(m_browser, &MainViewController::activated, this, [this] { showSidebar(false); });
}

void TrovaneFCPXPluginViewController::observeLibraries()
{
    const auto show = [this] { showLibraryState(); };
    NOTI_LIBRARY_NOTHING.observe(this, show);
    NOTI_LIBRARY_NO_SELECTION.observe(this, show);
    NOTI_LIBRARY_CONNECTING.observe(this, show);
    NOTI_LIBRARY_ADDED.observe(this, show);
    NOTI_LIBRARY_REMOVED.observe(this, show);
    // Connecting also closes the list from which the library may have been chosen. The focus comes
    // last, once showLibraryState has picked the page.
    NOTI_LIBRARY_CONNECTED.observe(this, [this] {
        m_libraryList->close();
        showLibraryState();
        m_browser->setFocus();
    });
    closeLibraryOnErrors(this);
}

void TrovaneFCPXPluginViewController::observeDownloads()
{
    const auto update = [this](double fractionOfFile) {
        // Keeps the pause begun by a finished file from hiding the progress of one that has
        // started since.
        m_downloadProgressTimer.stop();
        m_navigationBar->updateDownload(totalDownloadCount(), fractionOfFile);
    };
    NOTI_DOWNLOAD_STARTED.observe(this, [update] { update(0); });
    NOTI_DOWNLOADING.observe(this, update);
    NOTI_DOWNLOAD_COMPLETED.observe(this, [this] {
        // Progress stays on show for 300 ms after a file completes. If another file starts 100 ms
        // into that pause, update stops the timer and nothing is hidden.
        m_downloadProgressTimer.once(kFullProgressPause, [this] { m_navigationBar->showDownloadProgress(false); });
    });
}

void TrovaneFCPXPluginViewController::showLibraryState()
{
    // Reads everything afresh from the shared data, so the library notifications can all use it
    // without passing anything along.
    const DXAppData& data = DXAppData::sharedData();
    const bool hasLibraries = !data.libraries().isEmpty();
    m_navigationBar->librarySelectionButton->setEnabled(hasLibraries);
    m_noLibraryView->setHasLibraries(hasLibraries);
    // The bar gets a library only when it is connected, whereas the page chosen below depends on
    // currentLibrary alone. A current library that is not connected therefore shows the browser,
    // with null in the bar.
    m_navigationBar->showLibrary(data.isConnected() ? data.currentLibrary() : nullptr);
    // The last line replaces the drop zone's page, so its button must not stay checked for a page
    // that is no longer on screen.
    if (m_navigationBar->dropZoneButton->isChecked())
        m_navigationBar->setDropZoneOn(false);
    if (!data.isConnected())
        showSidebar(false);
    m_contentView->setCurrentWidget(data.currentLibrary() ? static_cast<QWidget*>(m_browser) : m_noLibraryView);
}

void TrovaneFCPXPluginViewController::resizeEvent(QResizeEvent*)
{
    // expandedTo takes the larger value on each side, so the sizes are equal only if both width
    // and height suffice. A window of 600 by 400 expands to 600 by 450, which differs, and the
    // empty view appears.
    const bool hasRoom = size().expandedTo(kSmallestLayout) == size();
    m_layoutView->setGeometry(rect());
    m_emptyView->setGeometry(rect());
    m_layoutView->setVisible(hasRoom);
    m_emptyView->setVisible(!hasRoom);
}

void TrovaneFCPXPluginViewController::showSidebar(bool show)
{
    // setChecked emits no clicked signal, so this does not call itself again through the button.
    m_navigationBar->sidebarButton->setChecked(show);
    m_slidingPane->setOpen(show);
}

bool TrovaneFCPXPluginViewController::isSidebarShow() const
{
    return m_slidingPane->isOpen();
}

void TrovaneFCPXPluginViewController::dropZoneAction(bool on)
{
    // Until a drop zone has been handed over, a request to turn it on becomes off, and the next
    // line sets the button back.
    on = on && m_dropZone;
    m_navigationBar->setDropZoneOn(on);
    m_contentView->setCurrentWidget(on ? m_dropZone : m_browser);
}

void TrovaneFCPXPluginViewController::toggleList(List& list, QWidget* button)
{
    // The pointer turns null when the popover is deleted, which counts as closed, so the next
    // click makes a fresh list. Without a maker nothing opens.
    if (list.popover && list.popover->isVisible())
        list.popover->closePopover();
    else if (list.make)
        list.popover = DXSlatePopover::showOnce(list.make(), button);
}

void TrovaneFCPXPluginViewController::setDropZone(QWidget* view)
{
    // The stack already holds two pages, so adding this one leaves the current page on screen
    // until dropZoneAction selects it. The stack becomes its parent.
    m_contentView->addWidget(m_dropZone = view);
}

void TrovaneFCPXPluginViewController::setDropHandler(DropHandler handler)
{
    m_browser->setDropHandler(std::move(handler));
}

void TrovaneFCPXPluginViewController::addService(const std::function<void()>& start, std::function<void()> stop)
{
    start();
    m_serviceStops << std::move(stop);
}

void TrovaneFCPXPluginViewController::showCopyProgress(bool show)
{
    m_navigationBar->showCopyProgress(show);
}

void TrovaneFCPXPluginViewController::updateCopyProgress(double fraction)
{
    m_navigationBar->updateCopyProgress(fraction);
}

} // namespace extension
