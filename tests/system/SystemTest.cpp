/*
 * Drives the whole product through its windows, as a user would, and checks the results by
 * comparing bytes and asking the catalog again. The long test plays three roles in turn: the
 * application inside this process, a second computer that is this same binary started again, and
 * the editor's extension beside the real program. Each stage leans on what the one before stored,
 * so their order matters. The other test kills one process in the middle of an import and checks
 * what is left. Helpers wait for a visible state before they act, since most work ends in the
 * background.
 */
#include "app/PreferencesWindow.h"
#include "app/Sidebar/SidebarSearchFields.h"
#include "app/Utils/AppProfile.h"
#include "app/Utils/DXCorvixAction.h"
#include "app/Utils/Preferences.h"
#include "app/WelcomeSheet.h"
#include "app/Window/Connect/DXConnectCorvixPanel.h"
#include "app/Window/Connect/DXRemoteLibraryPanel.h"
#include "app/Window/Connect/NetworkLogin.h"
#include "app/Window/Libraries/LibraryInfoView.h"
#include "app/Window/NewLibrary/DXNewLibraryPanel.h"
#include "app/Window/Users/DXUserInfoWindow.h"
#include "app/browser/search/DXSearchCache.h"
#include "app/browser/search/DXSearchResult.h"
#include "app/browser/search/SelectionFilters.h"
#include "app/browser/views/AssetItemModel.h"
#include "app/browser/views/ItemViewController.h"
#include "app/downloads/queue/DXDownloadManager.h"
#include "app/import/sheets/DXImportErrorPanel.h"
#include "app/import/sheets/DXImportOptionPanel.h"
#include "app/import/tests/ImportFixture.h"
#include "app/metadata/DXInspectorViewController.h"
#include "app/players/DXPlayViewController.h"
#include "app/players/core/AssetPlayerView.h"
#include "app/players/core/DXAVPlayerDragOutView.h"
#include "app/workflows/editor/DXWorkflowPanel.h"
#include "app/workflows/editor/DXWorkflowPredicateEditor.h"
#include "app/workflows/editor/DXWorkflowWindowController.h"
#include "app/workflows/tests/WorkflowsTest.h"
#include "catalog-client/AssetWorkflows.h"
#include "catalog-client/DXWorkflowGroupManager.h"
#include "catalog-client/core/DXAnnotation.h"
#include "catalog-client/core/DXLibraryManager.h"
#include "controls/DXSlateSearchField.h"
#include "controls/DXSlateTokenField.h"
#include "extension-variants/ExtensionProfile.h"
#include "extension/TrovaneCutExtensionService.h"
#include "extension/TrovaneFCPXPluginViewController.h"
#include "extension/browser/BrowserCommands.h"
#include "extension/browser/MainViewController.h"
#include "extension/host/Host.h"
#include "platform/FileCopy.h"
#include "platform/Folders.h"
#include "platform/Identifiers.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "platform/Settings.h"
#include "platform/desktop/Editors.h"
#include "service-links/request/Requests.h"

#include <QMenuBar>
#include <QTest>

#include <csignal>

namespace {

// The user that the first computer creates. The second computer logs in with the same two
// constants, which agree because both run this binary.
constexpr auto kUserID = "maria@example.com";
constexpr auto kPassword = "long enough";

/// A one-page document.
constexpr auto kPDF = R"(%PDF-1.1
1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj
2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj
3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 100 200]>>endobj
trailer<</Root 1 0 R>>)";

/// The features together, as an editor uses them.
class System : public ImportFixture {
protected:
    /// Copies a folder's files into the project, through the import sheet.
    void beginImport(const QString& folder)
    {
        // Needs an open library with at least one project, since the first one is the target.
        DXCorvixAction::importOptionActionWithURLs({folder},
                                                   DXAppData::sharedData().currentLibrary()->projects().first());
        clickImport();
    }

    /// Starts the import that the sheet on screen offers; into a new project when it has a name.
    void clickImport(const QString& newProject = {})
    {
        auto* sheet = waitForWindow<DXImportOptionPanel>();
        // The sheet can be on screen before its options are, so the import waits for the video
        // box. A failed ASSERT leaves this function alone; the caller goes on.
        ASSERT_TRUE(waitUntil([&] { return findControl<QCheckBox>(sheet, LocalizedString("import.video")); }));
        if (!newProject.isEmpty())
            fill(sheet, LocalizedString("import.target.name.placeholder"), newProject);
        click(sheet, "Import");
    }

    /// Waits for the end of the import, and closes any list of failures. Gives what the user was told.
    QString endOfImport()
    {
        // The import is over when an alert has come and no sheet hangs on the window any more.
        // Lists of failures are dismissed at every look, as an open one could hold up the end. An
        // alert left over from earlier would count as well, so callers start with none.
        const auto hasEnded = [&] {
            for (QWidget* shown : visibleWindows()) {
                if (auto* failures = dynamic_cast<DXImportErrorPanel*>(shown))
                    failures->reject();
            }
            return !presenter.alerts.isEmpty() && !Sheet::isAttachedTo(&window());
        };
        EXPECT_TRUE(waitUntil(hasEnded, 120s));
        // Takes every alert, so that a later wait does not find an old one.
        QStringList told;
        while (!presenter.alerts.isEmpty())
            told.append(presenter.takeAlert());
        return told.join('\n');
    }

    static bool pageLists(qsizetype count)
    {
        const DXSearchCache& search = DXSearchCache::sharedCache();
        return waitUntil([&] {
            // There may be no result at all before the first search has ended, hence the check of
            // the pointer before its items are counted.
            return !search.isSearching() && search.searchResult() && search.searchResult()->items().size() == count;
        });
    }

    /// Types into the sidebar's search field, and waits for that many results.
    bool search(const QString& text, qsizetype count)
    {
        auto* searchField = window().findChild<SidebarSearchFields*>()->currentField();
        // Keys add to what the field already holds, so it has to be empty for the text to be
        // searched as given.
        QTest::keyClicks(searchField, text);
        QTest::keyClick(searchField, Qt::Key_Return);
        return pageLists(count);
    }

    /// Selects all that the browser shows, and waits until that many are selected.
    bool selectAll(qsizetype count)
    {
        // A view is picked by its row count, and the selection is made again at each look, because
        // rows may arrive late. What counts in the end is the selection that the application
        // itself reports.
        return waitUntil([&] {
            for (QAbstractItemView* view : window().findChildren<QAbstractItemView*>()) {
                if (view->isVisible() && view->model()->rowCount() == count)
                    view->selectAll();
            }
            return selection::selectedAssetItems().size() == count;
        });
    }

    /// The item of the main menu with this title, at any depth.
    QAction* menuItem(const QString& title)
    {
        for (QAction* menu : window().menuBar()->actions()) {
            // An entry of the menu bar that has no menu yields null here and is passed over.
            if (QAction* item = menu->menu() ? findMenuItem(menu->menu(), title) : nullptr)
                return item;
        }
        return nullptr;
    }
};

/// Starts from nothing, as a new user does.
class WholeSystem : public System {
protected:
    // The inherited set-up is left out, so a test chooses when start() runs and can prepare
    // settings before it.
    void SetUp() override {}

    /// Starts for the first time, and makes the first library from the welcome, in a folder that the user chooses.
    void makeLibrary(const QString& name)
    {
        start();
        click(waitForWindow<WelcomeSheet>(), "New Library…");
        auto* panel = waitForWindow<DXNewLibraryPanel>();
        ASSERT_TRUE(panel);
        fill(panel, "Name", name);
        // The answer has to be ready before the key: End jumps to the last entry of the box, which
        // asks for a folder. The box then shows the name of the chosen folder, "Movies", and that
        // is the sign to go on.
        presenter.willChoose({makeFolder("Movies")});
        QTest::keyClick(findControl<QComboBox>(panel), Qt::Key_End);
        ASSERT_TRUE(waitUntil([&] { return findControl<QComboBox>(panel)->currentText() == "Movies"; }));
        click(panel, "Create");
        const DXAppData& data = DXAppData::sharedData();
        // The name is compared too, so that being connected to some other library would not pass
        // for success.
        ASSERT_TRUE(waitUntil([&] { return data.isConnected() && data.currentLibrary()->name() == name; }, 90s));
    }

    /// Builds a workflow that copies to the folder in the editor, and runs it on the selection from the menu.
    void runCopyWorkflow(const QString& name, const QString& folder)
    {
        runCommand(CommandId::Workflows);
        auto* panel = waitForWindow<DXWorkflowPanel>();
        click(panel, "New Workflow");
        auto* editor = waitForWindow<DXWorkflowWindowController>();
        fill(editor, "Name", name);
        // The last row is taken as the one to fill in, so this counts on a new workflow that has
        // its action there.
        auto* row = editor->findChildren<DXWorkflowPredicateEditorRowTemplate*>().last();
        pick(row, "Action", LocalizedString("kDXWorkflowCopy"));
        // Lets whatever the choice of action set off come to an end before the row is asked for
        // its destination.
        settle();
        presenter.willChoose({folder});
        pick(row, "Destination Folder", LocalizedString("Copy.Select..."));
        // The editor is closed only after the box shows the folder, so that the workflow is not
        // saved without its destination.
        ASSERT_TRUE(waitUntil([&] {
            return findControl<QComboBox>(row, "Destination Folder")->currentText() == paths::fileName(folder);
        }));
        closeWith(editor, "OK");
        closeWith(panel, "Done");

        // The workflow appears in the main menu under its own name. It has to be enabled, because
        // trigger() does nothing on a disabled action and the test would then wait in vain for a
        // job.
        QAction* item = menuItem(name);
        ASSERT_TRUE(item && item->isEnabled());
        item->trigger();
    }

    /// The library is shared, and a user of this computer may open it.
    void shareWithUser()
    {
        runCommand(CommandId::ShowLibraryInfo);
        QCheckBox* shared = nullptr;
        // The condition stores the box that it finds, so the pointer is set once the wait has
        // succeeded.
        ASSERT_TRUE(waitUntil([&] { return (shared = findControl<QCheckBox>(&window(), "Shared on the network")); }));
        shared->click();
        const LibraryPtr library = DXAppData::sharedData().currentLibrary();
        // Sharing must have reached the library before a user is given access to it.
        ASSERT_TRUE(waitUntil([&] { return library->permissions().shared; }));

        runCommand(CommandId::Preferences);
        auto* preferences = waitForWindow<PreferencesWindow>();
        preferences->showPane(PanePlace::Users);
        settle();
        click(preferences, "Add User…");
        auto* sheet = waitForWindow<DXUserInfoWindow>();
        fill(sheet, "Name", "Maria Keller");
        fill(sheet, "User ID", kUserID);
        fill(sheet, "Password", kPassword);
        click(sheet, "Create User");
        // The box is ticked through the model, with no need for its place on screen. One row is
        // expected, as this home has a single library.
        QAbstractItemModel* allowed = findControl<QTreeView>(preferences, "Libraries This User May Open")->model();
        ASSERT_TRUE(waitUntil([&] { return allowed->rowCount() == 1; }));
        allowed->setData(allowed->index(0, 0), Qt::Checked, Qt::CheckStateRole);
        // The permission has to be stored before the other computer tries to log in.
        settle();
        preferences->close();
    }

    /// Runs the other computer until it has downloaded the asset's master, and gives what it received.
    QByteArray downloadOnOtherComputer(const AssetPtr& asset)
    {
        const QString received = scratchPath("received");
        // Starts this very binary again. Its testMain makes a fresh root and home, which is what
        // turns it into another computer. The filter and the flag pick the disabled test, and the
        // environment carries the port, the asset's name and the place for the result.
        const Command command{.program = QCoreApplication::applicationFilePath(),
                              .arguments = {"--gtest_also_run_disabled_tests", "--gtest_filter=OtherComputer.*"},
                              .environment = {{"FIRST_COMPUTER_PORT", QString::number(preferences::servicePort())},
                                              {"FIRST_COMPUTER_ASSET", asset->name()},
                                              {"FIRST_COMPUTER_RECEIVED", received}}};
        const std::unique_ptr<Process> computer = required(Process::start(command));
        std::optional<int> status;
        // Asks without blocking, so the main loop of the first computer keeps turning while the
        // second one is its client.
        EXPECT_TRUE(waitUntil([&] { return (status = computer->wait(0ms)).has_value(); }, 120s));
        // The exit status is 0 only if the test over there passed. A process that has not ended
        // leaves the optional empty, which is not equal to 0 either.
        EXPECT_EQ(status, 0);
        // A missing file gives empty bytes, which the caller's comparison with the master then
        // reports.
        return files::read(received).valueOr({});
    }
};

/// The bytes of the file that an FCPXML document names for a clip.
QByteArray mediaIn(const QString& document, const QString& clip)
{
    // The program prints the attribute with a line break after it, hence the trimming. The source
    // is a URL, so escapes such as %20 have to be decoded before it is a path.
    const QString source = run("xmllint", {"--xpath", QString("string(//asset[@name='%1']/@src)").arg(clip), document});
    return contentOf(QUrl(source.trimmed()).toLocalFile());
}

/// Whether the clip has its tag and its marker.
bool isTaggedAndMarked(const AssetPtr& clip)
{
    // A search that fails counts as not marked yet, which lets callers poll this. Exactly one tag
    // and one marker are asked for, so a doubled one fails too.
    const auto marks = DXSearchManager::sharedManager().searchAnnotationInAsset(clip, clip->library());
    return clip->tags() == QStringList{"golden"} && marks && marks->annotations.size() == 1;
}

/// The program itself, as a process, and this process as the editor's extension beside it.
class ProgramAndExtension {
public:
    /// Makes this process a guest of the program, once the application inside it has quit. The extension is to open
    /// that library, with its assets by name, and hand them to an editor that is installed.
    explicit ProgramAndExtension(const QString& dbName)
    {
        required(desktop::setEditor(desktop::kFinalCutProX, {"editor", "10.6.5"}));
        // The program and the extension keep separate settings, so the library and the sort order
        // are written to both domains, before either of them starts.
        for (const QString& domain : {AppProfile().settingsDomain, extension::kBundleIdentifier})
            required(Settings(Settings::pathForDomain(domain))
                         .setValues({{preferences::currentLibraryID.key(), dbName},
                                     {preferences::sortFieldName.key(), "name"},
                                     {preferences::sortAscending.key(), true}}));
        extension::installProfile();
    }

    ~ProgramAndExtension()
    {
        // The extension goes first, while the program that it talks to still runs. After
        // quitProgram() there is no program left to stop.
        m_extension.reset();
        settle();
        if (m_program)
            m_program->stop(60s);
    }

    /// Starts the program, and waits until its catalog server serves this library.
    void startProgram(const QString& dbName)
    {
        m_program = required(Process::start(
            {.program = folders::program("TrovaneDesk"), .environment = {{"QT_QPA_PLATFORM", "offscreen"}}}));
        auto& manager = client::DXLibraryManager::sharedManager();
        // Three things come one after another: the program can be joined, the library is in its
        // list, and a search for one item is answered. The list is loaded again at each look,
        // because the library may be missing from an earlier one. Only the answered search shows
        // that the server really serves it.
        const auto isServed = [&] {
            if (!extension::joinApplication())
                return false;
            manager.loadAllLibraries();
            const LibraryPtr library = manager.libraryForDBName(dbName);
            return library && library->post("assets/search", {{"page", 0}, {"limit", 1}}).ok();
        };
        ASSERT_TRUE(waitUntil(isServed, 90s)) << "The program did not start";
        settle();
    }

    /// Quits the program as the desktop does at logout, and waits until no process that it started is left.
    void quitProgram()
    {
        m_program->sendSignal(SIGTERM);
        // The exchange empties the member first, so the destructor does not stop a program that
        // has already ended. Status 0 is required: a program that died of the signal would not
        // give it.
        EXPECT_EQ(std::exchange(m_program, nullptr)->wait(60s), 0);
        // Services that outlive the program no longer descend from this process, so they show up
        // as strays. They must be gone before startProgram() runs again, or the new program could
        // meet the old ones.
        EXPECT_TRUE(waitUntil([] { return strayProcesses().isEmpty(); }, 60s))
            << qPrintable(strayProcesses().join(' '));
    }

    void startExtension()
    {
        // The program must be serving its library by now, since the extension works as its guest.
        m_extension = std::make_unique<extension::TrovaneCutExtensionService>(m_host);
        showWindow(&window());
        settle();
    }

    // Valid only between startExtension() and the destructor, as the service is not checked for
    // null. The same holds for results() and listsItems().
    extension::TrovaneFCPXPluginViewController& window() const { return *m_extension->viewController(); }
    ItemViewController& results() const { return window().mainViewController().resultViewController(); }

    /// Waits until the search has ended with this many items on screen.
    testing::AssertionResult listsItems(qsizetype count) const
    {
        const DXSearchCache& search = DXSearchCache::sharedCache();
        if (waitUntil(
                [&] {
                    // Counts the rows of the view's model and not those of the search, so a result
                    // that has not reached the window yet does not pass.
                    return search.searchResult() && !search.isSearching() && results().model().items().size() == count;
                },
                60s))
            return testing::AssertionSuccess();
        QStringList shown;
        for (const auto& item : results().model().items())
            shown << item->imageTitle();
        return testing::AssertionFailure() << "Shown: " << qPrintable(shown.join(", "));
    }

    /// Runs an item of the results' context menu.
    static void chooseFromMenu(const QString& title)
    {
        // The menu is filled but never shown; the action is triggered directly and does its work
        // before the menu goes out of scope.
        QMenu menu;
        extension::fillContextMenu(menu);
        QAction* item = findMenuItem(&menu, title);
        ASSERT_TRUE(item && item->isEnabled()) << qPrintable(title);
        item->trigger();
    }

private:
    // Null before startProgram() and again after quitProgram().
    std::unique_ptr<Process> m_program;
    // Declared before the service that is built on it, so it is destroyed after that.
    extension::WindowHost m_host;
    std::unique_ptr<extension::TrovaneCutExtensionService> m_extension;
};

/// A second installation, in a home of its own, as on another computer. It runs only when the test above starts it.
using OtherComputer = WholeSystem;

// The parameter is the name of the program to kill.
class KilledDuringAnImport : public System, public testing::WithParamInterface<const char*> {};

} // namespace

TEST_F(WholeSystem, ANewUserWorksWithAShootAndFindsItAllAgain)
{
    testmedia::makeClip("shoot/Harbour.mov", {.frames = 100});
    // Lies one folder deeper, with a space in its path, so the import has to descend to reach the
    // count of five.
    testmedia::makeClip("shoot/day 2/Ridge.mp4");
    testmedia::makeSound("shoot/Room tone.wav");
    testmedia::makeStill("shoot/Slate.png");
    makeFile("shoot/Call sheet.pdf", kPDF);

    makeLibrary("Coast");
    presenter.willChoose({scratchPath("shoot")});
    runCommand(CommandId::ImportFiles);
    clickImport("Shoot");
    EXPECT_THAT(endOfImport().toStdString(), testing::StartsWith("5 items were imported"));
    listAssetsByName(5);
    // Names come without their extensions and in alphabetical order. Harbour is at index 1, which
    // the rest of the test relies on.
    ASSERT_THAT(assetNames(), ElementsAre("Call sheet", "Harbour", "Ridge", "Room tone", "Slate"));
    QList<MediaType> kinds;
    for (const AssetPtr& asset : assets())
        kinds << asset->type();
    using enum MediaType;
    // In the order of the names above: the call sheet is a document, Harbour and Ridge are videos,
    // Room tone is a sound and Slate a picture.
    EXPECT_EQ(kinds, QList({Document, Video, Video, Audio, Image}));

    // Leaves Harbour as the single result, so row 0 of the player's list can be no other asset.
    ASSERT_TRUE(search("Harb", 1));
    runCommand(CommandId::ViewPlay);
    DXPlayViewController& playView = *app().find<DXPlayViewController>();
    playView.selectRow(0);
    // The player is dereferenced right below, so the test first waits until the clip can be played
    // and its annotation edited.
    ASSERT_TRUE(waitUntil([&] { return playView.editableAnnotation() && playView.playable(); }));
    AssetPlayerView& player = *playView.selectedPlayer();
    // Chosen, it plays.
    ASSERT_TRUE(waitUntil([&] { return player.isPlaying() && player.position() > 0; }));
    // Paused first, so that the marker is set at a position that stands still.
    runCommand(CommandId::PlaybackPause);
    ASSERT_TRUE(waitUntil([&] { return !player.isPlaying(); }));
    QTest::keyClick(&player.playerView(), Qt::Key_M);

    runCommand(CommandId::InspectorInfo);
    auto* tags = findControl<DXSlateTokenField>(app().find<DXInspectorViewController>());
    ASSERT_TRUE(tags);
    QTest::keyClicks(tags->editor(), "golden");
    QTest::keyClick(tags->editor(), Qt::Key_Return);

    // Asks for the asset again at each call, so that the wait below can see a tag or marker that
    // was stored meanwhile.
    const auto harbour = [] { return assets().at(1); };
    // The exports and the restarted program are checked for this marker later, so it has to be
    // stored before the test goes on.
    ASSERT_TRUE(waitUntil([&] { return isTaggedAndMarked(harbour()); }));

    const QString backup = makeFolder("Backup");
    runCopyWorkflow("Backup", backup);
    QList<client::DXWorkflowItem> jobs;
    ASSERT_TRUE(waitUntil(
        [&] {
            // The list is empty until the workflow has started. Without the check for that, having
            // no jobs could pass for having finished them all.
            jobs = client::AssetWorkflows(harbour()).loadWorkflowItems();
            return !jobs.isEmpty() && client::DXWorkflowGroupManager::isFinishedWorkflowItems(jobs);
        },
        90s));
    // Stops here on any other count, since the first job is read next.
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_EQ(jobs[0].jobStatus, JobStatus::Done) << qPrintable(jobs[0].errorMessage);
    // The yardstick for all that follows: the backup, the media of both exports and the download
    // must have these same bytes.
    const QByteArray master = contentOf(harbour()->managedMasterPath());
    EXPECT_EQ(contentOf(paths::join(backup, "Harbour.mov")), master);

    const QString exported = scratchPath("out.fcpxml");
    presenter.willChoose({exported});
    runCommand(CommandId::ExportFCPXML);
    ASSERT_TRUE(waitUntil([&] { return files::exists(exported); }));
    EXPECT_EQ(run("xmllint", {"--xpath", "count(//asset-clip[@name='Harbour']/marker)", exported}).trimmed(), "1");
    // The document has to name a file with the master's content; where that file lies is left
    // open.
    EXPECT_EQ(mediaIn(exported, "Harbour"), master);

    shareWithUser();
    // Runs while the application in this process is still up, because the other computer connects
    // to its port.
    EXPECT_EQ(downloadOnOtherComputer(harbour()), master);

    // The extension below shares this process's last search, as a real one would not.
    QTest::keyClick(window().findChild<SidebarSearchFields*>()->currentField(), Qt::Key_Escape);
    ASSERT_TRUE(pageLists(5));

    // From here on the program itself runs, and this process is the editor's extension beside it.
    const QString dbName = DXAppData::sharedData().currentLibrary()->dbName();
    // ProgramAndExtension requires that the application here has quit, so the library's name was
    // read before.
    quit();
    ProgramAndExtension program(dbName);
    program.startProgram(dbName);
    program.startExtension();
    ASSERT_TRUE(program.listsItems(5));
    auto* field = program.window().findChild<DXSlateSearchField*>();
    QTest::mouseClick(field, Qt::LeftButton);
    // The closing \r is typed as the Return key.
    QTest::keyClicks(field, "Harb\r");
    ASSERT_TRUE(program.listsItems(1));
    program.results().itemView().selectionModel()->select(
        program.results().model().index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // The item is named after the editor that the constructor registered as installed.
    program.chooseFromMenu("Final Cut Pro X");
    ASSERT_TRUE(waitUntil([&] { return !desktopSession.launched.isEmpty(); }));
    // The launch is recorded by the test's desktop session, and the last argument is the document
    // handed to the editor.
    const QString handedOver = desktopSession.launched.takeFirst().arguments.last();
    EXPECT_EQ(run("xmllint", {"--xpath", "count(//asset-clip[@name='Harbour']/marker)", handedOver}).trimmed(), "1");
    EXPECT_EQ(mediaIn(handedOver, "Harbour"), master);

    // Quits and starts the program once more, so what is found from here on must have been stored
    // and not just held in memory.
    program.quitProgram();
    program.startProgram(dbName);
    const LibraryPtr library = client::DXLibraryManager::sharedManager().libraryForDBName(dbName);
    // The empty predicate sets no condition, and a limit of 100 leaves ample room for the five
    // assets.
    const AssetList stored =
        required(DXSearchManager::sharedManager().searchAssetWithLibrary(library, Predicate(), 0, 100)).result;
    QStringList names;
    for (const AssetPtr& asset : stored)
        names << asset->name();
    // No order was asked of this search, so the names are sorted before they are compared.
    names.sort();
    EXPECT_THAT(names, ElementsAre("Call sheet", "Harbour", "Ridge", "Room tone", "Slate"));
    const auto clip = std::ranges::find(stored, QString("Harbour"), &DXAsset::name);
    // Guards the dereference of the iterator that follows.
    ASSERT_NE(clip, stored.end());
    EXPECT_TRUE(isTaggedAndMarked(*clip));
    jobs = client::AssetWorkflows(*clip).loadWorkflowItems();
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_EQ(jobs[0].jobStatus, JobStatus::Done);
    // Logs in as the user whom shareWithUser() made, which shows that the account outlived the
    // restart too.
    http::Request login =
        DXGetURLRequest(library->connection().url("/corvix/login"), kUserID, MD5String(kPassword), newUUID(), "Mac");
    setJSONBody(login, QVariantMap{{"forcelogin", true}});
    EXPECT_OK(DXSendSynchronousRequest(login));
    program.quitProgram();
}

TEST_F(OtherComputer, DISABLED_LogsInToTheFirstAndDownloadsAMaster)
{
    // Set before start(), so that this home does not begin as a new user's, with the welcome that
    // makeLibrary() goes through.
    preferences::isFirstExecution.set(false);
    start();
    const int port = qEnvironmentVariableIntValue("FIRST_COMPUTER_PORT");
    app().find<NetworkLogin>()->connectRemoteLibraryAction({port, [](const QString&) { return false; }});
    auto* panel = waitForWindow<DXConnectCorvixPanel>();
    ASSERT_TRUE(panel);
    // Both computers are this machine, so the port from the environment is what leads to the first
    // one.
    fill(panel, "Server", "127.0.0.1");
    fill(panel, "User ID", kUserID);
    fill(panel, "Password", kPassword);
    click(panel, "Connect");
    click(waitForWindow<DXRemoteLibraryPanel>(), "Add");
    const DXAppData& data = DXAppData::sharedData();
    // "Coast" is the name that the first computer gave its library; the two tests have to agree on
    // it.
    ASSERT_TRUE(waitUntil([&] { return data.isConnected() && data.currentLibrary()->name() == "Coast"; }, 90s));

    listAssetsByName(5);
    ASSERT_TRUE(search(qEnvironmentVariable("FIRST_COMPUTER_ASSET"), 1));
    ASSERT_TRUE(selectAll(1));
    runCommand(CommandId::DownloadMedia);
    DXDownloadManager& queue = DXDownloadManager::sharedManager();
    // Looks for exactly one item that has completed. On a timeout the message is taken with
    // value(0), which gives an empty item if nothing was queued.
    ASSERT_TRUE(waitUntil(
        [&] {
            const QList<DXDownloadItem> items = queue.downloadItems();
            return items.size() == 1 && items[0].downloadStatus == DownloadStatus::Completed;
        },
        90s))
        << qPrintable(queue.downloadItems().value(0).errorMessage);
    const QString downloaded = queue.downloadItems()[0].downloadedPath;
    EXPECT_EQ(paths::parent(downloaded), folders::downloads());
    // Both computers share one disk here: the first compares the bytes.
    ASSERT_OK(files::copy(downloaded, qEnvironmentVariable("FIRST_COMPUTER_RECEIVED")));
    quit();
}

TEST_P(KilledDuringAnImport, LosesNothingAndTheNextImportWorks)
{
    // Enough clips that the import is still under way when the process is killed.
    constexpr int kClips = 30;
    // All takes share these bytes, so a single copy is enough to check every master.
    const QByteArray clip = contentOf(testmedia::makeClip("clip.mov"));
    for (int number = 0; number < kClips; ++number)
        makeFile(QString("shoot/Take %1.mov").arg(number), clip);

    beginImport(scratchPath("shoot"));
    int victim = 0;
    // Waits for the third master, so the import is well under way, and only then looks for the
    // process. An id of 0 means that it does not run yet and keeps the wait going; kill() with 0
    // would signal the whole process group of the test. ownProcess() spares the same program of
    // another test.
    ASSERT_TRUE(waitUntil([&] { return masters().size() > 2 && (victim = ownProcess(GetParam())); }));
    ::kill(victim, SIGKILL);
    const QString told = endOfImport();

    const LibraryPtr library = catalog().library();
    // The killed process may have been part of the catalog, so the test waits until a search is
    // answered again before it reads the assets.
    ASSERT_TRUE(waitUntil(
        [&] { return bool(DXSearchManager::sharedManager().searchAssetWithLibrary(library, Predicate(), 0, 1)); },
        60s));
    const AssetList arrived = assets();
    // Losing some clips is allowed, but not in silence: with 29 of 30 the user must have been told
    // of the failure.
    if (arrived.size() < kClips)
        EXPECT_THAT(told.toStdString(), testing::HasSubstr("could not be imported"));
    // Whatever did arrive has to be complete; a master cut off by the kill would differ from the
    // clip.
    for (const AssetPtr& asset : arrived)
        EXPECT_TRUE(contentOf(asset->managedMasterPath()) == clip) << qPrintable(asset->name());
    // The originals must all still be there, whichever process died.
    EXPECT_EQ(files::list(scratchPath("shoot"))->size(), kClips);

    settle();
    // An alert that came late from the first import would otherwise end the wait for the second at
    // once.
    presenter.alerts.clear();
    // The folder holds this one clip, so the library has to grow by exactly one.
    beginImport(paths::parent(makeFile("later/Pickup.mov", clip)));
    endOfImport();
    EXPECT_EQ(assets().size(), arrived.size() + 1);
}

// Each name becomes the ending of its test's name, which is why the names may hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Each, KilledDuringAnImport,
                         testing::Values("CorvixCatalogService", "CorvixDocumentServer", "FileCopyWorker",
                                         "JobEngineWorker"),
                         [](const auto& program) { return program.param; });
