/*
 * Takes the application from its launch to its exit. The launch steps run one after another, then
 * the catalog server is started and the libraries are loaded, and after that the registered
 * services start and the first library opens. Quitting stops the services, lets pending edits
 * reach the catalog, logs out of network libraries and ends the server before it emits finished.
 * m_phase records how far this has come: packages opened during the start are kept until the
 * libraries are there, and services are stopped only if they were started.
 */
#include "app/DXAppDelegate.h"

#include "app/DXStatisticsPanel.h"
#include "app/Feature.h"
#include "app/LibraryPackages.h"
#include "app/NetworkLibraryMonitor.h"
#include "app/PreferencesWindow.h"
#include "app/StandardPanes.h"
#include "app/Utils/AppProfile.h"
#include "app/Utils/Commands.h"
#include "app/Utils/DXAlertBox.h"
#include "app/Utils/DXAppData.h"
#include "app/Utils/DXCorvixAction.h"
#include "app/Utils/DamagedFiles.h"
#include "app/Utils/EncoderPreferences.h"
#include "app/Utils/PasteboardTypes.h"
#include "app/WelcomeSheet.h"
#include "catalog-client/CorvixKit.h"
#include "catalog-client/core/Batch.h"
#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/core/DXLibraryManager.h"
#include "catalog-client/core/NetworkLibraries.h"
#include "platform/Clock.h"
#include "platform/Machine.h"
#include "platform/Texts.h"
#include "service-links/peer-link/DXBonjourServer.h"
#include "service-links/peer-link/NetService.h"

using namespace client;

namespace {

constexpr int kPortsInUse = 3; ///< The catalog, upload and download servers listen side by side.
constexpr int kHighestPort = 65535;
constexpr auto kLogoutPatience = 3s;

bool arePortsFree(int first)
{
    for (int port = first; port < first + kPortsInUse; ++port) {
        if (!machine::isPortFree(port))
            return false;
    }
    return true;
}

// Tries every tenth port upwards: from 5000 it tests 5010 to 5012, then 5020 to 5022. A group
// begins at 65532 at the latest, so it stays below the highest port. Gives nothing when no group
// is free.
std::optional<int> freePortsAbove(int port)
{
    for (port += 10; port + kPortsInUse <= kHighestPort; port += 10) {
        if (arePortsFree(port))
            return port;
    }
    return {};
}

} // namespace

DXAppDelegate::DXAppDelegate()
{
    preferences::loadPreference();
    m_window = std::make_unique<MainWindow>();
    AppProfile::current().window = m_window.get();
    connect(m_window.get(), &MainWindow::closeRequested, this, [this] { quit(); });

    auto* announcer = new DXBonjourServer(this);
    auto* monitor = new NetworkLibraryMonitor(this);
    // This only registers the pair: librariesLoaded calls the first function, and quit the second.
    addService(
        ServicePlace::BonjourServer,
        [=] {
            // Others reach the catalog server by its own port, which may not be the usual one.
            announcer->startWithServiceName(kCatalogServiceName,
                                            {kCatalogPortKey + '=' + QString::number(preferences::servicePort())});
            monitor->start();
        },
        [=] {
            announcer->stop();
            monitor->stop();
        });

    NOTI_LIBRARY_DAMAGED.observe(this, [this] { libraryDamaged(); });
    // The services set damaged registry files aside as they start, and the client as it opens a package.
    damagedfiles::watch();
    NOTI_LIBRARY_CONNECTED.observe(this, [](const LibraryPtr& library) {
        damagedfiles::lookFor(library && library->isLocal() ? library->packageFolder() : QString());
    });
    NOTI_ROOT_PERMISSION_ALLOWED.observe(this, [] { CorvixKit::sharedInstance().startAllBookmarks(); });
    DXCorvixAction::openLibraryPackages.provide(this, [this](const QStringList& paths) { openFiles(paths); });
    addStandardPanes(m_panes);
    bindCommands();
    Feature::wireAll(*this);
}

DXAppDelegate::~DXAppDelegate()
{
    // The views go first: they may lean on the services, which are this object's children.
    m_window.reset();
}

void DXAppDelegate::addService(ServicePlace place, std::function<void()> start, std::function<void()> stop)
{
    m_services.emplace(place, Service{std::move(start), std::move(stop)});
}

void DXAppDelegate::bindCommands()
{
    // Quit always passes. The other commands need a finished launch, an ended first execution and
    // a main window without a sheet. librariesLoaded and showWelcome call commands::revalidate
    // after they change what is read here.
    commands::setGate(this, [this](CommandId id) {
        return id == CommandId::Quit ||
               (isLaunched() && !preferences::isFirstExecution() && !Sheet::isAttachedTo(m_window.get()));
    });
    commands::bind(CommandId::Quit, this, [this] { quit(); });
    // The front window, as its own close button does: the main window's ends the application.
    commands::bind(
        CommandId::CloseWindow, this,
        [] {
            if (QWidget* front = QApplication::activeWindow())
                front->close();
        },
        [] { return QApplication::activeWindow() != nullptr; });
    commands::bind(CommandId::OpenLibrary, this, [this] { chooseLibraryPackage(this); });
    commands::bind(CommandId::Preferences, this, [this] { PreferencesWindow::open(m_panes, m_window.get()); });
    commands::bind(CommandId::Welcome, this, [this] { showWelcome(); });
    commands::bind(CommandId::About, this, [] {
        DXAlertBox::showOKAlertBoxWithMessage(LocalizedString("app.about", QApplication::applicationVersion()));
    });
    commands::bind(
        CommandId::Statistics, this,
        [this] { (new DXStatisticsPanel(DXAppData::sharedData().currentLibrary()))->begin(m_window.get()); },
        [] { return DXAppData::sharedData().isConnected(); });
}

void DXAppDelegate::launch()
{
    m_window->show();
    runLaunchStep(0);
}

// Runs one step and goes on when that step calls back, which it may do much later. With two steps
// the indexes are 0, 1 and then 2, which equals the size and starts the server. A quit in between
// ends the chain.
void DXAppDelegate::runLaunchStep(size_t index)
{
    if (isTerminating())
        return;
    if (index == m_launchSteps.size())
        return startServer();
    m_launchSteps[index]([this, index, recipient = dispatch::Recipient(this)] {
        recipient.post([this, index] { runLaunchStep(index + 1); });
    });
}

void DXAppDelegate::startServer()
{
    // Read once, so that a failure is reported for the port that was really tried.
    const int port = preferences::servicePort();
    CorvixKit::sharedInstance().initializeWAS();
    m_serverControl.run(
        this,
        [port]() -> Result<> {
            // The libraries are loaded in the same piece of work and only if the service has
            // started, so librariesLoaded can count on both.
            RETURN_IF_FAILED(CorvixKit::sharedInstance().startWASServiceWithPort(port));
            DXLibraryManager::sharedManager().loadAllLibraries();
            return {};
        },
        [this, port](const Result<>& started) {
            if (!isTerminating())
                started ? librariesLoaded() : serverFailed(port, started.error());
        });
}

void DXAppDelegate::serverFailed(int port, const Error& error)
{
    // The preferences are out of reach without a server, so the way out has to be offered here.
    const std::optional<int> other = arePortsFree(port) ? std::nullopt : freePortsAbove(port);
    Alert alert{.message = LocalizedString("app.server.failed", error), .okTitle = LocalizedString("command.quit")};
    // The port is named as the cause only if one of its group is taken and another group is free.
    // For 5000 the message then speaks of 5000 to 5002. Otherwise the alert shows the error itself
    // and offers only to quit.
    if (other) {
        alert.message = LocalizedString("app.server.port.taken", port, port + kPortsInUse - 1);
        alert.otherTitle = LocalizedString("app.server.use.port", *other);
    }
    DXAlertBox::show(alert, this, [this, other](AlertAnswer answer) {
        if (answer.button != AlertButton::Other)
            return quit(EXIT_FAILURE);
        preferences::servicePort.set(*other);
        // The launch steps have run already; an index past the last one goes straight to the
        // server, now with the new port.
        runLaunchStep(m_launchSteps.size());
    });
}

void DXAppDelegate::librariesLoaded()
{
    // Set before anything else here, because openFiles would otherwise put the waiting packages
    // back in the list instead of opening them.
    m_phase = Phase::Running;
    damagedfiles::lookFor();
    NOTI_LIBRARIES_LOADED.post();
    for (const auto& [place, service] : m_services)
        service.start();
    commands::revalidate();
    openFirstLibrary();
}

void DXAppDelegate::openFirstLibrary()
{
    DXAppData& data = DXAppData::sharedData();
    LibraryPtr library = DXLibraryManager::sharedManager().libraryForDBName(preferences::currentLibraryID());
    // Without a remembered library the first local one is taken. On an empty list value(0) gives
    // null, which the branches below deal with.
    if (!library)
        library = DXLibraryManager::sharedManager().localLibraries().value(0);

    // Packages that were opened during the start take precedence over the last library. They also
    // end the first execution, so the welcome sheet does not appear and the commands are let
    // through. The list is emptied before it is handed on.
    if (!m_filesToOpen.isEmpty()) {
        preferences::isFirstExecution.set(false);
        NOTI_LIBRARY_NO_SELECTION.post();
        return openFiles(std::exchange(m_filesToOpen, {}));
    }
    if (library) {
        data.setCurrentLibrary(library);
    } else {
        NOTI_LIBRARY_NO_SELECTION.post();
        if (data.libraries().isEmpty())
            NOTI_LIBRARY_NOTHING.post();
    }
    if (preferences::isFirstExecution())
        showWelcome();
}

void DXAppDelegate::showWelcome()
{
    auto* sheet = new WelcomeSheet;
    sheet->begin(m_window.get(), [sheet](int) {
        // This has to come before the chosen command is run, since the gate holds commands back
        // during the first execution.
        preferences::isFirstExecution.set(false);
        commands::revalidate();
        if (const std::optional<CommandId> next = sheet->nextCommand())
            commands::run(*next);
    });
}

void DXAppDelegate::openFiles(const QStringList& paths)
{
    QStringList packages;
    // FCPXML files are passed on at once, even during the start, unless the application is
    // quitting. Packages need loaded libraries and are sorted out for the phases below.
    for (const QString& path : paths) {
        if (!pasteboard::isFCPXMLPath(path))
            packages << path;
        else if (!isTerminating())
            DXCorvixAction::openFCPXMLFile(path);
    }

    // Packages that arrive in any other phase, when the application is on its way out, are
    // dropped.
    if (m_phase == Phase::Starting) {
        m_filesToOpen += packages;
    } else if (m_phase == Phase::Running) {
        bringForward(m_window.get());
        openLibraryPackages(packages, this);
    }
}

void DXAppDelegate::libraryDamaged()
{
    // Closing the library also keeps further searches from raising the alert again.
    const LibraryPtr library = DXAppData::sharedData().currentLibrary();
    // A second notice about the same library ends here, because the first has already cleared the
    // selection.
    if (!library)
        return;
    DXAppData::sharedData().setCurrentLibrary(nullptr);
    DXAlertBox::showOKAlertBoxWithMessage(
        LocalizedString("app.library.damaged", library->name(), library->packageFolder()));
}

void DXAppDelegate::quit(int exitStatus)
{
    if (isTerminating())
        return;
    // The old phase tells whether librariesLoaded has started the services. A quit during the
    // launch must not stop what never ran.
    const bool servicesRun = std::exchange(m_phase, Phase::Quitting) == Phase::Running;
    NOTI_WINDOWS_CLOSED.post();
    if (servicesRun) {
        for (const auto& [place, service] : m_services)
            service.stop();
    }
    // The state of the interface is saved while the windows still show; the slower rest of the
    // quit goes on with them hidden.
    emit saveUserInterfaces();
    m_window->saveLayout();
    for (QWidget* window : QApplication::topLevelWidgets())
        window->hide();

    const auto stopServer = [this, exitStatus] {
        m_serverControl.run(
            this, [] { CorvixKit::sharedInstance().terminateWAS(); },
            [this, exitStatus] {
                m_phase = Phase::Finished;
                emit finished(exitStatus);
            });
    };
    // The order matters: edits need the catalog and the sessions, so the logout waits for them and
    // the server ends last.
    finishEdits([this, stopServer] { logOutOfNetworkLibraries(stopServer); });
}

void DXAppDelegate::finishEdits(const std::function<void()>& done)
{
    // Edits that are on their way, such as that of an editor closed just now, reach the catalog first. Those that wait
    // their turn behind a slow one join the queue only when it has answered.
    const auto drained = [this, done] {
        // The job itself is empty. It stands behind the edits already in the queue, so its
        // completion means that they are through.
        batch::editQueue(DXAppData::sharedData().currentLibrary())
            .run(
                this, [] {}, done);
    };
    // Two steps count down from 3: the extra one is the call at the end of this method, which lets
    // the quit go on even when there are no steps.
    const auto left = std::make_shared<size_t>(m_quitSteps.size() + 1);
    const auto finished = [left, drained, recipient = dispatch::Recipient(this)] {
        recipient.post([left, drained] {
            if (--*left == 0)
                drained();
        });
    };
    // Each step has to call back exactly once. One that never does would hold up the quit, and a
    // second call would count for another step.
    for (const QuitStep& step : m_quitSteps)
        step(finished);
    finished();
}

void DXAppDelegate::logOutOfNetworkLibraries(const std::function<void()>& done)
{
    QList<LibraryPtr> online = DXLibraryManager::sharedManager().networkLibraries();
    // Libraries that are offline are left out, as a logout could not reach their servers.
    online.removeIf([](const LibraryPtr& library) { return !library->onlineStatus(); });
    if (online.isEmpty())
        return done();

    // A server that has just gone must not hold up the quit: its session expires by itself.
    auto* waiting = new QTimer(this);
    const auto finish = [waiting, done] {
        // Both the last answer and the timeout lead here, and the active timer lets only the first
        // of them through. It must stay a repeating timer: a single-shot one is already inactive
        // when it times out, so done would not be called.
        if (waiting->isActive()) {
            waiting->stop();
            done();
        }
    };
    connect(waiting, &QTimer::timeout, this, finish);
    waiting->start(kLogoutPatience);
    const auto left = std::make_shared<qsizetype>(online.size());
    for (const LibraryPtr& library : std::as_const(online)) {
        // The result is ignored, so a logout that fails counts as answered too.
        logoutToNetworkLibrary(library, this, [left, finish](const Result<>&) {
            if (--*left == 0)
                finish();
        });
    }
}
