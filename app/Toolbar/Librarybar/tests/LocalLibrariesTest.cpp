/*
 * Drives the whole application through its windows and checks both what the bar shows and what is
 * on disk. The fixture finds the bar's title and the rows of the list, and gives the two places of
 * a library's database: the live folder and the backup in its package. Several tests quit and
 * start again, because restoring, backing up and reopening happen at the start. Answers to dialogs
 * are queued on the presenter before the step that asks, and results that come from background
 * work are waited for.
 */
#include "app/Toolbar/Librarybar/InlineField.h"
#include "app/Toolbar/Librarybar/tests/LibrariesTest.h"
#include "app/Utils/LibraryExtensions.h"
#include "app/Utils/Preferences.h"
#include "app/WelcomeSheet.h"
#include "app/Window/Libraries/DXLibrarybarCellView.h"
#include "app/Window/Libraries/LibraryInfoView.h"
#include "app/Window/Libraries/LibraryListView.h"
#include "app/Window/Migration/SearchIndexPanel.h"
#include "app/Window/NewLibrary/DXNewLibraryPanel.h"
#include "app/Window/NewLibrary/LibraryLocation.h"
#include "app/garbage/DXGarbageInterface.h"
#include "catalog-client/core/ClientNotifications.h"
#include "catalog-client/core/DXCorvixUtil.h"
#include "catalog-client/core/DXUser.h"
#include "controls/DXSlateLabel.h"
#include "platform/FileCopy.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/Texts.h"
#include "service-links/request/Requests.h"
#include "tests/support/Programs.h"

using namespace client;
using namespace support;
using testing::HasSubstr;

namespace {

class LocalLibraries : public LibrariesTest {
protected:
    [[nodiscard]] bool barShows(const QString& title)
    {
        return waitUntil([&] { return waitFor<InlineField>("Library Name")->text() == title; });
    }

    // The command toggles the list, so it is run only when no list is found; otherwise it would
    // close the one in use.
    DXLibrarybarCellView* rowOf(const QString& name)
    {
        if (!findControl<LibraryListView>(&window()))
            runCommand(CommandId::ShowLibraryList);
        return waitFor<DXLibrarybarCellView>(name);
    }

    // Emits the row's signal directly. The question that follows is answered by the presenter.
    void remove(const QString& name) { emit rowOf(name)->deleteRequested(); }

    static QString databaseOf(const LibraryPtr& library)
    {
        return paths::join(DXCorvixUtil::mongoDBFolder(), library->dbName());
    }
    // For a package Demo.trovane with database demo this is Demo.trovane/Database/demo.
    static QString backupOf(const LibraryPtr& library)
    {
        return paths::join(library->packageFolder(), "Database", library->dbName());
    }
};

TEST_F(LocalLibraries, ANewUserMakesALibraryAndFindsItAgain)
{
    start();
    click(waitForWindow<WelcomeSheet>(), "New Library…");
    auto* panel = waitForWindow<DXNewLibraryPanel>();
    ASSERT_TRUE(panel);
    fill(panel, "Name", "Demo");
    // A name alone is not enough: a folder has still to be chosen.
    EXPECT_FALSE(findControl<QPushButton>(panel, "Create")->isEnabled());

    const QString folder = makeFolder("Movies");
    // The answer must be waiting before End moves to the last entry of the box, since choosing
    // that entry asks for a folder.
    presenter.willChoose({folder});
    QTest::keyClick(findControl<QComboBox>(panel), Qt::Key_End);
    ASSERT_TRUE(waitUntil([&] { return findControl<QComboBox>(panel)->currentText() == "Movies"; }));
    savePicture(panel, "library-new");
    click(panel, "Create");
    ASSERT_TRUE(waitUntilOpen("Demo"));
    EXPECT_TRUE(barShows("Demo"));
    EXPECT_EQ(data().currentLibrary()->packageFolder(), folder + "/Demo.trovane");
    quit();

    start();
    ASSERT_TRUE(waitUntilOpen("Demo"));
    runCommand(CommandId::NewLibrary);
    // The earlier pointer belongs to the first run, so the panel is looked up afresh.
    panel = waitForWindow<DXNewLibraryPanel>();
    // One name is already taken and the other would lead out of the chosen folder. The count below
    // shows that neither attempt added a library.
    for (const auto& [name, key] : {std::pair("Demo", "library.message.exist.library"),
                                    std::pair("../Demo", "library.message.cant.create.library")}) {
        fill(panel, "Name", name);
        click(panel, "Create");
        EXPECT_EQ(presenter.takeAlert(), LocalizedString(key));
    }
    EXPECT_EQ(data().libraries().size(), 1);
}

TEST_F(LocalLibraries, APackageMadeAsTheServerGuideShowsOpensWithItsMediaAtHand)
{
    startWithLibrary();
    // Only its project tree, registered over REST.
    const QString package = scratchPath("Demo.trovane");
    ASSERT_OK(files::makeFolder(package + "/Project"));
    ASSERT_OK(files::write(package + "/Project/project.plist",
                           R"(<plist version="1.0"><dict><key>projects</key><array/></dict></plist>)"));
    const DXConnection connection = data().currentLibrary()->connection();
    http::Request request =
        DXGetURLRequest(connection.url("/corvix/libraries"), connection.user->id(), connection.user->password());
    const QVariantMap entry{{"dbname", "demo"}, {"name", "Demo"}, {"type", 0}, {"packagefolder", package}};
    setJSONBody(request, QVariantMap{{"library", QVariantList{entry}}});
    // A failed request, or a reply without an error field, gives -1 and so fails here too.
    ASSERT_EQ(DXSendSynchronousRequest(request).valueOr({}).toMap().value("error", -1), 0);

    LibraryPtr demo;
    // The library was registered behind the application's back, so the test waits until the list
    // has picked it up.
    ASSERT_TRUE(waitUntil([&] {
        for (const LibraryPtr& library : data().libraries())
            demo = library->dbName() == "demo" ? library : demo;
        return demo != nullptr;
    }));
    openLibrary(demo);
    EXPECT_TRUE(data().isMountedLibrary());
}

TEST_F(LocalLibraries, TheListSwitchesAndRemovesButKeepsThePackages)
{
    startWithLibrary();
    const LibraryPtr archive = catalog().createLibrary("Archive");
    const LibraryPtr unplugged = catalog().createLibrary("Unplugged");
    // With its package moved away the library stays listed, but its row must say that it is
    // offline.
    ASSERT_OK(files::move(unplugged->packageFolder(), scratchPath("elsewhere")));
    ASSERT_TRUE(barShows("Library"));
    EXPECT_TRUE(waitUntil([&] { return findControl<QLabel>(rowOf("Unplugged"), "Offline") != nullptr; }));
    savePicture(&window(), "library-list");

    click(rowOf("Archive"), "Open This Library");
    ASSERT_TRUE(waitUntilOpen("Archive"));

    presenter.willAnswer(AlertButton::Cancel);
    remove("Library");
    // Gives a removal that ignored the Cancel time to show itself; the three libraries must still
    // be there.
    settle();
    EXPECT_EQ(data().libraries().size(), 3);

    remove("Library");
    ASSERT_TRUE(waitUntil([&] { return !findControl<DXLibrarybarCellView>(&window(), "Library"); }, 90s));
    // Removing a library that is not open must leave the open one alone.
    EXPECT_EQ(data().currentLibrary(), archive);
    EXPECT_TRUE(barShows("Archive"));

    // The last to go is the open one. After it the bar closes the list by itself, which is why the
    // wait also looks for the list to be gone.
    remove("Unplugged");
    remove("Archive");
    ASSERT_TRUE(
        waitUntil([&] { return data().libraries().isEmpty() && !findControl<LibraryListView>(&window()); }, 90s));
    EXPECT_TRUE(barShows("No Library"));
    EXPECT_FALSE(commands::state(CommandId::ShowLibraryList).enabled);
    // The pointer outlives the removal, so the package of a library no longer listed can still be
    // checked.
    EXPECT_TRUE(files::isFolder(backupOf(archive)));
}

TEST_F(LocalLibraries, ALibraryThatCannotBeOpenedLeavesNoneOpen)
{
    startWithLibrary();
    const LibraryPtr other = catalog().createLibrary("Other");
    // The row is fetched and settled while the package is in place. Moving the package afterwards
    // makes the opening itself fail.
    DXLibrarybarCellView* row = rowOf("Other");
    settle();
    ASSERT_OK(files::move(other->packageFolder(), scratchPath("elsewhere")));
    click(row, "Open This Library");
    EXPECT_THAT(nextAlert(), HasSubstr("“Other” could not be opened"));
    EXPECT_TRUE(barShows("No Library"));
}

TEST_F(LocalLibraries, NameDescriptionAndSharingAreEditedInPlace)
{
    startWithLibrary();
    const LibraryPtr library = catalog().library();
    ASSERT_TRUE(barShows("Library"));
    // Return keeps the default that stands in for an empty description.
    auto* description = waitFor<InlineField>("Library Description");
    ASSERT_EQ(library->desc(), "");
    // The click gives focus and nothing is typed, so this covers a commit made by Return alone.
    QTest::mouseClick(description, Qt::LeftButton);
    QTest::keyClick(description, Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return library->desc() == LocalizedString("library.desc.local"); }));
    // A blank name is refused, and the bar must put the old one back over the spaces.
    enter(&window(), "Library Name", "  ");
    EXPECT_TRUE(barShows("Library"));
    enter(&window(), "Library Name", "Harbour Documentary");
    ASSERT_TRUE(waitUntil([&] { return library->name() == "Harbour Documentary"; }));

    runCommand(CommandId::ShowLibraryInfo);
    auto* info = waitFor<LibraryInfoView>();
    enter(info, "Description", "Spring shoot");
    EXPECT_TRUE(waitUntil([&] { return waitFor<InlineField>("Library Description")->text() == "Spring shoot"; }));

    // Clicks a box and returns whether the library is shared, editable and creatable, in that
    // order.
    const auto after = [&](const QString& box) {
        click(info, box);
        settle();
        return std::tuple(library->isShared(), library->isEditable(), library->isCreatable());
    };
    // The first click ends sharing. Letting users add assets then turns on all three, and taking
    // back editing also takes back adding but leaves the library shared.
    EXPECT_EQ(after("Shared on the network"), std::tuple(false, false, false));
    EXPECT_EQ(after("Network users may add assets"), std::tuple(true, true, true));
    EXPECT_EQ(after("Network users may edit assets"), std::tuple(true, false, false));
    savePicture(&window(), "library-info");
    click(info, "Show in File Manager");
    EXPECT_TRUE(waitUntil([&] { return desktopSession.revealed.contains(library->packageFolder()); }));

    ASSERT_OK(files::remove(library->packageFolder() + "/library.plist"));
    // A folder with something in it now stands where the file is written, so saving the new name
    // has to fail.
    ASSERT_OK(files::makeFolder(library->packageFolder() + "/library.plist/in the way"));
    enter(info, "Name", "Unsaved");
    EXPECT_THAT(nextAlert(), HasSubstr("was not saved"));
}

TEST_F(LocalLibraries, ADatabaseIsBackedUpAndMigratedBackAtTheStart)
{
    startWithLibrary();
    const LibraryPtr library = catalog().library();
    catalog().addClips(3);
    quit();
    EXPECT_EQ(preferences::databaseBackupIntervalHours(), 6);

    // With the backup gone, the start must write a new one without waiting for the six hours to
    // pass.
    ASSERT_OK(files::remove(backupOf(library)));
    start();
    EXPECT_TRUE(waitUntil([&] { return files::isFolder(backupOf(library)); }, 90s));
    quit();

    // The live database is removed, so the library can open only from its backup. A lock file in
    // the backup and the remains of a restore are put in the way, and neither may stop it.
    ASSERT_OK(files::remove(databaseOf(library)));
    ASSERT_OK(files::write(backupOf(library) + "/mongod.lock", "1"));
    ASSERT_OK(files::makeFolder(databaseOf(library) + "_restore/left over"));
    EXPECT_TRUE(DXGarbageFromInterface::availableBackupLibraryItems().isEmpty());
    start();
    ASSERT_TRUE(waitUntilOpen("Library"));
    EXPECT_FALSE(files::exists(databaseOf(library) + "_restore"));
    // The three clips added in the first run show that the contents came back and not just an
    // empty database.
    EXPECT_EQ(
        required(data().currentLibrary()->post("assets/search", {{"query", "TRUEPREDICATE"}}))["items"].toList().size(),
        3);
}

TEST_F(LocalLibraries, ABackupThatThePackageRefusesIsToldOnceAndUntilOneIsWritten)
{
    startWithLibrary();
    const LibraryPtr library = catalog().library();
    quit();
    // The package's database folder is made read-only, as on a disk mounted so.
    const QString folder = paths::parent(backupOf(library));
    ASSERT_OK(files::makeFolder(folder));
    // Binding the folder onto itself makes it a mount of its own, so the next step can make it
    // read-only without touching the rest of the disk.
    if (exitStatusOf("mount", {"--bind", folder, folder}) != 0)
        GTEST_SKIP() << "Mounting is not permitted here, so a package that can't be written can't be tried.";
    ASSERT_EQ(exitStatusOf("mount", {"-o", "remount,bind,ro", folder}), 0);
    start();
    ASSERT_TRUE(waitUntilOpen("Library"));
    auto* notice = waitFor<DXSlateLabel>(LocalizedString("librarybar.backup.unwritable"));
    EXPECT_EQ(notice->toolTip(), LocalizedString("librarybar.backup.unwritable.hint", "Library"));
    // The notice takes the place of the description, so the two must not be seen together.
    EXPECT_FALSE(findControl<InlineField>(&window(), "Library Description"));
    savePicture(&window(), "librarybar-backup-unwritable");

    // Tried again each minute: still refused, and the words stay as they are.
    Clock::advance(1min);
    settle();
    EXPECT_TRUE(notice->isVisible());
    // Once the folder can be written again, the next try a minute later must succeed, clear the
    // notice and bring back the description.
    ASSERT_EQ(exitStatusOf("mount", {"-o", "remount,bind,rw", folder}), 0);
    Clock::advance(1min);
    EXPECT_TRUE(waitUntil([&] { return !notice->isVisible(); }, 60s));
    EXPECT_TRUE(files::isFolder(backupOf(library)));
    EXPECT_TRUE(findControl<InlineField>(&window(), "Library Description"));
    EXPECT_EQ(exitStatusOf("umount", {folder}), 0);
}

// After /6 the list is /6 /5 /4 /3 /2, as /1 has dropped off. Adding /3 again moves it to the
// front and makes no duplicate.
TEST(LibraryLocations, FiveAreRememberedNewestFirst)
{
    for (const char* folder : {"/1", "/2", "/3", "/4", "/5", "/6", "/3"})
        rememberLibraryLocation(folder);
    EXPECT_EQ(preferences::recentLibraryPaths().join(' '), "/3 /6 /5 /4 /2");
}

// The folders overlap whichever of the two holds the other. "/a/b" begins the text of "/a/bc" but
// is a different folder, so comparing plain prefixes would be wrong.
TEST(LibraryLocations, FoldersOverlapByWholeNames)
{
    EXPECT_TRUE(isOverlapFolder("/a/b", "/a/b"));
    EXPECT_TRUE(isOverlapFolder("/a/b/c", "/a/b"));
    EXPECT_TRUE(isOverlapFolder("/", "/a/b"));
    EXPECT_FALSE(isOverlapFolder("/a/b", "/a/bc"));
}

} // namespace

TEST_F(LocalLibraries, ShowHowFarTheirIndexesAreOnlyWhenMakingThemTakesAWhile)
{
    startWithLibrary();
    const QString dbName = data().currentLibrary()->dbName();
    const auto sheetShows = [] {
        return std::ranges::any_of(visibleWindows(),
                                   [](QWidget* shown) { return qobject_cast<SearchIndexPanel*>(shown); });
    };
    // A library whose indexes are made at once shows nothing.
    DXLibraryDBIndexingNotification.post("quick", 0.0);
    DXLibraryDBIndexingNotification.post("quick", 1.0);
    // The wait has to run out: a sheet that came up late, within the 1.5 seconds, would fail the
    // test.
    EXPECT_FALSE(waitUntil(sheetShows, 1500ms));

    DXLibraryDBIndexingNotification.post(dbName, 0.0);
    // Progress stops at 0.4, so the work counts as unfinished and the sheet has time to appear.
    DXLibraryDBIndexingNotification.post(dbName, 0.4);
    auto* sheet = waitForWindow<SearchIndexPanel>();
    ASSERT_TRUE(sheet);
    // The notification carries the database name, while the sheet must show the library's own
    // name.
    EXPECT_TRUE(findControl<QWidget>(sheet, "Indexing “Library” for fast searches…"));
    EXPECT_FALSE(findControl<QPushButton>(sheet, "Cancel"));
    savePicture(sheet, "search-indexing");
    DXLibraryDBIndexingNotification.post(dbName, 1.0);
    EXPECT_TRUE(waitUntil([&] { return !sheetShows(); }));
}
