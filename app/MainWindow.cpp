/*
 * Assembles the main window and decides which page fills it. The constructor builds toolbar,
 * sidebar and page stack, then binds the menu and the view commands, and lastly places the window.
 * Features reach it through the actions provided here, and library notifications drive the title,
 * the undo stack and the page. Whatever changes the state behind the choice of page ends in
 * showPage(), which picks between the starting view, the browser and a device's view.
 */
#include "app/MainWindow.h"

#include "app/EditCommands.h"
#include "app/MainMenu.h"
#include "app/MainToolbar.h"
#include "app/Utils/AppProfile.h"
#include "app/Utils/Commands.h"
#include "app/Utils/DXAppData.h"
#include "app/Utils/DXCorvixAction.h"
#include "catalog-client/core/DXLibrary.h"
#include "controls/DXSlateLabel.h"
#include "controls/Indicators.h"
#include "controls/ScreenArea.h"
#include "platform/Texts.h"

namespace {

// These limits hold for the stored preference as well as for the sidebar itself, so a kept width
// always fits the splitter.
constexpr int kLeastSidebarWidth = 200;
constexpr int kGreatestSidebarWidth = 420;

const Preference<QByteArray> windowGeometry{"PREF_WINDOW_GEOMETRY"};
const Preference<int> sidebarWidth{"PREF_SIDEBAR_WIDTH", 240,
                                   preferences::clamped<kLeastSidebarWidth, kGreatestSidebarWidth>};

// The stack paints its own background, so the colour is there before a page has been added.
QStackedWidget* makeArea(const QColor& color)
{
    // A plain palette colour is not painted by itself; the auto fill below makes Qt draw it.
    auto* area = new QStackedWidget;
    QPalette palette = area->palette();
    palette.setColor(QPalette::Window, color);
    area->setPalette(palette);
    area->setAutoFillBackground(true);
    return area;
}

QWidget* makeStartingView()
{
    auto* view = new QWidget;
    auto* spinner = new DXSlateIndicator;
    spinner->startAnimation();
    auto* row = new QHBoxLayout(view);
    row->setAlignment(Qt::AlignCenter);
    row->addWidget(spinner);
    row->addWidget(new DXSlateLabel(LocalizedString("app.starting"), look::Font::Body, DXSlateLabel::Tone::Secondary));
    return view;
}

// Each mode's command is checked while its type is the preferred one. All need a connected library
// and the browser in front to be enabled. The map's command shows just while the map is the
// current type.
void bindViewModes(const QObject* owner)
{
    using enum ContentViewType;
    for (const auto& [id, type] : {std::pair(CommandId::ViewThumbnails, Thumbnail),
                                   std::pair(CommandId::ViewList, List), std::pair(CommandId::ViewHybrid, Hybrid),
                                   std::pair(CommandId::ViewPlay, Play), std::pair(CommandId::ViewMap, Map)}) {
        commands::bind(
            id, owner, [type = type] { DXCorvixAction::showContentViewWithTypeAction(type); },
            [type = type] {
                const bool isShown = preferences::contentViewType() == type;
                // The map is reached through the sidebar's Map entry. The browser may bind its command to say more.
                return CommandState(DXAppData::sharedData().isConnected() && DXCorvixAction::isDisplayContentView())
                    .check(isShown)
                    .shown(DXCorvixAction::showContentViewWithTypeAction.isProvided() && (type != Map || isShown));
            });
    }
    // The check marks are worked out from the preference, so they must be asked for again when it
    // changes.
    preferences::contentViewType.changed.observe(owner, commands::revalidate);
}

} // namespace

MainWindow::MainWindow()
    : m_toolbar(new MainToolbar), m_splitter(new QSplitter), m_sidebar(makeArea(look::colors().panel)),
      m_pages(makeArea(look::colors().content)), m_startingView(makeStartingView()), m_undoStack(new QUndoStack(this))
{
    // The first widget in the stack becomes the current one, so the window opens on the starting
    // view.
    m_pages->addWidget(m_startingView);
    m_sidebar->setMinimumWidth(kLeastSidebarWidth);
    m_sidebar->setMaximumWidth(kGreatestSidebarWidth);
    m_splitter->addWidget(m_sidebar);
    m_splitter->addWidget(m_pages);
    m_splitter->setChildrenCollapsible(false);
    // Index 1 is the page area: it takes the extra width when the window grows, and the sidebar
    // keeps its own.
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({sidebarWidth(), 1});
    // The signal connected below comes from dragging the handle, so the first width has to be
    // handed over by hand.
    m_toolbar->setSidebarWidth(sidebarWidth());
    connect(m_splitter, &QSplitter::splitterMoved, this, [this] { m_toolbar->setSidebarWidth(m_sidebar->width()); });

    setCentralWidget(new QWidget);
    auto* column = new QVBoxLayout(centralWidget());
    column->setContentsMargins({});
    column->setSpacing(0);
    column->addWidget(m_toolbar);
    column->addWidget(m_splitter, 1);

    buildMainMenu(*menuBar());
    bindEditCommands(this, *m_undoStack);
    bindViewModes(this);
    provideActions();
    followLibrary();

    setWindowTitle(AppProfile::current().productTitle);
    setMinimumSize(960, 600);
    // Comes after the minimum size is set, because the first placement reads it.
    placeOnScreen();
}

void MainWindow::placeOnScreen()
{
    constexpr QSize kFirstSize(1360, 840);
    // Fails when nothing usable is stored, as on the first run, and the code below then picks a
    // place.
    if (restoreGeometry(windowGeometry())) {
        // A place kept from a larger screen, or from one that is gone, is brought back inside this one.
        if (!(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
            screenarea::keepOnScreen(*this);
        return;
    }
    // The first time, as large as the screen allows, and at its top left, which leaves the most room beside it for
    // the floating windows.
    const QRect area = screenarea::freeArea(*this);
    // Without a known screen area there is nothing to fit into, so only the size is set.
    if (area.isEmpty())
        return resize(kFirstSize);
    // On a free area of 1280 x 800 the window takes exactly that. On 900 x 700 the width is raised
    // to the minimum, which gives 960 x 700.
    setGeometry(QRect(area.topLeft(), kFirstSize.boundedTo(area.size()).expandedTo(minimumSize())));
}

void MainWindow::provideActions()
{
    using namespace DXCorvixAction;
    setSubTitle.provide(this, [this](const QString& text, const QIcon& icon) { m_toolbar->setSubTitle(text, icon); });
    showDownloadProgress.provide(this,
                                 [this](std::optional<double> fraction) { m_toolbar->showDownloadProgress(fraction); });
    // The device view is held by a QPointer, so the browser counts as shown again once that view
    // is destroyed.
    isDisplayContentView.provide(this, [this] { return !m_deviceView; });
    displayContentIOSView.provide(this, [this](QWidget* view) {
        // A device's view may be shown repeatedly, but must enter the stack once.
        if (m_pages->indexOf(view) < 0)
            m_pages->addWidget(view);
        m_deviceView = view;
        showPage();
        NOTI_CONTENT_VIEW_HIDE.post();
    });
    displayContentView.provide(this, [this] {
        // The browser is asked for on every choice of a library item, so the notification goes out
        // only when a device's view was really in front.
        const bool wasHidden = std::exchange(m_deviceView, nullptr);
        showPage();
        if (wasHidden)
            NOTI_CONTENT_VIEW_SHOW.post();
    });
}

void MainWindow::followLibrary()
{
    // Sets the flag alone. The starting view stays until the next showPage(), which the library
    // notifications below bring about.
    NOTI_LIBRARIES_LOADED.observe(this, [this] { m_isStarting = false; });
    NOTI_LIBRARY_CONNECTING.observe(this, [this] {
        // Undo steps belong to the library that is being left and must not run against the next
        // one.
        m_undoStack->clear();
        m_toolbar->setSubTitle({}, {});
        // Leaves a device's view, if one is in front.
        DXCorvixAction::displayContentView();
    });
    const auto refresh = [this] {
        const client::LibraryPtr library = DXAppData::sharedData().currentLibrary();
        const QString product = AppProfile::current().productTitle;
        setWindowTitle(library ? library->name() + " — " + product : product);
        showPage();
    };
    NOTI_LIBRARY_CONNECTED.observe(this, refresh);
    NOTI_LIBRARY_NO_SELECTION.observe(this, refresh);
    NOTI_LIBRARY_INFO_CHANGED.observe(this, refresh);
}

void MainWindow::showPage()
{
    // Without a library the browser's placeholder says so, and offers to make one.
    QWidget* page = m_isStarting || !m_contentView ? m_startingView : m_contentView;
    // A device's view wins over both, even during the start.
    if (m_deviceView)
        page = m_deviceView;
    m_pages->setCurrentWidget(page);
}

void MainWindow::setLibraryBar(QWidget* bar)
{
    m_toolbar->setLibraryBar(bar);
}

void MainWindow::setSidebar(QWidget* sidebar)
{
    // addWidget() returns the new index, so the sidebar given last is the one shown.
    m_sidebar->setCurrentIndex(m_sidebar->addWidget(sidebar));
}

void MainWindow::setContentView(QWidget* view)
{
    m_contentView = view;
    m_pages->addWidget(view);
    showPage();
}

void MainWindow::saveLayout() const
{
    windowGeometry.set(saveGeometry());
    // A hidden window may not have been laid out, so its sidebar's width would overwrite the
    // stored one with a chance value.
    if (isVisible())
        sidebarWidth.set(m_sidebar->width());
}

bool MainWindow::event(QEvent* event)
{
    // Only now is its frame known, which may be more than a title bar.
    if (event->type() == QEvent::Show && !std::exchange(m_isShown, true) &&
        !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        screenarea::keepOnScreen(*this);
    // Qt sends these when a modal dialog opens or closes over the window, and command states may
    // depend on that.
    if (event->type() == QEvent::WindowBlocked || event->type() == QEvent::WindowUnblocked)
        commands::revalidate();
    return QMainWindow::event(event);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // The window does not close by itself: whoever listens to the signal decides what happens
    // next.
    event->ignore();
    emit closeRequested();
}
