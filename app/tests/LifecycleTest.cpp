/*
 * Takes the application through first starts, restarts, library changes and its end, either in
 * this process or, in the last test, as a separate program. Launching and opening go on after the
 * call that began them, so the tests wait with waitUntil() for a state to appear before they check
 * it or go on. Answers to file choosers are queued on the presenter before the step that asks, and
 * alerts are taken from it afterwards. A test that needs its own services or a taken port builds
 * its own DXAppDelegate and leaves the fixture's start() alone.
 */
#include "app/Utils/Notifications.h"
#include "app/Utils/Preferences.h"
#include "app/WelcomeSheet.h"
#include "app/Window/NewLibrary/DXNewLibraryPanel.h"
#include "app/Window/Projects/NewProjectPanels.h"
#include "app/browser/views/DXNoItemsViewController.h"
#include "catalog-client/LocalLibraries.h"
#include "catalog-client/core/DXLibrary.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Machine.h"
#include "platform/Process.h"
#include "platform/Texts.h"
#include "tests/app/AppTest.h"

#include <QTcpServer>
#include <QTest>

using support::waitUntil;
using testing::HasSubstr;

namespace {

using Lifecycle = support::AppTest;

// Asked for anew at each use, so no test holds a reference to it over a quit() and the next
// start().
DXAppData& data()
{
    return DXAppData::sharedData();
}

/// The processes that this test has started since it set PROGRAM_UNDER_TEST, and their children.
QStringList processesOfTheProgram()
{
    // The entries of an environ file each end with a zero byte. With that byte in the mark, a
    // value of /tmp/a doesn't match a process whose value is /tmp/ab.
    const QByteArray mark = "PROGRAM_UNDER_TEST=" + qgetenv("PROGRAM_UNDER_TEST") + '\0';
    QStringList found;
    for (const QString& id : QDir("/proc").entryList({"[0-9]*"}, QDir::Dirs)) {
        QFile environment("/proc/" + id + "/environ");
        // This process is left out, and so is one whose environment can't be read, for instance
        // because it ended after the folder was listed.
        if (id.toInt() != QCoreApplication::applicationPid() && environment.open(QIODevice::ReadOnly) &&
            environment.readAll().contains(mark))
            found << QFile::symLinkTarget("/proc/" + id + "/exe");
    }
    return found;
}

TEST_F(Lifecycle, TheWelcomeHoldsEveryCommandAndLeadsToALibrary)
{
    start();
    bool askedForLibrary = false;
    auto* welcome = support::waitForWindow<WelcomeSheet>();
    ASSERT_TRUE(welcome);
    EXPECT_FALSE(commands::state(CommandId::Preferences).enabled);
    support::click(welcome, "Not Now");
    ASSERT_TRUE(waitUntil([] { return !preferences::isFirstExecution(); }));

    // Without a library the browser's placeholder stands in the window, and leads to a new one.
    QWidget* placeholder = nullptr;
    // The lambda stores what it finds and is true once that isn't null, so the pointer can be used
    // right after the wait.
    ASSERT_TRUE(waitUntil([&] { return (placeholder = support::findControl<DXNoItemsViewController>(&window())); }));
    EXPECT_TRUE(placeholder->isVisible());
    EXPECT_TRUE(support::findControl(placeholder, LocalizedString("library.message.nolibrary.title")));
    support::savePicture(&window(), "shell-no-library");
    support::click(placeholder, "New Library…");
    auto* panel = support::waitForWindow<DXNewLibraryPanel>();
    ASSERT_TRUE(panel);
    panel->reject();
    ASSERT_TRUE(waitUntil([&] { return !Sheet::isAttachedTo(&window()); }));

    // From here the command only sets the flag, so the last click shows that the welcome runs
    // NewLibrary without a second panel to close.
    commands::bind(CommandId::NewLibrary, &window(), [&] { askedForLibrary = true; });
    runCommand(CommandId::Welcome);
    welcome = support::waitForWindow<WelcomeSheet>();
    support::savePicture(welcome, "shell-welcome");
    support::click(welcome, "New Library…");
    EXPECT_TRUE(waitUntil([&] { return askedForLibrary; }));
}

TEST_F(Lifecycle, TheFirstLibraryFromTheWelcomeTakesItsShortcutsAtOnce)
{
    start();
    support::click(support::waitForWindow<WelcomeSheet>(), "New Library…");
    auto* panel = support::waitForWindow<DXNewLibraryPanel>();
    ASSERT_TRUE(panel);
    support::fill(panel, "Name", "First");
    // The folder is queued first, because End goes to the last entry of the box, which asks for
    // one. The box then shows the folder's name.
    presenter.willChoose({support::makeFolder("Movies")});
    QTest::keyClick(support::findControl<QComboBox>(panel), Qt::Key_End);
    ASSERT_TRUE(waitUntil([&] { return support::findControl<QComboBox>(panel)->currentText() == "Movies"; }));
    support::click(panel, "Create");
    ASSERT_TRUE(waitUntil([] { return data().isConnected() && data().currentLibrary()->name() == "First"; }, 90s));
    support::settle();

    // As the user does it, before any menu has been opened: the window is active again once its sheet has gone (as
    // the offscreen platform doesn't do by itself), and the keys go to whatever holds the focus.
    QApplication::setActiveWindow(&window());
    support::settle();
    ASSERT_TRUE(QApplication::focusWidget());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::ControlModifier);
    QStringList held;
    for (const QAction* item : window().findChildren<QAction*>()) {
        if (!item->shortcut().isEmpty())
            held << item->shortcut().toString();
    }
    // A set drops duplicates, so the sizes match only if no two actions share a shortcut: Ctrl+N,
    // Ctrl+O and Ctrl+N would give 2 against 3. Qt triggers neither of two actions whose shortcuts
    // clash.
    EXPECT_EQ(QSet(held.begin(), held.end()).size(), held.size()) << qPrintable(held.join(' '));
    EXPECT_TRUE(support::waitForWindow<DXNewProjectPanel>());
}

TEST_F(Lifecycle, TheNextStartReopensTheLibrary)
{
    startWithLibrary();
    const QString dbName = catalog().createLibrary("Second")->dbName();
    openLibrary(data().libraries().last());
    quit();
    start();
    ASSERT_TRUE(waitUntil([] { return data().isConnected(); }));
    // Compared by dbName, which tells the second library from the one that startWithLibrary()
    // opened.
    EXPECT_EQ(data().currentLibrary()->dbName(), dbName);
    EXPECT_TRUE(data().isMountedLibrary());
    EXPECT_EQ(window().windowTitle(), "Second — TrovaneDesk");
}

TEST_F(Lifecycle, ServicesStartAndStopInTheirOrderAfterTheLaunchSteps)
{
    // Declared before the application, so that it outlives the callbacks that write to it.
    QStringList log;
    DXAppDelegate app;
    for (const auto& [place, name] :
         {std::pair(ServicePlace::MediaCount, "counts"), std::pair(ServicePlace::DownloadAgent, "downloads")})
        app.addService(
            place, [&, name = QString(name)] { log << "+" + name; }, [&, name = QString(name)] { log << "-" + name; });
    // The step itself calls proceed, and the libraries load after that; hence "migrate" comes
    // before "loaded".
    app.addLaunchStep([&](auto proceed) {
        log << "migrate";
        proceed();
    });
    NOTI_LIBRARIES_LOADED.observe(&app, [&] { log << "loaded"; });
    app.launch();
    ASSERT_TRUE(waitUntil([&] { return app.isLaunched(); }, 90s));
    app.window().close();
    ASSERT_TRUE(waitUntil([&] { return app.hasFinished(); }, 90s));
    // The counts were added first but start second: the order comes from ServicePlace, not from
    // the calls to addService(). Stopping goes the other way round.
    EXPECT_EQ(log.join(' '), "migrate loaded +downloads +counts -downloads -counts");
}

TEST_F(Lifecycle, ATakenPortIsExplainedAndEndsTheApplication)
{
    QTcpServer squatter;
    // The port has to be taken before launch() and stay so until the application has finished.
    ASSERT_TRUE(squatter.listen(QHostAddress::LocalHost, preferences::servicePort()));
    DXAppDelegate app;
    int status = 0;
    QObject::connect(&app, &DXAppDelegate::finished, [&](int exitStatus) { status = exitStatus; });
    app.launch();
    ASSERT_TRUE(waitUntil([&] { return app.hasFinished(); }, 90s));
    EXPECT_THAT(presenter.takeAlert().toStdString(), HasSubstr(std::to_string(squatter.serverPort()) + " to "));
    EXPECT_EQ(status, EXIT_FAILURE);
}

TEST_F(Lifecycle, APackageOpensFromTheMenuAndIsClosedWhenItVanishes)
{
    startWithLibrary();
    const auto other = catalog().createLibrary("Archive");
    // The library leaves the catalogue but its package stays on disk, which gives the menu command
    // something to open.
    ASSERT_OK(client::deleteLibrary(other, client::Deletion::KeepPackage));

    presenter.willChoose({support::makeFolder("Plain folder")});
    runCommand(CommandId::OpenLibrary);
    EXPECT_THAT(presenter.takeAlert().toStdString(), HasSubstr("could not be opened"));

    presenter.willChoose({other->packageFolder()});
    runCommand(CommandId::OpenLibrary);
    ASSERT_TRUE(waitUntil([] { return data().isConnected() && data().currentLibrary()->name() == "Archive"; }, 90s));

    // Posted twice on purpose: after one alert has been taken none may be left, so the second post
    // must add nothing.
    NOTI_LIBRARY_DAMAGED.post();
    NOTI_LIBRARY_DAMAGED.post();
    EXPECT_THAT(presenter.takeAlert().toStdString(), HasSubstr("“Archive” was closed"));
    EXPECT_TRUE(presenter.alerts.isEmpty() && !data().currentLibrary());
}

TEST_F(Lifecycle, TheProgramRunsOnceTakesPackagesAndLeavesNoProcess)
{
    startWithLibrary();
    const auto other = catalog().createLibrary("Handed Over");
    quit();

    // The agents of the run above live as long as this process, and are not the program's.
    qputenv("PROGRAM_UNDER_TEST", qgetenv("TROVANE_HOME"));
    const auto program = [](const QStringList& arguments) {
        return support::required(Process::start({folders::program("TrovaneDesk"), arguments}));
    };
    const auto first = program({});
    // A taken port is the sign that the first program is up, which is why quit() came before it
    // was started.
    ASSERT_TRUE(waitUntil([] { return !machine::isPortFree(preferences::servicePort()); }, 90s));
    // The second program hands its package to the running one and ends with 0. The first then
    // stores the library as the current one, which is read here from the shared preferences.
    EXPECT_EQ(program({other->packageFolder()})->wait(60s), 0);
    EXPECT_TRUE(waitUntil([&] { return preferences::currentLibraryID() == other->dbName(); }, 60s));
    // At least one child must be there beside the program, or the empty list at the end would
    // prove little.
    EXPECT_GT(processesOfTheProgram().size(), 1);

    first->sendSignal(SIGTERM);
    EXPECT_EQ(first->wait(60s), 0);
    // Children may outlast the program for a moment, so this waits.
    EXPECT_TRUE(waitUntil([] { return processesOfTheProgram().isEmpty(); }))
        << qPrintable(processesOfTheProgram().join(' '));
}

} // namespace
