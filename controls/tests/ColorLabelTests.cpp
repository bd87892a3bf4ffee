/*
 * Checks the colour label controls and the count badge with simulated clicks and sampled pixels.
 * The tests ask a picker for the rectangle of a swatch, send mouse events at points worked out
 * from it, and count the signals that follow. In a menu they also tell apart the pick, which is
 * reported at once, and the end of the blink, after which the menu closes. The badge test needs no
 * window on screen, as its geometry comes from static functions and its pictures are drawn into
 * pixmaps.
 */
#include "controls/DXColorLabelMenuItemView.h"
#include "controls/DXColorLabelPotView.h"
#include "controls/DXMultiThumbnailView.h"
#include "controls/DXSearchColorView.h"
#include "tests/windows/WindowTest.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

namespace {

using ColorLabels = support::WindowTest;

TEST_F(ColorLabels, OnlyAClickOnASwatchOrAWillingPotCounts)
{
    QWidget window;
    auto* picker = new DXSearchColorView;
    auto* pot = new DXColorLabelPotView;
    auto* stack = new DXMultiThumbnailView;
    auto* layout = new QVBoxLayout(&window);
    for (QWidget* control : QList<QWidget*>{picker, pot, stack})
        layout->addWidget(control);
    support::showWindow(&window);

    QSignalSpy picks(picker, &DXSearchColorView::colorViewDidSelectedLabel);
    const QRect green = picker->rectForColorViewAtIndex(4);
    // Two clicks land on the same swatch and one just to the right of it. Two reports are
    // expected, so a repeated click counts again and keeps colour 4 selected, while the click
    // beside the swatch does nothing.
    for (const QPoint& point : {green.center(), green.center(), green.topRight() + QPoint(2, 8)})
        QTest::mouseClick(picker, Qt::LeftButton, {}, point);
    EXPECT_EQ(picks.size(), 2);
    EXPECT_EQ(picker->selectedColor(), 4);

    QSignalSpy clicks(pot, &DXColorLabelPotView::clicked);
    pot->setSelectedLabel(5);
    // The refused click comes first, so the running count equals the flag: 0 after false, then 1
    // after true.
    for (const bool wanted : {false, true}) {
        pot->setWantClickEvent(wanted);
        QTest::mouseClick(pot, Qt::LeftButton);
        EXPECT_EQ(clicks.size(), int(wanted));
    }
    support::savePicture(&window, "color-labels");
}

TEST_F(ColorLabels, AMenuTellsThePickAtOnceAndClosesAfterTheBlink)
{
    QMenu menu;
    menu.addAction("Flag");
    auto* picker = DXColorLabelMenuItemView::addToMenu(menu);
    QSignalSpy picks(picker, &DXColorLabelMenuItemView::selected);
    menu.popup({20, 20});
    QTest::keyClick(picker, Qt::Key_Right);
    support::savePicture(&menu, "color-label-menu");
    QTest::mouseClick(picker, Qt::LeftButton, {}, picker->rectForColorViewAtIndex(2).center());
    // Checked without waiting, as the pick has to be reported during the click itself. Only the
    // closing of the menu may come later.
    ASSERT_EQ(picks.size(), 1);
    EXPECT_EQ(picks[0][0], 2);
    EXPECT_TRUE(support::waitUntil([&] { return !menu.isVisible(); }));
}

TEST_F(ColorLabels, AReleaseBesideTheHoveredSwatchPicksItWithoutClosingTheMenu)
{
    QMenu menu;
    auto* picker = DXColorLabelMenuItemView::addToMenu(menu);
    QSignalSpy picks(picker, &DXColorLabelMenuItemView::selected);
    QSignalSpy blinked(picker, &DXColorLabelMenuItemView::finished);
    menu.popup({20, 20});
    ASSERT_TRUE(support::waitUntil([&] { return picker->isVisible(); }));
    const QRect yellow = picker->rectForColorViewAtIndex(3);
    const QRect green = picker->rectForColorViewAtIndex(4);
    // The test needs a real gap between the two swatches, or the point worked out below would lie
    // on one of them.
    ASSERT_LT(yellow.right() + 1, green.left());
    const QPoint between((yellow.right() + green.left()) / 2, yellow.center().y());

    QTest::mouseRelease(picker, Qt::LeftButton, {}, between);
    EXPECT_TRUE(picks.isEmpty()) << "Nothing hovered, nothing picked";
    QTest::mouseMove(picker, yellow.center());
    ASSERT_EQ(picker->overedLabel(), 3);
    // The press is on the swatch and the release in the gap. The pick goes by the swatch that was
    // hovered, 3, and not by the point of the release, and it clears the hover to -1.
    QTest::mousePress(picker, Qt::LeftButton, {}, yellow.center());
    QTest::mouseRelease(picker, Qt::LeftButton, {}, between);
    ASSERT_EQ(picks.size(), 1);
    EXPECT_EQ(picks[0][0], 3);
    EXPECT_EQ(picker->selectedLabel(), 3);
    EXPECT_EQ(picker->overedLabel(), -1);

    // No blink followed, so a click on a swatch still blinks once and closes the menu.
    QTest::mouseClick(picker, Qt::LeftButton, {}, green.center());
    ASSERT_TRUE(support::waitUntil([&] { return !menu.isVisible(); }));
    ASSERT_EQ(picks.size(), 2);
    EXPECT_EQ(picks[1][0], 4);
    EXPECT_EQ(blinked.size(), 1);
}

TEST(CountBadge, SitsAboveTheLowerRightOfTheTopPrintAndIsRoundForAShortCount)
{
    const QSizeF stack(356, 256);
    for (const int count : {3, 1234}) {
        const QRectF badge = DXMultiThumbnailView::countBadgeRect(stack, count);
        const double height = badge.height();
        const bool isShort = count < 10;
        EXPECT_GE(badge.width(), height) << count << ": never narrower than a circle";
        if (isShort)
            EXPECT_NEAR(badge.width(), height, 1) << "a digit sits in a circle";
        else
            EXPECT_GT(badge.width(), height + 10) << "a pill";
        // The badge stands 30 plus 0.85 of its own height above the bottom. With a height of 20
        // that is 47, so in a stack 256 high its lower edge is at 209.
        EXPECT_NEAR(stack.height() - badge.bottom(), 30 + 0.85 * height, 0.01) << count;
        // The rounded end reaches past the text. With a height of 20 the right edge lies 50 + 5 -
        // 10 = 45 from the right of the stack, at 311 of 356.
        if (!isShort)
            EXPECT_NEAR(stack.width() - badge.right(), 50 + 5 - height / 2, 0.01) << "the text ends 50 points in";

        // In a corner the badge keeps 4 from both edges, whatever the count: 128 - 4 = 124 and 72
        // - 4 = 68.
        const QRectF corner =
            DXMultiThumbnailView::countBadgeRect({128, 72}, count, DXMultiThumbnailView::BadgePlace::Corner);
        EXPECT_NEAR(corner.right(), 124, 0.01) << count;
        EXPECT_NEAR(corner.bottom(), 68, 0.01) << count;
    }

    QPixmap picture(stack.toSize());
    picture.fill(Qt::darkGray);
    const QImage badged = DXMultiThumbnailView::imageWithCountBadge(picture, 1234).toImage();
    const QRectF badge = DXMultiThumbnailView::countBadgeRect(stack, 1234);
    // One pixel is taken 3 inside the left end at half height, and one 4 outside it. The first
    // must be red and the second still the grey of the picture, which shows both the fill and
    // where it ends.
    const QColor inside = badged.pixelColor(QPointF(badge.left() + 3, badge.center().y()).toPoint());
    EXPECT_GT(inside.red(), 2 * inside.green()) << "red";
    EXPECT_EQ(badged.pixelColor(QPointF(badge.left() - 4, badge.center().y()).toPoint()), QColor(Qt::darkGray));

    DXMultiThumbnailView view;
    QImage print(300, 169, QImage::Format_RGB32);
    print.fill(QColor(70, 110, 140));
    view.setImage(print);
    view.resize(print.size().grownBy({28, 28, 28, 28})); // as the drag takes it: the prints, and no more
    DXMultiThumbnailView::imageWithCountBadge(view.grab(), 12)
        .save(support::outputPath("screens/multi-selection-count-badge.png"));
}

} // namespace
