/*
 * Checks how fades change the pages of a container and what happens to the user's input meanwhile.
 * Panel offers two pages in a container, with a button and a field outside it, and records each
 * page that the swap really shows. The tests start a fade, act while it runs, and then wait for
 * its end to compare the pages, the held input and the opacity effect.
 */
#include "controls/DXViewAnimation.h"
#include "tests/windows/WindowTest.h"

#include <QGraphicsOpacityEffect>
#include <QSignalSpy>
#include <QTest>

namespace {

using support::waitUntil;
using ViewAnimation = support::WindowTest;

/// A window with a container of two pages, a button and a field outside it.
struct Panel {
    QWidget window;
    QWidget* container = new QWidget;
    QList<QLabel*> pages{new QLabel("First"), new QLabel("Second")};
    QPushButton* button = new QPushButton("Go");
    QLineEdit* field = new QLineEdit;
    QList<int> shown;
    // Uses the container at once and the pages and the record of shown pages later, so it has to
    // be declared after all three. The callback leaves exactly one page visible.
    ContentSwap swap{container, [this](int page) {
                         shown << page;
                         for (int other = 0; other < pages.size(); ++other)
                             pages[other]->setVisible(other == page);
                     }};

    Panel()
    {
        auto* pageColumn = new QVBoxLayout(container);
        for (QLabel* page : pages) {
            pageColumn->addWidget(page);
            page->hide();
        }
        auto* column = new QVBoxLayout(&window);
        column->addWidget(container);
        column->addWidget(button);
        column->addWidget(field);
        support::showWindow(&window, {300, 200});
        field->setFocus();
    }
};

TEST_F(ViewAnimation, ASwapFadesThroughTheLatestRequestWhileTheUserWaits)
{
    Panel panel;
    panel.swap.showPage(0);
    EXPECT_EQ(panel.shown, QList{0}) << "The first page needs no fade";
    EXPECT_FALSE(DXViewAnimation::isAnimating(panel.container));

    QSignalSpy clicks(panel.button, &QPushButton::clicked);
    panel.swap.showPage(1);
    EXPECT_TRUE(panel.pages[0]->isVisible()) << "The old page fades out first";
    EXPECT_TRUE(qobject_cast<QGraphicsOpacityEffect*>(panel.container->graphicsEffect()));
    // The whole window is held, not just the container that fades, so the button and the field
    // outside it are covered too.
    EXPECT_TRUE(DXViewAnimation::holdsInput(&panel.window));
    // As the window system brings it, and straight to the widget.
    QTest::mouseClick(panel.window.windowHandle(), Qt::LeftButton, {},
                      panel.button->mapTo(&panel.window, panel.button->rect().center()));
    QTest::mouseClick(panel.button, Qt::LeftButton);
    QTest::keyClicks(panel.field, "ab");
    EXPECT_EQ(panel.field->text(), "") << "Keys wait for the fade";
    // Text set by the program isn't held. It goes in at once and so ends up before the ab that was
    // typed earlier.
    panel.field->insert("typed by the program ");
    // Quick requests only change where the running swap ends.
    panel.swap.showPage(0);
    panel.swap.showPage(1);
    EXPECT_EQ(panel.swap.target(), 1);

    // Waits for the text as well as for the fade, because the held keys may be delivered only
    // after the animation has ended.
    ASSERT_TRUE(waitUntil([&] { return !DXViewAnimation::isAnimating() && panel.field->text().endsWith("ab"); }));
    // The quick request for page 0 and back never reached the callback, or the record would hold
    // more than 0 and 1.
    EXPECT_EQ(panel.shown, (QList{0, 1}));
    EXPECT_TRUE(panel.pages[1]->isVisible() && !panel.pages[0]->isVisible());
    EXPECT_EQ(panel.container->graphicsEffect(), nullptr) << "An opaque page is drawn without the effect";
    EXPECT_EQ(panel.field->text(), "typed by the program ab");
    // Keys are delayed but clicks are dropped: both clicks made during the fade are lost, and only
    // the one made after it counts.
    EXPECT_EQ(clicks.count(), 0) << "A click on a page that is going away acts on nothing";
    EXPECT_FALSE(DXViewAnimation::holdsInput(&panel.window));

    panel.swap.showPage(1);
    EXPECT_FALSE(DXViewAnimation::isAnimating(panel.container)) << "The page shown already";
    QTest::mouseClick(panel.button, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);
}

TEST_F(ViewAnimation, AFadeEndsWithItsViewAndAFreeOneHoldsNothing)
{
    Panel panel;
    bool hasEnded = false;
    auto* doomed = new QLabel("Doomed", panel.container);
    DXViewAnimation::fadeOutAnimationWithView(doomed, 0.2, [&] { hasEnded = true; });
    EXPECT_TRUE(DXViewAnimation::holdsInput(&panel.window));
    // Deleting the view in the middle of its fade has to release the window's input at once,
    // without waiting for the 0.2 seconds to pass.
    delete doomed;
    EXPECT_FALSE(DXViewAnimation::holdsInput(&panel.window));
    EXPECT_FALSE(DXViewAnimation::isAnimating());

    DXViewAnimation::fadeOutAnimationWithView(
        panel.pages[0], 0.2, [&] { hasEnded = true; }, DXViewAnimation::Input::Free);
    EXPECT_FALSE(DXViewAnimation::holdsInput(&panel.window));
    ASSERT_TRUE(waitUntil([&] { return hasEnded; }));
    const auto* effect = qobject_cast<QGraphicsOpacityEffect*>(panel.pages[0]->graphicsEffect());
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->opacity(), 0) << "A view that has faded out stays transparent";
    // The finished fade leaves its effect at opacity 0 to keep the view transparent. Stopping
    // removes the effect, and with it the transparency.
    DXViewAnimation::stop(panel.pages[0]);
    EXPECT_EQ(panel.pages[0]->graphicsEffect(), nullptr);
}

} // namespace
