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
    for (const QPoint& point : {green.center(), green.center(), green.topRight() + QPoint(2, 8)})
        QTest::mouseClick(picker, Qt::LeftButton, {}, point);
    EXPECT_EQ(picks.size(), 2);
    EXPECT_EQ(picker->selectedColor(), 4);

    QSignalSpy clicks(pot, &DXColorLabelPotView::clicked);
    pot->setSelectedLabel(5);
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
    ASSERT_EQ(picks.size(), 1);
    EXPECT_EQ(picks[0][0], 2);
    EXPECT_TRUE(support::waitUntil([&] { return !menu.isVisible(); }));
}

} // namespace
