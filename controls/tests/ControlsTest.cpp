/*
 * Drives the general controls, sheets, popovers, floating windows and file choosers through
 * simulated input, and checks what they report and where they end up on screen. Most tests show a
 * window, act on it with QTest or the support helpers, and then read signals, geometry or captured
 * answers. What happens through the event loop is awaited with support::waitUntil, while an ASSERT
 * guards each step that the later ones depend on. The two tests for a small screen place windows
 * where there is too little room. The rest check plain conversions, such as dropped URLs to paths
 * and byte counts to text.
 */
#include "controls/DXProgressWindow.h"
#include "controls/DXSlateDragDropButton.h"
#include "controls/DXSlateHUDWindow.h"
#include "controls/DXSlateLabel.h"
#include "controls/DXSlateOutlineView.h"
#include "controls/DXSlatePagerView.h"
#include "controls/DXSlatePopover.h"
#include "controls/DXSlateRatingView.h"
#include "controls/DXSlateTokenField.h"
#include "controls/Figures.h"
#include "platform/NativePath.h"
#include "tests/windows/WindowTest.h"

#include <QSignalSpy>
#include <QTest>

namespace {

using Controls = support::WindowTest;
using testing::ElementsAre;

TEST(Drops, GiveEachFileByTheBytesOfItsName)
{
    QMimeData data;
    // The byte FF is not valid UTF-8, so the first name can't pass through an ordinary text
    // conversion unharmed. The expected value spells the same byte in octal, \377. The web address
    // names no local file and has to be left out.
    data.setUrls({QUrl::fromEncoded("file:///tmp/a%20b/bad%FFname.mp4"),
                  QUrl::fromEncoded("file:///tmp/%C3%A9t%C3%A9.mov"), QUrl("https://example.com/a.mov")});
    EXPECT_EQ(localPaths(&data), (QStringList{NativePath::decode("/tmp/a b/bad\377name.mp4"), "/tmp/été.mov"}));
}

TEST_F(Controls, PopoversStackAndCloseFromTheTop)
{
    QWidget window;
    auto* anchor = new QPushButton("Anchor", &window);
    anchor->move(300, 20);
    support::showWindow(&window, {800, 600});

    auto* lowerButton = new QPushButton("More");
    auto* upperField = new QLineEdit;
    DXSlatePopover lower(lowerButton);
    DXSlatePopover upper(upperField);
    QSignalSpy upperClosed(&upper, &DXSlatePopover::popOverClosed);
    // The upper popover is anchored to the button inside the lower one, so the lower has to be
    // opened first.
    const auto openBoth = [&] {
        lower.displayPopoverWithView(anchor);
        upper.displayPopoverWithView(lowerButton);
    };

    openBoth();
    // A click inside the top popover closes neither of them, and Escape closes the top one alone.
    QTest::mouseClick(upperField, Qt::LeftButton);
    EXPECT_TRUE(lower.isVisible() && upper.isVisible());
    QTest::keyClick(upperField, Qt::Key_Escape);
    EXPECT_TRUE(lower.isVisible() && !upper.isVisible());

    openBoth();
    // The point is in the lower left of the window, away from the anchor at (300, 20). A click
    // outside closes the whole stack at once.
    QTest::mouseClick(&window, Qt::LeftButton, {}, {5, 590});
    EXPECT_FALSE(lower.isVisible() || upper.isVisible());

    openBoth();
    lower.closePopover();
    upper.closePopover();
    // The upper popover was closed once in each round: by Escape, by the click outside and by the
    // calls above. Each closing has to be told exactly once, whichever of the last two calls
    // brought it about.
    EXPECT_EQ(upperClosed.count(), 3);
}

TEST_F(Controls, APopoverFindsRoom)
{
    QWidget window;
    auto* anchor = new QPushButton("Anchor", &window);
    // With its top at 270 in a window 300 high, the anchor leaves 30 below its upper edge, too
    // little for content 100 high. The popover therefore has to open above it.
    anchor->move(0, 270);
    support::showWindow(&window, {400, 300});
    auto* content = new QWidget;
    content->setFixedSize(200, 100);
    DXSlatePopover popover(content);

    popover.displayPopoverWithView(anchor);
    EXPECT_TRUE(window.rect().contains(popover.popoverWindow()->geometry()));
    EXPECT_LE(popover.popoverWindow()->geometry().bottom(), anchor->y());

    // At 500x350 the content no longer fits in the 400x300 window, so the open popover has to
    // become a window of its own and stay visible.
    content->setFixedSize(500, 350);
    EXPECT_TRUE(support::waitUntil([&] { return popover.popoverWindow()->isWindow(); }));
    EXPECT_TRUE(popover.isVisible() && content->isVisible());
}

TEST_F(Controls, ASheetOutlivesItsAlertAndProgressOnlyAsksToStop)
{
    QWidget window;
    support::showWindow(&window);
    // The QPointer becomes null when the sheet is deleted, which lets the test ask later whether
    // it is still alive.
    const QPointer sheet(new DXProgressWindow("Working"));
    std::optional<int> code;
    sheet->begin(&window, [&](int result) { code = result; });
    // Escape only sets the cancel token. The sheet stays attached until the work that it stands
    // for calls done().
    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_TRUE(sheet->cancelToken().isCancelled());
    EXPECT_TRUE(Sheet::isAttachedTo(&window));

    std::optional<AlertButton> answer;
    Presenter().present({.message = "Failed", .okTitle = "OK", .otherTitle = "Retry", .parent = &window},
                        [&](AlertAnswer given) { answer = given.button; });
    // The sheet ends while the alert is still open above it. Its result arrives, yet it has to
    // live on, because the alert is its child and would be deleted with it.
    sheet->done(Sheet::Accepted);
    ASSERT_TRUE(support::waitUntil([&] { return code == 1; }));
    support::settle();
    ASSERT_TRUE(sheet);
    Sheet* alert = sheet->findChild<Sheet*>();
    ASSERT_TRUE(alert && alert->isVisible());

    // Once the alert is answered nothing may remain attached to the window, neither the alert nor
    // the sheet that was kept for it.
    support::click(alert, "Retry");
    EXPECT_TRUE(support::waitUntil([&] { return answer == AlertButton::Other && !Sheet::isAttachedTo(&window); }));
}

TEST_F(Controls, ASheetStaysOverItsWindowWhenThatMovesOrShrinks)
{
    QWidget window;
    support::showWindow(&window, {1200, 800});
    auto* sheet = new Sheet("Welcome");
    sheet->setContentWidth(500);
    sheet->begin(&window);
    // Compares in global coordinates, since the sheet's geometry is its own. One pixel of
    // difference is allowed because the centre of a QRect is rounded to whole numbers. The top
    // left corner must also lie within the window.
    const auto centred = [&] {
        const QRect frame(window.mapToGlobal(QPoint()), window.size());
        return std::abs(sheet->geometry().center().x() - frame.center().x()) <= 1 &&
               frame.contains(sheet->geometry().topLeft());
    };
    ASSERT_TRUE(support::waitUntil(centred));

    window.resize(700, 500);
    EXPECT_TRUE(support::waitUntil(centred));
    window.move(window.pos() + QPoint(90, 40));
    EXPECT_TRUE(support::waitUntil(centred));
    sheet->reject();
}

using ControlsOnSmallScreen = support::WindowTest;

/// A window that fills the small screen, as a first start makes it.
void showFillingTheScreen(QWidget& window)
{
    // setGeometry() places the window without its frame, so 30 pixels are left at the top of the
    // available area.
    window.setGeometry(window.screen()->availableGeometry().adjusted(0, 30, 0, 0));
    support::showWindow(&window);
}

TEST_F(ControlsOnSmallScreen, ASheetThatGrowsKeepsItsButtonsOnScreen)
{
    ASSERT_EQ(QGuiApplication::primaryScreen()->size(), support::kSmallScreen);
    QWidget window;
    showFillingTheScreen(window);
    // It opens small, to say that it is getting ready, and then its options come.
    auto* sheet = new Sheet("Import");
    sheet->addCancelButton();
    const QPushButton* ok = sheet->addDefaultButton();
    sheet->begin(&window);
    ASSERT_TRUE(support::waitUntil([&] { return sheet->isVisible(); }));
    auto* options = new QWidget;
    // The options alone are 560 high, so waiting for a sheet higher than that proves that it has
    // grown before its button is looked for.
    options->setFixedHeight(560);
    sheet->body()->addWidget(options);
    EXPECT_TRUE(support::waitUntil([&] { return sheet->height() > 560 && support::isReachable(ok); }))
        << "The sheet ends at " << sheet->geometry().bottom();
    EXPECT_TRUE(support::isOnScreen(sheet));
    sheet->reject();

    // One that the user may resize opens no larger than the screen.
    auto* review = new Sheet("Review Files");
    review->setResizable({1100, 800});
    const QPushButton* done = review->addDefaultButton();
    review->begin(&window);
    EXPECT_TRUE(support::waitUntil([&] { return support::isOnScreen(review) && support::isReachable(done); }))
        << "The sheet is " << review->height() << " high";
    review->reject();
}

TEST_F(ControlsOnSmallScreen, FloatingWindowsKeptWhereALargerScreenHadRoomOpenApart)
{
    // Kept one below the other beside a main window, at the right of a screen of 1920x1080.
    QMap<QString, QRect> kept{
        {"Timecode", {1500, 40, 300, 160}}, {"Tags", {1500, 240, 300, 320}}, {"Keywords", {1500, 600, 300, 320}}};
    // Both functions hold kept by reference, so they may be called only while this test runs.
    // Every name asked for below is in the map, so load always has a kept frame to give.
    DXSlateHUDWindow::setPlaceStore({
        .load = [&](const QString& name) { return std::optional(kept.value(name)); },
        .save = [&](const QString& name, const QRect& frame) { kept[name] = frame; },
    });
    QWidget owner;
    showFillingTheScreen(owner);
    std::vector<std::unique_ptr<DXSlateHUDWindow>> floating;
    // keys() returns a list of its own, so a window that saves its new place into the map doesn't
    // disturb the loop.
    for (const QString& name : kept.keys()) {
        floating.push_back(std::make_unique<DXSlateHUDWindow>(name, &owner));
        floating.back()->setFrameAutosaveName(name);
        floating.back()->show();
    }
    support::settle();
    for (const auto& one : floating) {
        EXPECT_TRUE(support::isOnScreen(one.get())) << one->windowTitle().toStdString();
        for (const auto& other : floating) {
            // Every pair is compared, frames included, and a window is not compared with itself.
            EXPECT_TRUE(one == other || !one->frameGeometry().intersects(other->frameGeometry()))
                << one->windowTitle().toStdString() << " covers " << other->windowTitle().toStdString();
        }
    }
    // The windows go first, while the store that they may still save to exists. Then the store is
    // emptied, or later tests would call functions that refer to a map that is gone.
    floating.clear();
    DXSlateHUDWindow::setPlaceStore({});
}

TEST_F(Controls, OneChooserTakesFilesAndFoldersTogether)
{
    const QStringList wanted{support::makeFolder("Card/DCIM"), support::makeFile("Card/clip.mov")};
    QStringList chosen;
    Presenter().choose(
        {.kind = FileRequest::Kind::FilesAndFolders, .prompt = "Import", .startPath = support::scratchPath("Card")},
        [&](const QStringList& paths) { chosen = paths; });
    auto* chooser = support::waitForWindow<QFileDialog>();
    ASSERT_TRUE(chooser);
    // The detail view of the dialog is a tree view, which is the list looked for next.
    chooser->setViewMode(QFileDialog::Detail);
    auto* list = support::findControl<QTreeView>(chooser);
    // The dialog reads folders in the background, so selecting before both rows are there could
    // miss one.
    ASSERT_TRUE(support::waitUntil([&] { return list->model()->rowCount(list->rootIndex()) == 2; }));
    list->selectAll();
    support::click(chooser, "Import");
    ASSERT_TRUE(support::waitUntil([&] { return !chosen.isEmpty(); }));
    EXPECT_THAT(chosen, testing::UnorderedElementsAreArray(wanted));
}

TEST_F(Controls, AChooserGreysOutWhatItMayNotTakeAndRefusesItTyped)
{
    support::makeFolder("Tools/bin");
    support::makeFile("Tools/notes.txt");
    const QString wanted = support::makeFile("Tools/ffmpeg");
    QStringList chosen;
    Presenter().choose({.prompt = "Select",
                        .startPath = support::scratchPath("Tools"),
                        .enables = [](const QString& path) { return path.endsWith("ffmpeg"); }},
                       [&](const QStringList& paths) { chosen = paths; });
    auto* chooser = support::waitForWindow<QFileDialog>();
    ASSERT_TRUE(chooser);
    auto* list = chooser->findChild<QListView*>("listView");
    ASSERT_TRUE(list);
    const auto rowsShown = [&] { return list->model()->rowCount(list->rootIndex()); };
    ASSERT_TRUE(support::waitUntil([&] { return rowsShown() == 3; }));
    QStringList enabled;
    for (int row = 0; row < rowsShown(); ++row) {
        const QModelIndex entry = list->model()->index(row, 0, list->rootIndex());
        if (entry.flags() & Qt::ItemIsEnabled)
            enabled << entry.data().toString();
    }
    EXPECT_EQ(enabled, QStringList{"ffmpeg"});
    support::savePicture(chooser, "chooser-greyed-out");

    support::fill(chooser, "fileNameEdit", "notes.txt");
    support::click(chooser, "Select");
    // Gives a wrong acceptance time to show itself. Without this the dialog could be found open
    // merely because it had not closed yet.
    support::settle();
    EXPECT_TRUE(chooser->isVisible()) << "A name typed must be one that could be clicked";
    support::fill(chooser, "fileNameEdit", "ffmpeg");
    support::click(chooser, "Select");
    ASSERT_TRUE(support::waitUntil([&] { return !chosen.isEmpty(); }));
    EXPECT_EQ(chosen, QStringList{wanted});
}

TEST_F(Controls, TokensEndAtCommasAndAppearOnce)
{
    DXSlateTokenField field;
    support::showWindow(&field);
    // The second sea is dropped as a duplicate and the empty piece between two commas is skipped.
    // The last word counts as a token though no comma has ended it yet.
    QTest::keyClicks(field.editor(), "sea, sky,sea,,sand");
    EXPECT_THAT(field.tokens(), ElementsAre("sea", "sky", "sand"));
    QTest::keyClick(field.editor(), Qt::Key_Return);
    // Return has ended the last word and left the editor empty, so Backspace takes away the whole
    // token sand and not one letter.
    QTest::keyClick(field.editor(), Qt::Key_Backspace);
    EXPECT_THAT(field.tokens(), ElementsAre("sea", "sky"));
}

TEST_F(Controls, RatingAndPagerReportOnlyRealChanges)
{
    DXSlateRatingView stars;
    QSignalSpy rated(&stars, &DXSlateRatingView::ratingViewRatingChanged);
    support::showWindow(&stars);
    // Four clicks give three reports. The third star sets 3 and says nothing when clicked again,
    // while the first star sets 1 and, clicked again, clears the rating to 0.
    for (const int x : {40, 40, 8, 8})
        QTest::mouseClick(&stars, Qt::LeftButton, {}, {x, 8});
    EXPECT_THAT(QList<QVariantList>(rated), ElementsAre(QVariantList{3}, QVariantList{1}, QVariantList{0}));

    DXSlatePagerView pager;
    QSignalSpy paged(&pager, &DXSlatePagerView::pageChanged);
    pager.setTotalPageNumber(12);
    support::showWindow(&pager);
    // Of 12 pages, 99 is brought down to 12 and reported. Typing 12 again or nothing changes no
    // page, so the next report is the 11 from the button.
    for (const char* typed : {"99", "12", ""}) {
        support::fill(&pager, "Page", typed);
        QTest::keyClick(support::findControl(&pager, "Page"), Qt::Key_Return);
    }
    support::click(&pager, "Previous Page");
    EXPECT_THAT(QList<QVariantList>(paged), ElementsAre(QVariantList{12}, QVariantList{11}));
}

TEST_F(Controls, ARightClickKeepsOrTakesTheSelection)
{
    QStringListModel model({"a", "b", "c"});
    DXSlateTableView table;
    table.setModel(&model);
    support::showWindow(&table, {300, 300});
    const auto selectionAfterRightClick = [&](int row) {
        // The event is sent straight to the viewport at the middle of the row, as a right click
        // there would bring it.
        QContextMenuEvent click(QContextMenuEvent::Mouse, table.visualRect(model.index(row)).center(), {});
        QCoreApplication::sendEvent(table.viewport(), &click);
        return table.selectedRowNumbers();
    };
    table.selectionModel()->select({model.index(0), model.index(1)}, QItemSelectionModel::Select);
    // Row 1 is part of the selection, which is kept whole. Row 2 is outside it and replaces it.
    // The last click, at y 250, falls below the three rows and clears everything.
    EXPECT_THAT(selectionAfterRightClick(1), ElementsAre(0, 1));
    EXPECT_THAT(selectionAfterRightClick(2), ElementsAre(2));
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, {50, 250});
    EXPECT_THAT(table.selectedRowNumbers(), ElementsAre());
}

TEST_F(Controls, ALabelOfOneLineShowsALineBreakAsASpace)
{
    DXSlateLabel broken("Take\n2"), whole("Take 2");
    EXPECT_EQ(broken.sizeHint(), whole.sizeHint());
    broken.resize(broken.sizeHint());
    // The second label is given the same size before it is grabbed, or the two images could differ
    // by size alone. Only the drawing replaces the line break; the text keeps it, as the last
    // check shows.
    EXPECT_EQ(broken.grab().toImage(), [&] {
        whole.resize(broken.size());
        return whole.grab().toImage();
    }());
    EXPECT_EQ(broken.text(), "Take\n2");
}

TEST_F(Controls, SizesReadInDecimalUnits)
{
    // From 1000 bytes up the texts show three digits, rounded before the decimals are chosen: 9996
    // is 9.996 KB and becomes 10.0, not 10.00. TB is the last unit, so 2,000 of them don't move
    // up, and the thousands are grouped.
    const std::pair<qint64, const char*> cases[] = {{0, "0 bytes"},
                                                    {1, "1 byte"},
                                                    {999, "999 bytes"},
                                                    {1000, "1.00 KB"},
                                                    {9996, "10.0 KB"},
                                                    {1'500'000, "1.50 MB"},
                                                    {12'340'000'000, "12.3 GB"},
                                                    {2'000'000'000'000'000, "2,000.0 TB"},
                                                    {kUnknownFileSize, "Size unknown"}};
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(fileSizeString(bytes), text);
    EXPECT_EQ(fileSizeBytesString(1), "1 byte");
    EXPECT_EQ(fileSizeBytesString(29'700), "29,700 bytes");
    EXPECT_EQ(fileSizeBytesString(kUnknownFileSize), "Size unknown");
}

} // namespace
