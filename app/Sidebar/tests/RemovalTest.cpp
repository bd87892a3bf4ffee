/*
 * Deletes projects, groups, live folders and trashed assets, and checks what ends up in the trash,
 * which node is selected and what the user was asked. The earlier tests go through the sidebar's
 * context menu and answer alerts or sheets. The last three build an AssetSweep and wrap its step,
 * to hold back an asset or to stop at a known point. Removal goes on in the background, so the
 * tests wait for a visible result before they count.
 */
#include "app/Sidebar/tests/SidebarFixture.h"
#include "app/Window/AssetRemoval/SweepWindow.h"
#include "catalog-client/CorvixKit.h"
#include "catalog-client/core/AssetOperations.h"
#include "catalog-client/core/DXLiveFolder.h"
#include "platform/Files.h"
#include "tests/media/TestMedia.h"

#include <future>

using namespace client;
using namespace support;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

using Removal = Sidebar;

// Of the numbers 0 to 114, 39 are divisible by 3 and get the extension mov. Project and group
// together thus show 78 videos out of 230 assets. The trash has to receive all 230, though the
// filter is still on.
TEST_F(Removal, TrashesAllOfAProjectWhateverTheFilterShows)
{
    startWithLibrary();
    const ProjectPtr doomed = addProject("Doomed");
    QList<QVariantMap> records;
    for (int number = 0; number < 115; ++number)
        records << QVariantMap{{"name", QString::number(number)},
                               {"fileext", QStringList{"mov", "wav", "jpg"}[number % 3]}};
    catalog().addAssets(records, doomed);
    catalog().addAssets(records, addGroup(doomed, "Group"));
    catalog().addClips(2);
    choose(doomed);
    click(&view(), "video");
    EXPECT_EQ(found(), 78);

    // Refused once by key, the removal must leave the trash empty; only then is it started from
    // the menu.
    presenter.willAnswer(AlertButton::Cancel);
    QTest::keyClick(&outline(), Qt::Key_Delete);
    EXPECT_EQ(presenter.takeAlert(), LocalizedString("sidebar.message.want.delete.project.items", "Doomed"));
    settle();
    EXPECT_EQ(count(search::Trash{}), 0);

    chooseFromMenu(doomed, "Delete");
    ASSERT_TRUE(waitUntil([&] { return !outline().hasRow(doomed); }));
    EXPECT_EQ(count(search::Trash{}), 230);
    EXPECT_EQ(selected(), SidebarNode(catalog().project()));
    // The two clips added outside the doomed project are what remains.
    EXPECT_EQ(found(), 2);
}

// Empty has Full beside it, so Full is selected next. Once Full goes too, no group is left and the
// selection moves up to the project. One clip more than a page makes the sweep go past its first
// page.
TEST_F(Removal, SelectsTheNeighbourOfADeletedGroupAndThenItsParent)
{
    startWithLibrary();
    const ProjectPtr empty = addGroup(catalog().project(), "Empty");
    const ProjectPtr full = addGroup(catalog().project(), "Full");
    catalog().addClips(AssetSweep::kPageSize + 1, full);

    chooseFromMenu(empty, "Delete");
    // A group without assets gets a different question from one with them.
    EXPECT_EQ(presenter.takeAlert(), LocalizedString("sidebar.message.want.delete.group", "Empty"));
    ASSERT_TRUE(waitUntil([&] { return selected() == SidebarNode(full); }));

    chooseFromMenu(full, "Delete");
    EXPECT_EQ(presenter.takeAlert(), LocalizedString("sidebar.message.want.delete.group.items", "Full"));
    ASSERT_TRUE(waitUntil([&] { return selected() == SidebarNode(catalog().project()); }));
    EXPECT_EQ(count(search::Trash{}), AssetSweep::kPageSize + 1);
}

// Without a count the question can't be put correctly, so an alert takes its place and the group
// has to survive.
TEST_F(Removal, RemovesNothingWhileTheServerIsDown)
{
    startWithLibrary();
    const ProjectPtr group = addGroup(catalog().project(), "Group");
    catalog().addClips(1, group);
    choose(group);
    CorvixKit::sharedInstance().stopWASService();

    chooseFromMenu(group, "Delete");
    EXPECT_THAT(presenter.takeAlert().toStdString(), HasSubstr("could not be counted"));
    settle();
    EXPECT_THAT(catalog().project()->childGroups(), ElementsAre(group));
}

// The hooks are replaced by stubs that write down their order. The first round ends with the
// folder scanned again, the second with its files forgotten and the folder gone.
TEST_F(Removal, AsksAboutALiveFoldersLinkedItemsAndWatchesItAgainWhenItStays)
{
    startWithLibrary();
    const LiveFolderPtr folder = required(library().liveFolderRegistry().addLiveFolderWithPath(makeFolder("Live")));
    catalog().addAsset({{"name", "linked"},
                        {"islivefolder", true},
                        {"livefolder", folder->id()},
                        {"importfrompath", folder->path() + "/linked.mov"}});
    sidebar::sidebarUpdate();

    const QObject owner;
    QStringList steps;
    sidebar::scanLiveFolder.provide(&owner, [&](const auto&) { steps << "scan"; });
    sidebar::unscanLiveFolder.provide(&owner, [&](const auto&) { steps << "unscan"; });
    sidebar::forgetLiveFolderFiles.provide(&owner, [&](const auto&) { steps << "forget"; });
    sidebar::emptyLiveFolder.provide(&owner, [&](const auto&, bool keep, const auto& finished) {
        steps << (keep ? "keep" : "drop");
        // Keeping reports false and dropping reports true, so one stub serves both rounds: after
        // "keep" the removal is given up and "scan" follows, after "drop" it goes on to "forget".
        finished(!keep);
    });

    chooseFromMenu(folder, "Delete");
    // The first removal has to reach its last step before the second starts, or their steps would
    // mix.
    ASSERT_TRUE(waitUntil([&] { return steps.contains("scan"); }));
    presenter.willAnswer(AlertButton::OK);
    presenter.willAnswer(AlertButton::Cancel); // No to keeping still removes the folder.
    chooseFromMenu(folder, "Delete");
    ASSERT_TRUE(waitUntil([] { return selected().isEvent(EventType::AllMedia); }));
    EXPECT_THAT(steps, ElementsAre("unscan", "keep", "scan", "unscan", "drop", "forget", "unscan"));
    EXPECT_TRUE(library().liveFolders().isEmpty());
}

TEST_F(Removal, EmptyingTheTrashKeepsOrDeletesSourcesAsChosen)
{
    startWithLibrary();
    // The still in the trash is not a video, so this filter would hide it. Emptying must take it
    // all the same.
    preferences::searchAssetTypeOption.set({{"video", true}});
    choose(event(EventType::Trash));

    for (const bool deletesSources : {false, true}) {
        // The number gives the two rounds separate files, as the first one's source stays on disk.
        const QString source = testmedia::makeStill(formatText("source %d.jpg", deletesSources));
        const AssetList assets = catalog().importFiles({source}, ImportType::Reference) + catalog().addClips(3);
        ASSERT_OK(AssetOperations(catalog().library()).moveAssetsToTrash(assets));

        const QObject listener;
        bool ended = false;
        NOTI_TRASH_UPDATED.observe(&listener, [&] { ended = true; });
        chooseFromMenu(event(EventType::Trash), commands::title(CommandId::EmptyTrash));
        Sheet* question = waitForWindow();
        ASSERT_TRUE(question);
        // Code -1 chooses to delete the sources as well, which brings up a second sheet to
        // confirm.
        if (deletesSources) {
            question->done(-1);
            question = waitForWindow();
        }
        question->accept();

        ASSERT_TRUE(waitUntil([&] { return ended; }));
        EXPECT_EQ(count(search::Trash{}), 0);
        EXPECT_NE(files::exists(source), deletesSources);
    }
}

// The wrapper takes the middle clip out of the page before the real step sees it. The other two
// are deleted, and the run has to report the one that is left as an error.
TEST_F(Removal, AnAssetThatCannotBeDeletedStaysAloneInTheTrash)
{
    startWithLibrary();
    const AssetList clips = catalog().addClips(3);
    ASSERT_OK(AssetOperations(catalog().library()).moveAssetsToTrash(clips));
    AssetSweep sweep = AssetSweep::emptyingTrash(catalog().library(), false);
    // The capture copies the original step before the assignment replaces it, so the wrapper can
    // still call it.
    sweep.step = [&, deleteAll = sweep.step](AssetList page) {
        page.removeIf([&](const AssetPtr& asset) { return asset->id() == clips[1]->id(); });
        return deleteAll(page);
    };

    const Result<> outcome = sweep.run({}, [](AssetSweep::Progress) {});
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.error().description, LocalizedString("empty.trash.cant.delete"));
    EXPECT_EQ(count(search::Trash{}), 1);
}

// The label "260 left" fits a page size of 250: 510 clips less one page. The second page is held
// until the sheet has been cancelled, then finishes, and the last 10 clips stay in the project.
TEST_F(Removal, TheSheetCountsDownAndCancelStopsItAfterThePageInHand)
{
    startWithLibrary();
    catalog().addClips(2 * AssetSweep::kPageSize + 10);
    std::promise<void> goOn;
    std::atomic_int pages = 0;
    AssetSweep sweep = AssetSweep::trashing(catalog().project());
    sweep.step = [&, trash = sweep.step](const AssetList& page) {
        // Waits on the sweep's side while the test goes on. The future can be fetched just once,
        // which the exact comparison with 2 ensures.
        if (++pages == 2)
            goOn.get_future().wait();
        return trash(page);
    };

    std::optional<int> code;
    auto* sheet = new SweepWindow(sweep, {.title = "Deleting “Project”", .working = "Working", .itemsLeft = "%@ left"});
    sheet->begin(&window(), [&](int ended) { code = ended; });
    // The count goes down as soon as the first page is done, before the second is in hand.
    EXPECT_TRUE(waitUntil([&] { return pages == 2 && findControl(sheet, "260 left"); }));
    savePicture(sheet, "sidebar-removal");
    sheet->reject();
    // Comes after reject(), so that the cancellation is in place before the second page ends and a
    // third could begin.
    goOn.set_value();

    ASSERT_TRUE(waitUntil([&] { return code.has_value(); }));
    EXPECT_EQ(code, Sheet::Rejected);
    EXPECT_EQ(count(search::RootCategory{catalog().project()}), 10);
    EXPECT_TRUE(presenter.alerts.isEmpty());
}

// Emptying works in shares of kDeletionShare. The first share is deleted before the label is
// checked, the second is in hand when the user cancels, so two shares are gone at the end.
TEST_F(Removal, CancelStopsEmptyingTheTrashBeforeTheAssetsThatFollow)
{
    startWithLibrary();
    const int trashed = AssetSweep::kPageSize + 10;
    QList<QVariantMap> records;
    for (int number = 0; number < trashed; ++number)
        records << QVariantMap{{"name", QString::number(number)}, {"trash", true}};
    catalog().addAssets(records);
    ASSERT_EQ(count(search::Trash{}), trashed);

    std::promise<void> goOn;
    // Unlike the page counter in the test above, this is used by the step alone, so it needn't be
    // atomic.
    int shares = 0;
    AssetSweep sweep = AssetSweep::emptyingTrash(catalog().library(), false);
    sweep.step = [&, deleteAll = sweep.step](const AssetList& share) {
        if (++shares == 2)
            goOn.get_future().wait();
        return deleteAll(share);
    };

    std::optional<int> code;
    auto* sheet = new SweepWindow(sweep, {.title = "Empty Trash", .working = "Working", .itemsLeft = "%@ left"});
    sheet->begin(&window(), [&](int ended) { code = ended; });
    const int firstLeft = trashed - AssetSweep::kDeletionShare;
    EXPECT_TRUE(waitUntil([&] { return findControl(sheet, formatText("%d left", firstLeft)); }));
    savePicture(sheet, "empty-trash-countdown");
    sheet->reject();
    goOn.set_value();

    ASSERT_TRUE(waitUntil([&] { return code.has_value(); }));
    EXPECT_EQ(code, Sheet::Rejected);
    EXPECT_EQ(count(search::Trash{}), trashed - 2 * AssetSweep::kDeletionShare);
    EXPECT_TRUE(presenter.alerts.isEmpty());
}

} // namespace
