/*
 * Tests three views of one search result, a grid, a list and a hybrid, by clicking, typing and
 * scrolling in a window and reading back what they select, announce and paint. A fixture stacks
 * them, hands them the same page and collects the selections that are announced, so a test can act
 * on one view and check the others. The pages come from `samples`, whose items take their ids from
 * their names: building the same clips again stands for a refresh.
 */
#include "app/Utils/Commands.h"
#include "app/Utils/DXAssetUtil.h"
#include "app/Utils/DXCacheManager.h"
#include "app/browser/search/ContentActions.h"
#include "app/browser/views/DXHybridViewController.h"
#include "app/browser/views/DXThumbnailCell.h"
#include "app/browser/views/DXThumbnailViewController.h"
#include "app/browser/views/ViewHooks.h"
#include "app/browser/views/tests/Pointer.h"
#include "app/browser/views/tests/SamplePages.h"
#include "catalog-client/core/DXAsset.h"
#include "platform/Clock.h"
#include "tests/windows/WindowTest.h"

#include <QScrollBar>
#include <QSignalSpy>

using namespace pointer;
using samples::names;

namespace {

/// The three views in a stack, as in the content area.
class Views : public support::WindowTest {
protected:
    Views()
    {
        for (ItemViewController* view : all)
            stack.addWidget(view);
        support::showWindow(&stack, {1180, 720});
        // Keeps each announcement, so that a test can count them and notice a view that announces
        // again while it merely follows another.
        NOTI_SEARCH_ITEM_SELECTION_CHANGED.observe(&stack, [this](const ItemSelection& each) { announced << each; });
    }

    void show(const SearchResultPtr& page)
    {
        for (ItemViewController* view : all)
            view->setSearchResult(page);
    }

    void bringUp(ItemViewController* view)
    {
        stack.setCurrentWidget(view);
        view->setFocus();
        // Lets pending layout and focus events run first, because tests read cell positions and
        // send keys right after this.
        QCoreApplication::processEvents();
    }

    void expectSelectedEverywhere(const QStringList& expected)
    {
        for (ItemViewController* view : all) {
            QStringList selected = names(view->selectedItems());
            // Sorted as text, so the expected names must be in that order too: "Clip 10" comes
            // before "Clip 2".
            selected.sort();
            EXPECT_EQ(selected, expected) << view->metaObject()->className();
        }
    }

    QStackedWidget stack;
    DXThumbnailViewController* grid = new DXThumbnailViewController;
    DXListViewController* list = new DXListViewController;
    DXHybridViewController* hybrid = new DXHybridViewController;
    // Reads the three pointers above, so it must stay declared after them. The order counts as
    // well: `ShowAShoot` names its pictures by position in this list.
    const QList<ItemViewController*> all{grid, list, hybrid};
    QList<ItemSelection> announced;
};

TEST_F(Views, ShowAShoot)
{
    // Only the grid is clicked; the pictures of the list and the hybrid show how rows 1 and 2 look
    // when the selection reaches them from another view.
    show(samples::page(samples::shoot()));
    clickRow(*grid, 1);
    clickRow(*grid, 2, Qt::ControlModifier);
    for (const auto& [view, name] : {std::pair{all[0], "grid"}, {all[1], "list"}, {all[2], "hybrid"}}) {
        bringUp(view);
        support::savePicture(&stack, QString("views-") + name);
    }
    bringUp(grid);
    preferences::thumbnailZoomValue.set(0);
    stack.resize(700, 420);
    support::savePicture(&stack, "views-grid-small");
    grid->setStrip(true);
    stack.resize(900, 130);
    support::savePicture(&stack, "views-strip");
}

TEST_F(Views, ATileThatWaitsForItsThumbnailShowsNoMarks)
{
    const ThumbnailItemList items{samples::item({{"name", "Marked"}}), samples::item({{"name", "Plain"}})};
    client::DXAsset& marked = *items[0]->asset();
    marked.setFlagged(true);
    marked.setRating(3);
    marked.setColorType(client::ColorLabel::Orange);
    marked.setFrameioID("remote");
    show(samples::page(items));
    bringUp(grid);
    // Paints one cell through the grid's own delegate into an image, with the hover state chosen
    // by hand, and keeps only the picture's frame. The two items have different names, so a
    // comparison of whole cells would differ even without marks.
    const auto tile = [&](int row, bool hovered, QSize size = {}) {
        QStyleOptionViewItem option;
        option.widget = grid->itemView().viewport();
        option.rect = QRect({}, size.isValid() ? size : grid->itemView().visualRect(cell(*grid, row)).size());
        option.state = QStyle::State_Enabled | (hovered ? QStyle::State_MouseOver : QStyle::State_None);
        QImage image(option.rect.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        QPainter painter(&image);
        grid->itemView().itemDelegate()->paint(&painter, option, cell(*grid, row));
        painter.end();
        return image.copy(DXThumbnailCell::imageFrame(option.rect));
    };

    // The views may be given a picture of the asset's kind at any moment, once its own is found to be missing: what
    // is seen before counts only while neither has one.
    const auto areWaiting = [&] { return items[0]->image().isNull() && items[1]->image().isNull(); };
    // Checked before and after the painting: a picture that arrives in between would make the two
    // tiles differ for a reason that isn't tested here.
    const bool wereWaiting = areWaiting();
    const QImage waitingTile = tile(0, true);
    const QImage plainTile = tile(1, false);
    const bool hasNoFlag = controls(*grid, 0, "name").flag.isEmpty();
    if (wereWaiting && areWaiting()) {
        EXPECT_EQ(waitingTile, plainTile) << "Neither marks nor the flag under the pointer before the picture";
        EXPECT_TRUE(hasNoFlag) << "Nor a flag to click";
    }

    // Both assets get the same landscape, so that a difference between their tiles can only come
    // from the marks and the pointer.
    for (const ThumbnailItemPtr& item : items)
        DXCacheManager::sharedManager().setCachedMediaImage(samples::landscape(1), item->asset());
    EXPECT_NE(tile(0, true), tile(1, false));
    EXPECT_FALSE(controls(*grid, 0, "name").flag.isEmpty());
    // The rating, the colour and the frameioID stay set, so the smallest tile is still compared
    // with three marks that it has to leave out.
    marked.setFlagged(false);
    const QSize smallest = DXThumbnailCell::sizeForHeight(0);
    EXPECT_EQ(tile(0, false, smallest), tile(1, false, smallest)) << "The smallest tiles go without marks";
}

TEST_F(Views, ASortedListAnnouncesPositionsInThePage)
{
    show(samples::page(samples::clips(4)));
    bringUp(list);
    clickHeader(*list, "name");
    // The second click on the same header turns the order round, so row 0 is "Clip 4", which has
    // index 3 in the page.
    clickHeader(*list, "name");
    clickRow(*list, 0);
    ASSERT_EQ(announced.size(), 1) << "the other views follow without a word";
    EXPECT_EQ(announced.last().indexes, QList<int>{3});
    expectSelectedEverywhere({"Clip 4"});

    // The new page has to keep the descending order. "Clip 4" isn't on it, so the selection ends
    // up empty, which is waited for because the announcement may come later.
    show(samples::page(samples::clips(2, 7)));
    EXPECT_EQ(names(list->model().items()), (QStringList{"Clip 8", "Clip 7"}));
    EXPECT_TRUE(support::waitUntil([&] { return announced.last().items.isEmpty(); }));
}

TEST_F(Views, TheSelectionStaysWithAnAssetThatAnUpdateMoves)
{
    const ThumbnailItemList items = samples::clips(3);
    show(samples::page(items));
    bringUp(list);
    // All ratings are equal at first, so the clips keep the order of the page and row 0 is "Clip
    // 1".
    clickHeader(*list, "rating");
    clickRow(*list, 0);
    // The asset is changed in place and the views learn of it only through the post below. With a
    // rating of 5 it sorts last, from row 0 to row 2.
    items[0]->asset()->setRating(5);
    NOTI_SEARCH_ITEMS_UPDATED.post({items[0]});
    QCoreApplication::processEvents();
    EXPECT_EQ(list->selectedRows(), QList<int>{2});
    expectSelectedEverywhere({"Clip 1"});
    // The one announcement is that of the click: a row that moves is no new selection.
    EXPECT_EQ(announced.size(), 1);
}

TEST_F(Views, TheGridSelectsInReadingOrderAndKeepsItsPlace)
{
    show(samples::page(samples::clips(500)));
    const auto top = [&](int row) { return grid->itemView().visualRect(cell(*grid, row)).top(); };
    // Counts the cells of the first line by looking for the first one with another top. This needs
    // more clips than fit on one line, or there would be no second line to find.
    int columns = 1;
    while (top(columns) == top(0))
        ++columns;
    clickRow(*grid, columns - 1);
    QTest::keyClick(&grid->itemView(), Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(grid->selectedRows(), (QList<int>{columns - 1, columns}));
    // With 5 columns this selects rows 2 to 6, five in all and across the line break; a rectangle
    // between the same two cells would hold others. The Down key then starts from row 2, the cell
    // clicked last, and lands on row 7.
    clickRow(*grid, columns + 1);
    clickRow(*grid, 2, Qt::ShiftModifier);
    EXPECT_EQ(grid->selectedRows().size(), columns);
    QTest::keyClick(&grid->itemView(), Qt::Key_Down);
    EXPECT_EQ(grid->selectedRows(), QList<int>{2 + columns});

    grid->selectRow(300);
    // The position is measured in the viewport, so an equal value afterwards means that the
    // selected cell has not moved on screen, though zooming changes the size of the cells above
    // it.
    const int before = top(300);
    preferences::thumbnailZoomValue.set(0.9);
    EXPECT_EQ(top(300), before);
    show(samples::page(samples::clips(500))); // a refresh
    EXPECT_EQ(top(300), before);
    // The hybrid view was hidden while row 300 was selected in the grid, and must have it in sight
    // once it comes up.
    bringUp(hybrid);
    EXPECT_TRUE(hybrid->itemView().viewport()->rect().contains(middleOf(*hybrid, 300)));
}

/// Notes the rows that are painted as under the pointer.
class HoverProbe : public DXThumbnailCell {
public:
    using DXThumbnailCell::DXThumbnailCell;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (option.state & QStyle::State_MouseOver)
            hovered.insert(index.row());
        DXThumbnailCell::paint(painter, option, index);
    }

    /// Paints the view, and gives what was marked.
    QSet<int> paintedOver(QWidget* viewport, const QString& picture) const
    {
        // Cleared first, so that only rows painted for this picture are returned and not those of
        // earlier paints.
        hovered.clear();
        support::savePicture(viewport, picture);
        return hovered;
    }

    // Mutable because a delegate's `paint` is const.
    mutable QSet<int> hovered;
};

TEST_F(Views, AScrollMarksNoCellUntilItEndsAndThenTheOneUnderThePointer)
{
    show(samples::page(samples::clips(60)));
    bringUp(grid);
    QAbstractItemView& view = grid->itemView();
    auto* probe = new HoverProbe(grid->model(), {}, &view);
    view.setItemDelegate(probe);
    const QRect first = view.visualRect(cell(*grid, 0));
    // Three quarters down the first cell, so that a scroll of half a cell takes that cell away
    // from under the pointer. With a height of 200 the pointer is at 150, and after a scroll of
    // 100 the cell ends at 100.
    const QPoint pointer(first.center().x(), first.top() + first.height() * 3 / 4);
    QTest::mouseMove(view.viewport(), pointer);
    ASSERT_EQ(probe->paintedOver(view.viewport(), "views-grid-hover"), QSet<int>{0});

    // The scroll bar dragged: the first cell stays partly in sight, and the pointer ends over the next line.
    QScrollBar& bar = *view.verticalScrollBar();
    // Holding the slider down makes this a drag, which goes on until the release below, however
    // long that takes. The pointer moves by a pixel meanwhile, and even that must not bring a mark
    // back.
    bar.setSliderDown(true);
    bar.setValue(first.height() / 2);
    QTest::mouseMove(view.viewport(), pointer + QPoint(1, 0));
    EXPECT_EQ(probe->paintedOver(view.viewport(), "views-grid-scrolling"), QSet<int>{});
    bar.setSliderDown(false);
    const int under = view.indexAt(pointer).row();
    // A gap between cells would give row -1 and the first cell row 0; in either case the check
    // below would prove nothing about the next line.
    ASSERT_GT(under, 0);
    EXPECT_EQ(probe->paintedOver(view.viewport(), "views-grid-scrolled"), QSet<int>{under});

    // A wheel, or the keys, in steps: the scroll ends when they stop.
    bar.setValue(0);
    EXPECT_EQ(probe->paintedOver(view.viewport(), "views-grid-scrolling"), QSet<int>{});
    // Moves the test's clock on instead of waiting, far enough for the view to take the scroll as
    // ended.
    Clock::advance(1s);
    EXPECT_EQ(probe->paintedOver(view.viewport(), "views-grid-hover"), QSet<int>{0});
}

TEST_F(Views, ItemsThatComeAmongThoseShownAreInsertedAndTheOthersKeepTheirCells)
{
    const ThumbnailItemList items = samples::clips(3);
    show(samples::page(items));
    bringUp(grid);
    clickRow(*grid, 1);
    QList<QSignalSpy*> resets;
    QList<QSignalSpy*> inserts;
    // The spies are made after the first page is shown, so its own changes aren't counted. They
    // are in the order of `all`, which lets the checks below use one index for both.
    for (ItemViewController* view : all) {
        resets << new QSignalSpy(&view->model(), &QAbstractItemModel::modelReset);
        inserts << new QSignalSpy(&view->model(), &QAbstractItemModel::rowsInserted);
    }

    // As a refresh during an import brings the newest assets first.
    const ThumbnailItemList arrived = samples::clips(2, 4);
    show(samples::page(arrived + items.first(2) + samples::clips(1, 6) + items.mid(2)));
    const QStringList shown{"Clip 4", "Clip 5", "Clip 1", "Clip 2", "Clip 6", "Clip 3"};
    for (int view = 0; view < all.size(); ++view) {
        EXPECT_EQ(names(all[view]->model().items()), shown);
        // Two runs of new rows: "Clip 4" and "Clip 5" together at the front, then "Clip 6" between
        // "Clip 2" and "Clip 3". The selected "Clip 2" goes from row 1 to row 3 and stays
        // selected.
        EXPECT_EQ(inserts[view]->count(), 2);
        EXPECT_EQ(resets[view]->count(), 0);
    }
    support::savePicture(&stack, "views-arrivals");
    expectSelectedEverywhere({"Clip 2"});

    // A page without one of them is a new page.
    show(samples::page(arrived));
    EXPECT_EQ(resets[0]->count(), 1);
    EXPECT_EQ(names(grid->model().items()), (QStringList{"Clip 4", "Clip 5"}));
    qDeleteAll(resets + inserts);
}

TEST_F(Views, ANewPageAsksForTheThumbnailsOnScreenBeforeItIsPainted)
{
    bringUp(grid);
    // Without updates no cell is painted, so a thumbnail that arrives can't have been asked for by
    // painting; the new page itself must have done it.
    grid->itemView().viewport()->setUpdatesEnabled(false);
    const ThumbnailItemList items = samples::clips(3);
    show(samples::page(items));
    EXPECT_TRUE(support::waitUntil([&] {
        return std::ranges::none_of(items, [](const ThumbnailItemPtr& item) { return item->image().isNull(); });
    }));
    grid->itemView().viewport()->setUpdatesEnabled(true);
}

TEST_F(Views, ForwardKeysAndClicks)
{
    QStringList heard;
    views::showQuickLook.provide(&stack, [&](bool preview) { heard << (preview ? "look at preview" : "look"); });
    // The comma notes the menu and then returns true to the caller.
    content::showContextMenu.provide(&stack, [&](const QPoint&) { return heard << "menu", true; });
    commands::bind(CommandId::Preview, &stack, [&] { heard << "play"; });
    commands::bind(CommandId::MoveToTrash, &stack, [&] { heard << "trash"; });
    show(samples::page(samples::clips(3)));
    for (ItemViewController* view : all) {
        bringUp(view);
        QWidget* viewport = view->itemView().viewport();
        // Selects the first clip again in each view, since the last step of the previous round
        // left the third one selected everywhere.
        clickRow(*view, 0);
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, middleOf(*view, 0));
        QTest::keyClick(&view->itemView(), Qt::Key_Space);
        QTest::keyClick(&view->itemView(), Qt::Key_Space, Qt::AltModifier);
        QTest::keyClick(&view->itemView(), Qt::Key_Delete);
        // Aimed at row 2 while row 0 is selected, to show that opening the menu also moves the
        // selection to the item under the pointer.
        QContextMenuEvent rightClick(QContextMenuEvent::Mouse, middleOf(*view, 2),
                                     viewport->mapToGlobal(middleOf(*view, 2)));
        QCoreApplication::sendEvent(viewport, &rightClick);
        // Compares the whole sequence, so an extra or doubled call fails too, and empties the list
        // for the next view.
        EXPECT_EQ(std::exchange(heard, {}), (QStringList{"play", "look", "look at preview", "trash", "menu"}));
        expectSelectedEverywhere({"Clip 3"});
    }
}

TEST_F(Views, AnEmptyPageSaysWhy)
{
    DXSearchResult::Facts facts;
    facts.error = Error{"test", 1, "The server did not answer.", {}};
    show(std::make_shared<DXSearchResult>(ThumbnailItemList(), facts));
    EXPECT_TRUE(support::findControl<QLabel>(grid, "The server did not answer."));
    show(samples::page(samples::clips(1)));
    // No text is given here, as no label at all should remain once the page has an item.
    EXPECT_FALSE(support::findControl<QLabel>(grid));
}

TEST_F(Views, PagesAccumulateBehindALoadMoreMarker)
{
    ViewOptions options;
    options.accumulatesPages = true;
    options.marksAreClickable = false;
    options.isPreviewReady = [](const client::AssetPtr& asset) { return asset->rating() > 0; };
    options.shortInfo = [](const client::AssetPtr&) { return "3840 × 2160, 25 fps"; };
    options.ratingText = DXAssetUtil::ratingStringFromAssets;
    const ThumbnailItemList items = samples::shoot();
    stack.resize(560, 420);
    for (ItemViewController* view :
         QList<ItemViewController*>{new DXThumbnailViewController(options), new DXHybridViewController(options)}) {
        stack.addWidget(view);
        bringUp(view);
        // Answers as a server would, with page 2 of 2. It holds items 4 to 8, and item 4 was
        // already the last one on page 1.
        QObject::connect(view, &ItemViewController::loadMore, view,
                         [&] { view->setSearchResult(samples::page(items.mid(4, 5), 2, 2)); });
        view->setSearchResult(samples::page(items.first(5), 1, 2));
        // The fixture's three views are in the stack already, so a count of 4 means the first of
        // the two new ones.
        support::savePicture(&stack, QString("views-more-%1").arg(stack.count() == 4 ? "grid" : "hybrid"));
        view->itemView().selectAll();
        // The marker is a row of its own, but selecting everything leaves it out.
        EXPECT_EQ(view->selectedItems().size(), 5);
        // Row 5 is the marker, right after items 0 to 4; the click on it asks for the next page.
        clickRow(*view, 5);
        EXPECT_EQ(view->model().items(), items.first(9)) << "an asset on both pages shows once";
        // Five and five items with one in common make nine. The marker is gone, since page 2 was
        // the last.
        EXPECT_EQ(view->model().rowCount(), 9);
    }
}

} // namespace
