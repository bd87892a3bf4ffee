/*
 * Checks that the page of results keeps up with the catalog: page numbers after trashing, a long
 * trashing that can be stopped, selection and sorting, the way back from the play view, and a
 * change of library. The fixture reads the line of text that sums up the page or the selection.
 * Trashing and the search that renews the page end after the command returns, so the tests wait
 * for the new state.
 */
#include "app/Utils/DXNotificationService.h"
#include "app/Utils/Preferences.h"
#include "app/browser/search/AssetPresentation.h"
#include "app/browser/tests/BrowserTest.h"
#include "app/browser/views/DXThumbnailViewController.h"
#include "catalog-client/core/DXSearchManager.h"
#include "controls/DXProgressWindow.h"
#include "controls/DXSlatePagerView.h"
#include "tests/media/TestMedia.h"

#include <numeric>

using namespace support;

namespace {

class ContentArea : public BrowserTest {
protected:
    QString comment() const { return findControl<QLabel>(&content(), "commentField")->text(); }
};

TEST_F(ContentArea, TrashingTheLastPageShowsTheOneBefore)
{
    catalog().addClips(250);
    showProject();
    // At 100 items to a page, 250 clips make three pages, and the last one holds 50.
    auto* pager = findControl<DXSlatePagerView>(&content());
    EXPECT_EQ(pager->totalPageNumber(), 3);
    EXPECT_EQ(comment(), "250 items");

    emit pager->pageChanged(3);
    QList<int> all(50);
    std::iota(all.begin(), all.end(), 0);
    select(all);
    EXPECT_EQ(comment(), "50 items selected");
    runCommand(CommandId::MoveToTrash);

    // Trashing those 50 leaves 200 items on two pages. Page 3 no longer exists, so the full page 2
    // has to take its place.
    ASSERT_TRUE(waitUntil([&] { return pager->totalPageNumber() == 2; }));
    EXPECT_EQ(pager->pageNumber(), 2);
    EXPECT_EQ(page().items().size(), 100);
    EXPECT_EQ(comment(), "200 items");
}

TEST_F(ContentArea, AThousandAssetsGoToTheTrashBehindASheetThatCanStopBetweenParts)
{
    preferences::searchItemsCountForPageMode.set(5); // 5,000 to a page
    catalog().addClips(1200);
    showProject();
    // Asks the library itself how much is in the trash, whatever the page shows. One item to a
    // page is enough, as only the total is read. A failed search gives -1, which no check below
    // accepts.
    const auto trashed = [] {
        const auto found = client::DXSearchManager::sharedManager().searchAssetWithLibrary(
            DXAppData::sharedData().currentLibrary(), {.kind = client::search::Trash{}, .pageLimit = 1});
        return found ? found->totalCount : -1;
    };

    // Selects all rows of the page as it is now, so the page must have caught up with the catalog
    // before this is called.
    const auto trashAll = [&] {
        QList<int> all(page().items().size());
        std::iota(all.begin(), all.end(), 0);
        select(all);
        runCommand(CommandId::MoveToTrash);
        return waitForWindow<DXProgressWindow>();
    };
    DXProgressWindow* sheet = trashAll();
    ASSERT_TRUE(sheet);
    savePicture(sheet, "browser-trash-progress");
    click(sheet, "Cancel");
    ASSERT_TRUE(waitUntil([&] { return !findControl<DXProgressWindow>(&window()); }));
    const qint64 stopped = trashed();
    // Parts hold 500 assets, so 1,200 go as 500, 500 and 200. A stop between parts leaves 500 or
    // 1,000 in the trash, never a broken part.
    EXPECT_TRUE(stopped > 0 && stopped < 1200 && stopped % 500 == 0) << stopped;
    ASSERT_TRUE(waitUntil([&] { return page().items().size() == 1200 - stopped; }));

    // A stop that comes late, on a busy machine, may leave no more than a part, and that goes without a sheet. More
    // arrive, so that what is left goes in parts again.
    catalog().addClips(600);
    showProject();
    ASSERT_TRUE(waitUntil([&] { return page().items().size() == 1800 - stopped; }));
    ASSERT_TRUE(trashAll());
    // All 1,200 and the 600 added later, however many of them the stopped run had already moved.
    ASSERT_TRUE(waitUntil([&] { return trashed() == 1800 && page().items().isEmpty(); }));
}

TEST_F(ContentArea, SortsMovesTheSelectionAndShowsWhatIsOffline)
{
    const client::AssetList clips = catalog().addClips(3);
    const QByteArray picture = contentOf(testmedia::makeStill("still.jpg", {320, 180}));
    for (const client::AssetPtr& clip : clips)
        store(clip->thumbnailPath(), picture);
    store(clips[0]->masterPath());
    // Set before the page is shown, so that the page opens with this asset selected, as the
    // comment below confirms.
    DXNotificationService::sharedService().setNotiAssetID(clips[1]->id());
    showProject();
    EXPECT_EQ(presentation::onlineString(page().items()[0]->asset()), "Online");
    EXPECT_EQ(presentation::onlineString(page().items()[1]->asset()), "Offline");
    EXPECT_EQ(comment(), "Clip 2");

    // From Clip 2 the first step reaches Clip 3. The second finds no next item and has to stay
    // there.
    content::selectNextItem();
    content::selectNextItem();
    settle();
    EXPECT_EQ(comment(), "Clip 3");
    savePicture(&window(), "browser-content");

    runCommand(CommandId::SortDescending);
    EXPECT_EQ(names(), "Clip 3, Clip 2, Clip 1");
}

TEST_F(ContentArea, BackLeavesThePlayViewAlsoAfterASecondPreview)
{
    // The play view is only needed as a place to switch to, so an ordinary thumbnail view fills in
    // where none is set.
    if (!content().resultView(ContentViewType::Play))
        content().setResultView(ContentViewType::Play, new DXThumbnailViewController);
    catalog().addClips(2);
    showProject();
    runCommand(CommandId::ViewList);
    select({1});
    runCommand(CommandId::Preview);
    // The second preview starts from the play view itself. Back must still lead to the list, not
    // to the play view again.
    runCommand(CommandId::Preview);
    EXPECT_EQ(content().viewType(), ContentViewType::Play);
    click(&content(), "Back");
    EXPECT_EQ(content().viewType(), ContentViewType::List);
    EXPECT_FALSE(findControl<QAbstractButton>(&content(), "Back"));
}

TEST_F(ContentArea, AnotherLibraryNeverShowsThePageOfTheLast)
{
    catalog().addClips(2);
    showProject();
    select({0});
    // Starts a search of the first library right before the switch, so that its result could come
    // in after the other library has opened.
    search.refresh();
    openLibrary(catalog().createLibrary("Other"));
    settle();
    EXPECT_TRUE(content().selectedItems().isEmpty());
    EXPECT_TRUE(!search.searchResult() || search.searchResult()->items().isEmpty());
    EXPECT_FALSE(content::showContextMenu({}));
}

} // namespace
