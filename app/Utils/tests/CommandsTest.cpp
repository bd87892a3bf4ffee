/*
 * Checks how commands find their handler, how menus and shortcuts follow a command's state, and
 * which keys shortcuts may use. The first two tests bind handlers to real widgets and change focus
 * or flags between runs; the last walks the command ids without a window.
 */
#include "app/Utils/Commands.h"

#include "tests/windows/WindowTest.h"

#include <QTest>

namespace {

using Commands = support::WindowTest;

TEST_F(Commands, TheInnermostFocusedBindingWinsWhileItsOwnerLives)
{
    QWidget window;
    auto* pane = new QWidget(&window);
    auto* inside = new QLineEdit(pane);
    auto* outside = new QLineEdit(&window);
    support::showWindow(&window);
    QString log;
    // With the focus outside the pane this binding doesn't run, yet the command stays visible.
    commands::bindInFocus(CommandId::Copy, pane, [&] { log += "pane "; });
    outside->setFocus();
    EXPECT_FALSE(commands::run(CommandId::Copy));
    EXPECT_TRUE(commands::state(CommandId::Copy).visible);

    commands::bind(CommandId::Copy, &window, [&] { log += "window "; });
    commands::run(CommandId::Copy);
    inside->setFocus();
    commands::run(CommandId::Copy);
    // Takes the focused field along. The window's binding must answer next, without a call into
    // the deleted pane's handler.
    delete pane;
    commands::run(CommandId::Copy);
    EXPECT_EQ(log, "window pane window ");
}

TEST_F(Commands, AShortcutAsksAfreshWhateverTheMenuLastShowed)
{
    QMainWindow window;
    QMenu* menu = window.menuBar()->addMenu("Media");
    QMenu* submenu = commands::addSubmenu(*menu, "More");
    commands::addToMenu(*submenu, CommandId::Duplicate, true);
    support::showWindow(&window);
    EXPECT_FALSE(support::findMenuItem(menu, "More")) << "Nothing in it is bound";

    bool possible = false;
    bool allowed = true;
    int runs = 0;
    commands::bind(
        CommandId::Duplicate, &window, [&] { ++runs; }, [&] { return possible; });
    commands::setGate(&window, [&](CommandId) { return allowed; });
    EXPECT_FALSE(support::findMenuItem(menu, "Duplicate")->isEnabled());
    support::settle();

    // Returns the total so far, not the runs of this key press: a refused shortcut leaves it at 1.
    // The menu isn't opened in between, so its disabled item must not decide.
    const auto runsAfterShortcut = [&] {
        QTest::keyClick(&window, Qt::Key_D, Qt::ControlModifier);
        return runs;
    };
    EXPECT_EQ(runsAfterShortcut(), 0);
    possible = true;
    EXPECT_EQ(runsAfterShortcut(), 1);
    allowed = false;
    EXPECT_EQ(runsAfterShortcut(), 1);
}

TEST_F(Commands, ShortcutsAreUniqueAndLeaveThePlayersKeysFree)
{
    QSet<QKeySequence> seen;
    for (int number = 0; number <= static_cast<int>(CommandId::About); ++number) {
        const QKeySequence keys = commands::shortcut(static_cast<CommandId>(number));
        if (keys.isEmpty())
            continue;
        SCOPED_TRACE(qPrintable(keys.toString()));
        EXPECT_FALSE(seen.contains(keys));
        seen << keys;
        // Only the first choice is tied to the start: it bars a single key, alone or with Shift.
        // The named keys are barred in any combination, so "Ctrl+Shift+Left" fails while "Ctrl+D"
        // passes.
        const QRegularExpression players(
            R"(^(Shift\+)?.$|Ctrl.*\+[0-9]$|[;']$|Alt\+X|Left|Right|Home|End|Space|Del|Esc)");
        EXPECT_FALSE(keys.toString().contains(players));
    }
}

} // namespace
