/*
 * Runs the application in-process and drives it as a user would, with menu commands, key presses
 * and clicks, then checks what its windows, catalog, caches and notices show. Most tests start
 * with startWithLibrary() and then work through the fixture's window, its catalog and the
 * application's shared singletons, so a load or search left over from the start can mix with what
 * a test measures. Effects that arrive through the event loop are polled with waitUntil or flushed
 * with settle. A check placed directly after an action, with neither of them, means the result
 * must hold at once.
 */
#include "app/DXStatisticsPanel.h"
#include "app/PreferencesWindow.h"
#include "app/Utils/DXCacheManager.h"
#include "app/Utils/DXNotificationService.h"
#include "app/Utils/Notifications.h"
#include "app/Utils/Preferences.h"
#include "app/WelcomeSheet.h"
#include "app/browser/search/DXSearchCache.h"
#include "catalog-client/core/DXAsset.h"
#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/core/DXLiveFolder.h"
#include "controls/DXSlateHUDWindow.h"
#include "controls/DXViewAnimation.h"
#include "controls/Form.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "service-links/request/DXBookmarkUtil.h"
#include "service-links/request/SharedPreferences.h"
#include "tests/app/AppTest.h"
#include "tests/client/SecondMachine.h"

#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using support::findControl;
using support::waitUntil;

namespace {

using Shell = support::AppTest;
using Windows = support::WindowTest;

TEST_F(Shell, TheMenusReachEveryCommand)
{
    startWithLibrary();
    QObject owner;
    // The loops run from 0 to About, so the test covers every command only while About is the last
    // enumerator and the values have no gaps.
    constexpr int last = static_cast<int>(CommandId::About);
    // Empty handlers are enough, because the test compares titles and triggers nothing.
    for (int number = 0; number <= last; ++number)
        commands::bind(static_cast<CommandId>(number), &owner, [] {});
    support::settle();
    support::savePicture(&window(), "shell-window");

    // findChildren searches recursively, so submenus are visited too. The signal is sent by hand
    // because no menu is opened here, and it comes before the titles are gathered so that items
    // filled in on opening are counted.
    for (QMenu* menu : window().menuBar()->findChildren<QMenu*>()) {
        emit menu->aboutToShow();
        if (menu->title() == "&File")
            support::savePicture(menu, "shell-menu");
    }
    QStringList titles;
    // Qt lets an item's text carry its shortcut after a tab, so only the part before the first tab
    // is compared: "Copy\tCtrl+C" counts as "Copy".
    for (const QAction* item : window().menuBar()->findChildren<QAction*>())
        titles << item->text().section('\t', 0, 0);
    for (int number = 0; number <= last; ++number)
        EXPECT_THAT(titles, testing::Contains(commands::state(static_cast<CommandId>(number)).title));
}

TEST_F(Shell, CloseWindowClosesTheFrontWindowAndTheMainOneEndsTheApplication)
{
    startWithLibrary();
    // value(0) gives null when there is no menu at all, which the next line reports instead of
    // crashing.
    QMenu* file = window().menuBar()->findChildren<QMenu*>().value(0);
    ASSERT_TRUE(file);
    const QAction* item = support::findMenuItem(file, "Close Window");
    ASSERT_TRUE(item);
    EXPECT_EQ(item->shortcut(), QKeySequence("Ctrl+W"));
    // Waits for the window to be in front before pressing the key, since the command acts on the
    // active window. The check inside is an EXPECT because a fatal gtest assertion cannot be used
    // in a lambda that returns a value.
    const auto closesByKey = [](QWidget* front) {
        EXPECT_TRUE(waitUntil([&] { return front->isActiveWindow(); })) << front->windowTitle().toStdString();
        QTest::keyClick(front, Qt::Key_W, Qt::ControlModifier);
        return waitUntil([&] { return !front->isVisible(); });
    };

    runCommand(CommandId::ShowTagsViewer);
    QWidget* tags = support::waitForWindow<DXSlateHUDWindow>();
    ASSERT_TRUE(tags);
    EXPECT_TRUE(closesByKey(tags)) << "A floating window";
    runCommand(CommandId::Preferences);
    // A QPointer turns null if the window is deleted.
    const QPointer<QWidget> preferences = support::waitForWindow<PreferencesWindow>();
    ASSERT_TRUE(preferences);
    EXPECT_TRUE(closesByKey(preferences)) << "The preferences";

    // With no active window the command has nothing to close and must be disabled; activating the
    // main window enables it again.
    QApplication::setActiveWindow(nullptr);
    EXPECT_FALSE(commands::state(CommandId::CloseWindow).enabled) << "Nothing is in front";
    QApplication::setActiveWindow(&window());
    EXPECT_TRUE(waitUntil([&] { return commands::state(CommandId::CloseWindow).enabled; }));
    // Closing the two other windows must not have ended the application, otherwise the wait after
    // the next key press would prove nothing.
    EXPECT_FALSE(app().isTerminating());
    QTest::keyClick(&window(), Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(waitUntil([&] { return app().isTerminating(); })) << "The main window, as its close button does";
}

using ShellOnSmallScreen = support::AppTest;

// The alias names the same fixture but gives the test a suite name of its own, so a filter can
// select it for a run on a small screen. The size check stops it on any other screen.
TEST_F(ShellOnSmallScreen, TheWindowFitsTheScreenFirstAndAfterALargerOne)
{
    ASSERT_EQ(QGuiApplication::primaryScreen()->size(), support::kSmallScreen);
    // Describes the window with its decorations for the failure messages: a frame at 10, 20 that
    // is 800 wide and 600 high reads "10 20 800x600".
    const auto frame = [this] {
        const QRect frame = window().frameGeometry();
        return QString("%1 %2 %3x%4")
            .arg(frame.x())
            .arg(frame.y())
            .arg(frame.width())
            .arg(frame.height())
            .toStdString();
    };
    start();
    auto* welcome = support::waitForWindow<WelcomeSheet>();
    ASSERT_TRUE(welcome);
    support::click(welcome, "Not Now");
    // The first-run flag must be down before quit(), because the second start below does not wait
    // for a welcome sheet or dismiss one.
    ASSERT_TRUE(waitUntil([] { return !preferences::isFirstExecution(); }));
    support::settle();
    EXPECT_TRUE(support::isOnScreen(&window())) << "First at " << frame();
    support::saveScreen("small-screen-first-start");

    // Left large on a larger screen, it comes back inside this one.
    window().setGeometry(200, 150, 1800, 1000);
    quit();
    start();
    support::settle();
    EXPECT_TRUE(support::isOnScreen(&window())) << "Then at " << frame();
}

TEST_F(Shell, StatisticsCountEachKind)
{
    startWithLibrary();
    catalog().addClips(12);
    // One wav, two jpg and one more jpg in the trash join the 12 clips.
    catalog().addAssets(
        {{{"fileext", "wav"}}, {{"fileext", "jpg"}}, {{"fileext", "jpg"}}, {{"fileext", "jpg"}, {"trash", true}}});
    runCommand(CommandId::Statistics);
    auto* sheet = support::waitForWindow<DXStatisticsPanel>();
    ASSERT_TRUE(sheet);
    // Only labels with an accessible name hold figures; the others are skipped. The text is joined
    // in the order findChildren returns, so the expected string also fixes the order of the
    // labels.
    const auto numbers = [sheet] {
        QStringList shown;
        for (const QLabel* label : sheet->findChildren<QLabel*>()) {
            if (!label->accessibleName().isEmpty())
                shown << label->text();
        }
        return shown.join(' ');
    };
    // The 12 clips, 1 wav and 2 jpg outside the trash add up to 15, and the final 1 is the trashed
    // jpg, which is left out of both the jpg count and the sum.
    EXPECT_TRUE(waitUntil([&] { return numbers() == "12 1 2 0 0 15 1"; })) << qPrintable(numbers());
    EXPECT_FALSE(commands::state(CommandId::Statistics).enabled) << "A sheet holds the window";
    support::savePicture(sheet, "shell-statistics");
}

TEST_F(Windows, APaneChosenInTheListFadesInOverTheOldOne)
{
    PreferencePanes panes;
    // Turns null when the old pane's widgets are deleted, which is how the end of the fade is
    // checked below.
    QPointer<QCheckBox> firstBox;
    panes.addSection(PanePlace::General, [&](Form& form) { firstBox = form.addCheckBox("First setting"); });
    panes.addSection(PanePlace::Search, [](Form& form) { form.addCheckBox("Second setting"); });
    panes.addPane(PanePlace::General, "General", "gear");
    panes.addPane(PanePlace::Search, "Search", "search");
    QWidget owner;
    support::showWindow(&owner);
    PreferencesWindow* dialog = PreferencesWindow::open(panes, &owner);
    ASSERT_TRUE(waitUntil([&] { return dialog->isVisible() && findControl(dialog, "First setting"); }));
    auto* area = dialog->findChild<QScrollArea*>();
    QWidget* firstPage = area->widget();

    auto* list = dialog->findChild<QListWidget*>();
    // visualItemRect is in viewport coordinates, so the click goes to the viewport and not to the
    // list itself. Row 1 is the Search pane.
    const QRect second = list->visualItemRect(list->item(1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
    // These checks come before any wait, while the fade is still under way; a wait placed above
    // them could let it finish.
    EXPECT_EQ(area->widget(), firstPage) << "The old pane fades out first";
    EXPECT_TRUE(DXViewAnimation::isAnimating(area));
    EXPECT_TRUE(DXViewAnimation::holdsInput(dialog));
    // The box still exists at this point, so the click reaches a live widget, and it stays
    // unchecked only because input is held during the fade.
    QTest::mouseClick(firstBox, Qt::LeftButton);
    EXPECT_FALSE(firstBox->isChecked()) << "A click on the pane that goes away acts on nothing";
    ASSERT_TRUE(waitUntil([&] { return !DXViewAnimation::isAnimating() && findControl(dialog, "Second setting"); }));
    // An effect left on the area would go on altering how the new pane is drawn.
    EXPECT_EQ(area->graphicsEffect(), nullptr);
    EXPECT_FALSE(firstBox) << "The old pane is gone";

    // A pane that the program asks for is there at once.
    dialog->showPane(PanePlace::General);
    EXPECT_TRUE(findControl(dialog, "First setting"));
    EXPECT_FALSE(DXViewAnimation::isAnimating());
}

TEST_F(Shell, PreferencesReachTheServerAndTheLibraries)
{
    startWithLibrary();
    runCommand(CommandId::Preferences);
    auto* dialog = support::waitForWindow<PreferencesWindow>();
    ASSERT_TRUE(dialog);
    // Showing every registered pane builds each one at least once. The picture's name comes from
    // the title, so "Two Words" is saved as "preferences-two-words".
    for (const auto& [place, pane] : app().preferencePanes().panes()) {
        dialog->showPane(place);
        support::settle();
        support::savePicture(dialog, "preferences-" + pane.title.toLower().replace(' ', '-'));
    }

    dialog->showPane(PanePlace::Automation);
    support::click(dialog, "Files imported by watch folders");
    support::click(dialog, "Leave it to an outside transcoder");
    EXPECT_TRUE(sharedPreferences::isOn(sharedPreferences::kRunWorkflowWatchFolder));
    EXPECT_TRUE(sharedPreferences::usesOutsideTranscoder());

    dialog->showPane(PanePlace::Libraries);
    QAbstractItemModel* sharing = findControl<QTreeView>(dialog, "Sharing")->model();
    // Unchecking column 3 of the first row takes editing away from the library, while the checks
    // below show that it stays shared. The change goes through the model, as a click on the box
    // would.
    sharing->setData(sharing->index(0, 3), Qt::Unchecked, Qt::CheckStateRole);
    EXPECT_TRUE(waitUntil([&] { return !catalog().library()->isEditable(); }));
    EXPECT_TRUE(catalog().library()->isShared());
    EXPECT_FALSE(catalog().library()->isCreatable());

    const QString clip = support::makeFile("Raid/clip.mov");
    auto* folders = findControl<QTreeView>(dialog, "Folders for network users");
    // The folder is chosen in advance because the click on "Add…" asks for it.
    presenter.willChoose({paths::parent(clip)});
    support::click(dialog, "Add…");
    // match() stops at the first hit by default, so the list holds one index or none. It is looked
    // up anew on each call because rows change as folders are added.
    const auto listed = [&] {
        return folders->model()->match(folders->model()->index(0, 0), Qt::DisplayRole, paths::parent(clip));
    };
    ASSERT_TRUE(waitUntil([&] { return !listed().isEmpty(); }));
    // Only the parent folder was added, so this shows that a grant covers the files inside it.
    EXPECT_TRUE(DXBookmarkUtil::isGrantedToNetworkUsers(clip));
    folders->setCurrentIndex(listed().first());
    support::click(dialog, "Remove");
    EXPECT_TRUE(waitUntil([&] { return !DXBookmarkUtil::isGrantedToNetworkUsers(clip); }));
}

TEST_F(Shell, ThumbnailsLoadOnceAndEveryRequestIsAnswered)
{
    startWithLibrary();
    // The first page's arrival answers whatever was still loading for the page before it.
    DXSearchCache& search = DXSearchCache::sharedCache();
    ASSERT_TRUE(waitUntil([&] { return !search.isSearching() && search.searchResult(); }));
    const client::AssetList assets = catalog().addClips(60);
    // Only the first asset gets a thumbnail file, saved at the place where its own URL points.
    const QString path = assets.first()->thumbnailURL().toLocalFile();
    ASSERT_OK(files::makeFolder(paths::parent(path)));
    QImage picture(64, 36, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(path, "PNG"));

    DXCacheManager& cache = DXCacheManager::sharedManager();
    QList<QImage> answers;
    const auto keep = [&](const QImage& image) { answers << image; };
    // Nothing is cached yet, so the call comes out false and the image arrives through the
    // callback. The second request is made while the first may still be loading, and both
    // callbacks must be answered.
    EXPECT_FALSE(cache.mediaImageWithAsset(assets[0], nullptr, keep));
    cache.mediaImageWithAsset(assets[0], nullptr, keep);
    ASSERT_TRUE(waitUntil([&] { return answers.size() == 2; }));
    EXPECT_EQ(answers[0].size(), picture.size());
    // Copies of a QImage that share their pixels have the same cacheKey, so equal keys show that
    // the picture was loaded once and handed to both callers.
    EXPECT_EQ(answers[0].cacheKey(), answers[1].cacheKey());
    EXPECT_TRUE(cache.mediaImageWithAsset(assets[0], nullptr, {}));

    // A new thumbnail version makes the cached picture stale, so the lookup must come back empty.
    assets[0]->setVersionThumbnail(1);
    EXPECT_TRUE(cache.cachedMediaImageWithAsset(assets[0]).isNull());
    EXPECT_FALSE(cache.imageWithAsset(assets[1]).isNull()) << "A stand-in";

    answers.clear();
    for (const client::AssetPtr& asset : assets)
        cache.mediaImageWithAsset(asset, nullptr, keep);
    // Cancelling must not swallow callbacks: all 60 requests are still answered, including those
    // for the 59 assets without a file.
    cache.cancelMediaImageLoads();
    EXPECT_TRUE(waitUntil([&] { return answers.size() == assets.size(); }));
    // An ID that tries to climb out with "../" must still give a path inside the cache folder.
    EXPECT_TRUE(paths::isBelow(DXCacheManager::cachePathWithAssetID("../../x"), DXCacheManager::cacheFolder()));
}

TEST_F(Shell, ANewPageKeepsTheThumbnailLoadsOfItsOwnAssets)
{
    startWithLibrary();
    DXSearchCache& search = DXSearchCache::sharedCache();
    ASSERT_TRUE(waitUntil([&] { return !search.isSearching() && search.searchResult(); }));
    // Must not be lower than the number of loads the cache runs at once. Of the 8 assets, the
    // first five block the loaders, so the last three are still queued when the cancel comes.
    constexpr int kLoaders = 5;
    const client::AssetList assets = catalog().addClips(kLoaders + 3);
    // The first loads hold every loader: their thumbnails are pipes that nobody writes to yet.
    QStringList pipes;
    for (int index = 0; index < kLoaders; ++index) {
        pipes << assets[index]->thumbnailURL().toLocalFile();
        ASSERT_OK(files::makeFolder(paths::parent(pipes.last())));
        // Opening a pipe for reading blocks until a writer opens it, which keeps a loader busy for
        // as long as the test needs.
        ASSERT_EQ(::mkfifo(QFile::encodeName(pipes.last()).constData(), 0600), 0);
    }

    DXCacheManager& cache = DXCacheManager::sharedManager();
    QHash<QString, QImage> answers;
    // The id is copied into the callback because the loop variable is gone when the answer comes.
    // Answers are keyed by id, so the count reaches 8 only when every asset has been answered.
    for (const client::AssetPtr& asset : assets)
        cache.mediaImageWithAsset(asset, nullptr, [&, id = asset->id()](const QImage& image) { answers[id] = image; });
    const client::AssetList kept = assets.mid(kLoaders);
    // The argument lists the loads to keep, here assets 5 to 7; the others are cancelled.
    cache.cancelMediaImageLoads(kept);
    // A loader that has opened its pipe goes on once a writer has come and gone; a cancelled load never opens it.
    const auto isAnswered = [&] {
        for (const QString& pipe : pipes) {
            // With O_NONBLOCK, opening a pipe for writing fails at once if nobody reads it, so
            // pipes of cancelled loads cannot hang the test. Every poll tries all pipes again,
            // since a loader may open its pipe late.
            if (const int writer = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK); writer >= 0)
                ::close(writer);
        }
        return answers.size() == assets.size();
    };
    ASSERT_TRUE(waitUntil(isAnswered));
    // A null image marks a load that was cancelled.
    for (const client::AssetPtr& asset : kept)
        EXPECT_FALSE(answers.value(asset->id()).isNull()) << "A load that the new page wants is not cancelled";
}

TEST_F(Shell, ANetworkLibraryServesThumbnailsUntilItsComputerGoes)
{
    startWithLibrary();
    support::SecondMachine other({.shared = true, .creatable = true});
    const client::LibraryPtr library = other.connect();
    openLibrary(library);
    const DXAppData& data = DXAppData::sharedData();
    // The other machine shares its library with creating allowed but not editing, and the
    // application data must reflect exactly that mix.
    EXPECT_TRUE(data.isCreatableLibrary() && !data.isEditableLibrary() && !data.isLocalLibrary());

    const client::AssetPtr asset = catalog().addClips(1, library->projects().first()).first();
    // The picture is put in the other machine's package, so it has to come from there.
    const QString path = paths::join(other.packageFolder(), asset->thumbnailPath());
    ASSERT_OK(files::makeFolder(paths::parent(path)));
    QImage picture(64, 36, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(path));
    // Besides checking the picture, this call puts it in the cache that the last check relies on
    // once the other machine has stopped.
    EXPECT_EQ(DXCacheManager::sharedManager().imageWithAsset(asset).size(), picture.size());

    bool disconnected = false;
    QObject listener;
    // Observed before the stop, so that the notice cannot be missed.
    NOTI_LIBRARY_DISCONNECTED.observe(&listener, [&] { disconnected = true; });
    other.stop();
    NOTI_LIBRARY_ADDED.post({}); // makes the monitor look now
    EXPECT_TRUE(waitUntil([&] { return disconnected && !library->onlineStatus(); }));
    EXPECT_EQ(DXCacheManager::sharedManager().imageWithAsset(asset).size(), picture.size()) << "From the disk cache";
}

TEST_F(Shell, OnlyNewArrivalsInAChosenLiveFolderAreAnnounced)
{
    startWithLibrary();
    const auto folder = support::required(
        catalog().library()->liveFolderRegistry().addLiveFolderWithPath(support::makeFolder("Inbox")));
    const auto arrive = [&](const QString& name, qint64 date) {
        return catalog().addAsset({{"name", name},
                                   {"islivefolder", true},
                                   {"livefolder", folder->id()},
                                   {"livesubfolder", ""},
                                   {"project", ""},
                                   {"importfrompath", paths::join(folder->path(), name)},
                                   {"importdate", date}});
    };
    // Moves the test clock on by one notification interval instead of waiting for it. The first
    // settle lets new assets arrive before the check falls due, and the second lets the check
    // finish.
    const auto poll = [] {
        support::settle();
        Clock::advance(std::chrono::seconds(preferences::notificationInterval()));
        support::settle();
    };
    arrive("Old", 20240101000000000);
    // "Old" is already in the folder when watching starts, so it belongs to the starting point and
    // must not be announced.
    DXNotificationService::sharedService().addNotiLiveFolder(folder, true);
    poll();
    // The import date is larger by only 1 than that of "Old", the smallest step that can count as
    // newer.
    const QString newID = arrive("New", 20240101000000001)->id();
    // A clip outside the live folder must cause no notice, and the second poll shows that "New" is
    // not announced twice. Exactly one notice is therefore expected.
    catalog().addClips(1);
    poll();
    poll();
    ASSERT_EQ(desktopSession.notices.size(), 1);
    EXPECT_EQ(desktopSession.notices[0].message, "“New” arrived in Inbox.");

    QStringList shown;
    NOTI_LIVEFOLDER_REMOTE_ITEMS_IMPORTED.observe(&window(), [&](const QString& place, const QString& asset) {
        shown = {place, asset};
    });
    // Activating the notice must pass on the ids of the folder and of the new asset, in that
    // order, so that the window can show it.
    desktopSession.notices[0].activated();
    EXPECT_THAT(shown, testing::ElementsAre(folder->id(), newID));
}

} // namespace
