/*
 * Runs commands, menu items, preference controls and buttons one by one in the real window and
 * lists those that had no effect a user could notice. A Trace records the visible state, and
 * difference() turns two of them into words, where an empty text means that nothing happened.
 * effectOf() joins these steps: it queues refusals, takes a trace, acts, waits for a difference
 * and closes what was opened. walk() does this for commands and walkMenu() for context menus,
 * while the button tests call it directly. The preferences test compares the stored settings and
 * the file requests instead. The view or selection is set up again before each command, menu item
 * or button, because the one before may have changed it.
 */
#include "app/PreferencesWindow.h"
#include "app/Sidebar/DXSidebarViewController.h"
#include "app/Sidebar/model/DXSidebarManager.h"
#include "app/Sidebar/model/DXSmartMediaBoxManager.h"
#include "app/Sidebar/model/SidebarHooks.h"
#include "app/Sidebar/outline/DXSidebarOutlineView.h"
#include "app/Utils/AppProfile.h"
#include "app/Utils/DXCorvixAction.h"
#include "app/Utils/Notifications.h"
#include "app/Utils/Preferences.h"
#include "app/annotations/AnnotationEditor.h"
#include "app/browser/DXContentViewController.h"
#include "app/browser/search/DXSearchCache.h"
#include "app/players/DXPlayViewController.h"
#include "app/players/core/AssetPlayerView.h"
#include "app/players/core/DXAVPlayerDragOutView.h"
#include "app/players/core/DXThinSlider.h"
#include "catalog-client/core/DXFCPXEvent.h"
#include "catalog-client/core/DXFCPXLibrary.h"
#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/core/DXLiveFolder.h"
#include "catalog-client/core/DXSearchManager.h"
#include "catalog-client/core/FCPXMirror.h"
#include "controls/DXColorLabelMenuItemView.h"
#include "controls/DXSlatePopover.h"
#include "controls/DXSlateSearchField.h"
#include "controls/DXSlateTokenField.h"
#include "controls/Sheet.h"
#include "platform/Folders.h"
#include "platform/Paths.h"
#include "platform/Settings.h"
#include "platform/Texts.h"
#include "service-links/request/DXBookmarkUtil.h"
#include "tests/app/AppTest.h"
#include "tests/media/TestMedia.h"

#include <QClipboard>
#include <QMimeData>
#include <QTest>

using support::waitUntil;

namespace {

/// What the settings files hold.
QByteArray storedSettings()
{
    // The contents are simply joined, as callers only compare two results. QDir lists by name
    // unless told otherwise, so unchanged files give the same bytes. A file that can't be opened
    // adds nothing.
    QByteArray all;
    QStringList paths{DXBookmarkUtil::preferencePlist()};
    for (const QFileInfo& file : QDir(folders::settings()).entryInfoList(QDir::Files))
        paths << file.filePath();
    for (const QString& path : paths) {
        QFile file(path);
        all += file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    return all;
}

/// What a user could notice of a command's work.
struct Trace {
    // Kept for their addresses: putBack() closes whatever window isn't in this set.
    QSet<QWidget*> windows;
    qsizetype alerts = 0;
    // Only supplies the words for difference(); the count above decides whether there was an
    // alert.
    QString lastAlert;
    qsizetype choosers = 0;
    // Programs launched, files revealed and notices shown, added together.
    qsizetype desktop = 0;
    // One entry for each command, in the order of their numbers, so a change in any title, tick or
    // availability makes the lists differ.
    QStringList states;
    QWidget* focus = nullptr;
    QStringList clipboard;
    // The stored records as JSON, sorted, so that only their contents count and not the order in
    // which the search gave them.
    QStringList assets;
    // Lets a refresh count as an effect even when it finds the same assets as before.
    int searches = 0;
    // Empty while no player is selected.
    QString player;
    QByteArray settings;
    QStringList shown;
    // Empty while no library is open, so closing one shows as a change.
    QString library;
};

/// Every command once, in the real window, over a library with a movie, a sound and a still.
class MenuWalk : public support::AppTest {
protected:
    void SetUp() override
    {
        startWithLibrary();
        catalog().importFiles(
            {testmedia::makeClip("Clip.mov"), testmedia::makeSound("Sound.wav"), testmedia::makeStill("Still.png")});
        // Observed after the import has been asked for. The count only matters as a difference
        // between two traces.
        NOTI_SEARCH_COMPLETED.observe(&m_listener, [this] { ++m_searches; });
        listAssetsByName(3);
    }

    /// Shows a view with the movie selected.
    void prepare(ContentViewType type)
    {
        // An earlier command may have changed the sorting. By ascending name Clip.mov comes before
        // Sound.wav and Still.png, so row 0 below is the movie.
        preferences::sortFieldName.set("name");
        preferences::sortAscending.set(true);
        QApplication::setActiveWindow(&window());
        // Qt gives the keyboard focus only to a widget in the active window, so this must hold
        // before setFocus() below.
        ASSERT_TRUE(waitUntil([this] { return QApplication::activeWindow() == &window(); }));
        DXCorvixAction::showContentViewWithTypeAction(type);
        DXContentViewController& content = *app().find<DXContentViewController>();
        // The view may not exist yet right after the action, so the pointer is tested before its
        // visibility.
        ASSERT_TRUE(waitUntil([&] { return content.resultView(type) && content.resultView(type)->isVisible(); }));
        content.resultView(type)->selectRow(0);
        content.resultView(type)->setFocus();
        // Reveal becoming enabled shows that the selection has reached the commands; their states
        // read earlier could belong to the previous view.
        ASSERT_TRUE(waitUntil([] { return commands::state(CommandId::Reveal).enabled; }));
        support::settle();
    }

    // Takes a snapshot from the window, the presenter, the desktop session, the catalogue and the
    // settings files. effectOf() calls it again and again while it waits.
    Trace trace() const
    {
        Trace now;
        for (QWidget* shown : support::visibleWindows())
            now.windows.insert(shown);
        now.alerts = presenter.alerts.size();
        now.lastAlert = presenter.alerts.isEmpty() ? QString() : presenter.alerts.last().message;
        now.choosers = presenter.fileRequests.size();
        now.desktop = desktopSession.launched.size() + desktopSession.revealed.size() + desktopSession.notices.size();
        // Goes through the numbers from 0 to About, so a command placed after About in the
        // enumeration would not be traced.
        for (int number = 0; number <= int(CommandId::About); ++number) {
            const CommandState state = commands::state(CommandId(number));
            // A command that can't be ticked counts as unticked: an enabled, visible one without a
            // tick gives "1 1 0" and its title.
            now.states << QString("%1 %2 %3 %4")
                              .arg(state.enabled)
                              .arg(state.visible)
                              .arg(state.checked.value_or(false))
                              .arg(state.title);
        }
        now.focus = commands::focusWidget();
        // The formats count as well as the text, so copying something that has no text is noticed
        // too.
        if (const QMimeData* data = QApplication::clipboard()->mimeData())
            now.clipboard = data->formats() << data->text();
        // Asks the catalogue rather than the view, so a change to an asset that the view doesn't
        // list is seen too. The limit of 100 is ample for the three imported files, and a failed
        // search counts as no assets.
        const auto found =
            client::DXSearchManager::sharedManager().searchAssetWithLibrary(catalog().library(), {}, 0, 100);
        for (const client::AssetPtr& asset : found ? found->result : client::AssetList())
            now.assets << QString::fromUtf8(QJsonDocument::fromVariant(asset->assetDictionary()).toJson());
        now.assets.sort();
        now.searches = m_searches;
        now.settings = storedSettings();
        if (const client::LibraryPtr open = DXAppData::sharedData().currentLibrary()) {
            now.library = QString("%1 %2 %3 %4 %5")
                              .arg(open->name(), open->desc())
                              .arg(open->isShared())
                              .arg(open->isEditable())
                              .arg(open->isCreatable());
        }
        const auto* content = app().find<DXContentViewController>();
        // Selection, number of rows and icon size stand for what the view shows. They are read
        // from the view type set now, so a switch to another view can show here as well.
        if (const DXAssetViewController* result = content->resultView(preferences::contentViewType())) {
            for (const ThumbnailItemPtr& item : result->selectedItems())
                now.shown << item->asset()->name();
            if (const auto* view = result->findChild<QAbstractItemView*>()) {
                // -1 means that there is no model, which differs from a model with 0 rows.
                now.shown << QString::number(view->model() ? view->model()->rowCount() : -1)
                          << QString::number(view->iconSize().width());
            }
        }
        // Holds the position, so a playing movie differs from one trace to the next without any
        // command. Set-ups that work on the player pause it for that reason.
        if (const auto* play = app().find<DXPlayViewController>(); play && play->selectedPlayer()) {
            const AssetPlayerView& shown = *play->selectedPlayer();
            const DXThinSlider& slider = shown.timeSlider();
            now.player = QString("%1 %2 %3 %4 %5")
                             .arg(shown.position())
                             .arg(shown.isPlaying())
                             .arg(slider.markIn())
                             .arg(slider.markOut())
                             .arg(slider.marks(DXThinSlider::Kind::Marker).size());
        }
        return now;
    }

    /// What differs, in a few words; empty when nothing does.
    static QString difference(const Trace& before, const Trace& after)
    {
        // Collects a phrase for each part that changed, in a fixed order. Windows and alerts come
        // first, as they have words of their own.
        QStringList seen;
        for (QWidget* shown : after.windows - before.windows)
            seen << QString("shows %1").arg(shown->metaObject()->className());
        // Compares numbers only: if one of two windows closes while another opens, there are still
        // two, and just the new one is mentioned.
        if (after.windows.size() < before.windows.size())
            seen << "closes a window";
        // Compares the counts, so the same alert shown a second time is still an effect.
        if (after.alerts != before.alerts)
            seen << "alerts \"" + after.lastAlert + '"';
        // Takes a pointer to a member, so that one lambda compares fields of different types.
        const auto differs = [&](auto Trace::*part) { return after.*part != before.*part; };
        const auto note = [&](bool changed, const char* what) {
            if (changed)
                seen << what;
        };
        note(differs(&Trace::choosers), "asks for files");
        note(differs(&Trace::desktop), "reaches the desktop");
        note(differs(&Trace::states), "changes commands");
        note(differs(&Trace::focus), "moves the focus");
        note(differs(&Trace::clipboard), "fills the clipboard");
        note(differs(&Trace::assets), "changes assets");
        note(differs(&Trace::searches), "searches");
        note(differs(&Trace::player), "moves the player");
        note(differs(&Trace::settings), "stores a setting");
        note(differs(&Trace::shown), "changes the view");
        note(differs(&Trace::library), "changes the library");
        return seen.join(", ");
    }

    /// Closes what the command opened, so that the next one starts from the same window.
    void putBack(const Trace& before)
    {
        // Several rounds, since closing one window can bring up another, and settle() between them
        // lets it appear.
        for (int round = 0; round < 3; ++round) {
            for (QWidget* shown : support::visibleWindows()) {
                if (before.windows.contains(shown))
                    continue;
                // A dialog is rejected, so it ends as if cancelled. Another window that refuses to
                // close is hidden, so that it can't stand in the way of the next command.
                if (auto* dialog = qobject_cast<QDialog*>(shown))
                    dialog->reject();
                else if (!shown->close())
                    shown->hide();
            }
            support::settle();
        }
        // A sheet can stay attached for a while after it was rejected, and the next command needs
        // the window free.
        EXPECT_TRUE(waitUntil([&] { return !Sheet::isAttachedTo(&window()); }));
    }

    /// Does one thing, says what came of it (empty for nothing, or why it did not happen), and puts the window back.
    QString effectOf(const std::function<QString()>& act)
    {
        // Questions are declined, so that nothing is removed or replaced.
        for (int answer = 0; answer < 4; ++answer)
            presenter.willAnswer(AlertButton::Cancel);
        // Taken right before the act, so that changes made by the set-up don't count as its
        // effect.
        const Trace before = trace();
        // A text from the act, such as "refused", is final. An empty one starts the wait, which
        // takes new traces for up to 5 seconds and keeps the first difference, so something idle
        // costs the full 5 seconds.
        QString effect = act();
        if (effect.isEmpty())
            (void)waitUntil([&] { return !(effect = difference(before, trace())).isEmpty(); }, 5s);
        // Done even when the act reported a failure, since it may have opened a menu or window
        // before that.
        putBack(before);
        return effect;
    }

    /// Runs each enabled command of `ids` from `view` with the selection that `select` makes, and says which did
    /// nothing. A choice that is already made may do nothing.
    QStringList walk(const QList<CommandId>& ids, ContentViewType view, const std::function<void()>& select)
    {
        QStringList idle;
        for (const CommandId id : ids) {
            // Comes before select(), which builds on the view and the selected movie that it
            // leaves.
            prepare(view);
            select();
            // Read before the command runs, because running it can change the tick that is judged
            // below.
            const CommandState state = commands::state(id);
            if (!state.enabled || !state.visible)
                continue;
            const QString effect = effectOf([&]() -> QString {
                // A command that stands for a submenu is tried through the first choice in it. The
                // choice is sought for up to 2 seconds, as the menu may fill late.
                if (QMenu* submenu = submenuOf(id)) {
                    std::function<void()> choice;
                    (void)waitUntil([&] { return bool(choice = choiceIn(*submenu)); }, 2s);
                    // The two texts are treated differently below: an empty submenu is reported,
                    // one with only disabled items is not.
                    if (!choice)
                        return submenu->isEmpty() ? "an empty submenu" : "only disabled items";
                    // The empty text tells effectOf() to look for a difference itself.
                    choice();
                    return {};
                }
                return commands::run(id) ? QString() : "refused";
            });
            // For example, the command for the view that is already shown is ticked and changes
            // nothing, so it isn't reported.
            const bool isMadeChoice = effect.isEmpty() && state.checked.value_or(false);
            if ((effect.isEmpty() && !isMadeChoice) || effect == "refused" || effect == "an empty submenu")
                idle << commands::title(id) + " (" + (effect.isEmpty() ? "nothing" : effect) + ")";
        }
        return idle;
    }

    /// Tries each enabled item of a context menu that `open` opens afresh after `setUp`, and says which did nothing.
    /// An item that a submenu holds goes by the titles on its way, joined by " > ".
    QStringList walkMenu(const std::function<void()>& setUp, const std::function<QMenu*()>& open)
    {
        // Opens the menu once just to read its titles. No value means that no menu appeared,
        // unlike an empty list, which is a menu without items.
        const auto listed = [&]() -> std::optional<QStringList> {
            setUp();
            QMenu* menu = open();
            if (!menu)
                return std::nullopt;
            const QStringList found = leaves(*menu, {});
            // Closed again, because each item is tried in a menu opened anew.
            menu->close();
            return found;
        };
        std::optional<QStringList> first = listed();
        // Returned as an entry of the list, so that a test which expects an empty list fails.
        if (!first)
            return {"no menu"};
        QStringList paths = *first;
        QStringList idle;
        // Counts by index because the list can grow inside the loop, which would invalidate
        // iterators.
        for (qsizetype next = 0; next < paths.size(); ++next) {
            // A copy, since adding to the list below may move its elements.
            const QString path = paths[next];
            setUp();
            const QString effect = effectOf([&]() -> QString {
                // Triggering an item can delete the menu, and the guarded pointer then reads as
                // null.
                QPointer<QMenu> shown = open();
                QAction* item = shown ? itemAt(*shown, path.split(" > ")) : nullptr;
                if (!item)
                    return "gone";
                // A disabled item can't act and a ticked one is already chosen, so both are passed
                // over. The text keeps effectOf() from waiting and isn't reported below.
                if (!item->isEnabled() || item->isChecked()) {
                    shown->close();
                    return "disabled";
                }
                // The item's parent is the menu that made it, and a row of colours is found as a
                // child of that menu.
                const auto* holder = qobject_cast<QMenu*>(item->parent());
                auto* colors = holder ? holder->findChild<DXColorLabelMenuItemView*>() : nullptr;
                // The colours are a widget inside the item, so its signal is emitted in place of a
                // trigger. Label 3 becomes 4 and any other becomes 3, so the choice always differs
                // from the present one.
                if (colors && colors->menuItem() == item)
                    emit colors->selected(colors->selectedLabel() == 3 ? 4 : 3);
                else
                    item->trigger();
                // trigger() doesn't close a menu as a click would, so one that is still there is
                // closed here.
                if (shown)
                    shown->close();
                return {};
            });
            if (effect == "gone") {
                // The menu changed since it was listed, as it does when the chosen asset's record, read again,
                // arrives: what it shows now is walked too, and an item is gone only if it is still listed.
                const QStringList now = listed().value_or(QStringList());
                // With A and B listed at first and A and C now, C joins the end of the list for a
                // later turn, and B is dropped without a report if it was the one sought.
                for (const QString& shown : now) {
                    if (!paths.contains(shown))
                        paths << shown;
                }
                if (!now.contains(path))
                    continue;
            }
            // Left to report are items that did nothing and those still listed but not found when
            // their turn came.
            if (effect.isEmpty() || effect == "gone")
                idle << path + " (" + (effect.isEmpty() ? "nothing" : effect) + ")";
        }
        return idle;
    }

    // Drops the shortcut after the tab and the mnemonic marks: "&Open\tCtrl+O" becomes "Open".
    static QString titleOf(const QAction& item) { return item.text().section('\t', 0, 0).remove('&'); }

    /// The visible items of a menu that do something by themselves, with their submenus' titles before them.
    static QStringList leaves(QMenu& menu, const QString& path)
    {
        // Menus can fill themselves on this signal. It is emitted by hand because submenus are
        // read here without being shown.
        emit menu.aboutToShow();
        // Some are filled from a background look-up.
        (void)waitUntil([&] { return std::ranges::any_of(menu.actions(), &QAction::isEnabled); }, 2s);
        QStringList found;
        for (QAction* item : menu.actions()) {
            // Disabled items are kept: they may be enabled by the time of their turn, and
            // walkMenu() passes over those that aren't.
            if (item->isSeparator() || !item->isVisible())
                continue;
            // An item B in a submenu A becomes "A > B". walkMenu() splits the path at " > ", so a
            // title must not contain that itself.
            const QString title = path.isEmpty() ? titleOf(*item) : path + " > " + titleOf(*item);
            if (item->menu() && !item->menu()->findChild<DXColorLabelMenuItemView*>()) {
                found << leaves(*item->menu(), title);
            } else if (item->menu()) {
                // A submenu of colours counts as one entry, named after its first item, and not as
                // one for each colour. It must therefore have an item.
                found << title + " > " + titleOf(*item->menu()->actions().first());
            } else {
                found << title;
            }
        }
        return found;
    }

    /// The item that a path of titles leads to, once its menus have filled; null when there is none.
    static QAction* itemAt(QMenu& menu, QStringList path)
    {
        // Emitted as in leaves(), so that the items found here are the ones listed there.
        emit menu.aboutToShow();
        // The path is passed by value, so taking its first title leaves the caller's list alone.
        // It must hold at least one title.
        const QString title = path.takeFirst();
        QAction* found = nullptr;
        (void)waitUntil(
            [&] {
                // Read again at each try, because a menu that fills in the background may replace
                // its items.
                const QList<QAction*> items = menu.actions();
                const auto match = std::ranges::find_if(
                    items, [&](QAction* item) { return item->isVisible() && titleOf(*item) == title; });
                // Stores the match and tells whether there was one; of several items with the same
                // title the first is taken.
                return (found = match == items.end() ? nullptr : *match) != nullptr;
            },
            2s);
        if (!found || path.isEmpty())
            return found;
        // Goes one level down with the rest of the path. A path that leads on below an item
        // without a submenu gives null.
        return found->menu() ? itemAt(*found->menu(), path) : nullptr;
    }

    /// The menu that a right click on a widget opens.
    static QMenu* clickWithRightButton(QWidget* target, QPoint point)
    {
        // The event carries the point in the widget's own coordinates and on the screen, as a real
        // click does, so a handler can use either.
        QContextMenuEvent request(QContextMenuEvent::Mouse, point, target->mapToGlobal(point));
        // The menu need not be open when sendEvent() returns, hence the wait. If none opens in 2
        // seconds the result is null.
        QApplication::sendEvent(target, &request);
        (void)waitUntil([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }, 2s);
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }

    /// The main menu's submenu of a command that fills one, opened; null for other commands.
    QMenu* submenuOf(CommandId id) const
    {
        // Looks through items at any depth of the menu bar and compares their titles without
        // shortcut and mnemonic marks.
        for (QAction* item : window().menuBar()->findChildren<QAction*>()) {
            if (item->text().section('\t', 0, 0).remove('&') == QString(commands::title(id)).remove('&')) {
                // The parent menu comes first, since opening it can bring its items up to date.
                // The submenu's own signal then fills it.
                if (auto* parent = qobject_cast<QMenu*>(item->parent()))
                    emit parent->aboutToShow();
                if (item->menu())
                    emit item->menu()->aboutToShow();
                // Null too for a command whose item holds no submenu, which makes walk() run the
                // command itself.
                return item->menu();
            }
        }
        return nullptr;
    }

    /// What choosing the first enabled item of a submenu, at any depth, does; empty when there is none.
    static std::function<void()> choiceIn(QMenu& menu)
    {
        // A row of colours goes before any other item, with the same switch between labels 3 and 4
        // as in walkMenu(), so that something changes.
        if (auto* colors = menu.findChild<DXColorLabelMenuItemView*>())
            return [colors] { emit colors->selected(colors->selectedLabel() == 3 ? 4 : 3); };
        for (QAction* item : menu.actions()) {
            if (item->menu()) {
                emit item->menu()->aboutToShow();
                // A submenu without an enabled item gives no choice, and the search goes on with
                // the next item.
                if (auto choice = choiceIn(*item->menu()))
                    return choice;
            } else if (item->isEnabled() && item->isVisible() && !item->isSeparator()) {
                // Only holds on to the item, so the choice must be run before the menu is filled
                // again; walk() does so at once.
                return [item] { item->trigger(); };
            }
        }
        return {};
    }

private:
    QObject m_listener;
    // Only ever grows.
    int m_searches = 0;
};

/// The commands of a menu bar's menus, from `first` to `last`, with those that remove things at the end. Quit and
/// Close Window, which would end the application from its main window, have tests of their own.
QList<CommandId> commandsBetween(CommandId first, CommandId last)
{
    using enum CommandId;
    // Were one of these run in its usual place, the commands after it could lack the asset they
    // work on.
    const QList<CommandId> removing{Cut, Delete, MoveToTrash, EmptyTrash, RemoveAnnotations};
    QList<CommandId> ids;
    // Both ends belong to the range.
    for (int number = int(first); number <= int(last); ++number) {
        if (CommandId(number) != Quit && CommandId(number) != CloseWindow && !removing.contains(CommandId(number)))
            ids << CommandId(number);
    }
    // Adds only those within the range, so a call for one menu doesn't bring in commands from
    // another.
    for (const CommandId id : removing) {
        if (id >= first && id <= last)
            ids << id;
    }
    return ids;
}

} // namespace

TEST_F(MenuWalk, EveryEnabledCommandDoesItsWork)
{
    using enum CommandId;
    // About lies outside the range and is added by hand. The empty selector keeps the movie that
    // prepare() has selected.
    const QStringList idle =
        walk(commandsBetween(NewLibrary, ShowActiveSessions) << About, ContentViewType::Thumbnail, [] {});
    EXPECT_THAT(idle, testing::IsEmpty()) << "With the movie selected";
    // Goes through the commands on assets again in the list view, since several assets at once can
    // take a different way through a command than one does.
    const QStringList idleOnAll = walk(commandsBetween(Preview, Restore), ContentViewType::List, [] {
        ASSERT_TRUE(commands::run(SelectAll));
        ASSERT_TRUE(waitUntil([] { return commands::state(Rename).enabled; }));
    });
    EXPECT_THAT(idleOnAll, testing::IsEmpty()) << "With all selected";
}

TEST_F(MenuWalk, EveryEnabledCommandOfThePlayerDoesItsWork)
{
    using enum CommandId;
    prepare(ContentViewType::Play);
    DXPlayViewController& play = *app().find<DXPlayViewController>();
    // Markers and ranges need an annotation that can be edited, and it may arrive after the player
    // is shown.
    ASSERT_TRUE(waitUntil([&] { return play.editableAnnotation(); }));
    AssetPlayerView& player = *play.selectedPlayer();
    const qint64 frames = player.player().frameCount();
    // Pauses first, or the position would move on and might never be seen equal to the frame asked
    // for.
    const auto seek = [&](qint64 frame) {
        player.pause();
        player.seekPlayerWithFrameNumber(frame);
        ASSERT_TRUE(waitUntil([&] { return !player.isPlaying() && player.position() == frame; }));
    };
    const DXThinSlider& slider = player.timeSlider();
    // Something of each kind on either side of the middle, for the steps to go to.
    for (const qint64 at : {frames / 8, frames * 6 / 8}) {
        // With 240 frames the markers go to 30 and 180 and the ranges to 32–34 and 182–184. The
        // walk later starts from 120, with one of each kind on either side.
        seek(at);
        runCommand(AddMarker);
        for (const CommandId range : {AddKeyword, AddFavorite}) {
            seek(at + 2);
            runCommand(MarkIn);
            seek(at + 4);
            runCommand(MarkOut);
            runCommand(range);
            // A range without words is taken away again.
            AnnotationEditor* editor = nullptr;
            // Assigns and tests at once, so the editor is known when the wait ends.
            ASSERT_TRUE(waitUntil([&] { return editor = support::findControl<AnnotationEditor>(&window()); }));
            // An editor without a field for keywords skips this part. Return turns the typed word
            // into a keyword.
            if (auto* keywords = support::findControl<DXSlateTokenField>(editor)) {
                QTest::keyClicks(keywords->editor(), "Sky");
                QTest::keyClick(keywords->editor(), Qt::Key_Return);
            }
            support::click(editor, "Done");
        }
    }
    // One of each kind at two places makes two. The walk has to wait for them, or a step to the
    // next marker could find none.
    ASSERT_TRUE(waitUntil([&] {
        return slider.marks(client::MarkerType::Marker).size() == 2 &&
               slider.marks(client::MarkerType::KeywordRange).size() == 2 &&
               slider.marks(client::MarkerType::Favorite).size() == 2;
    }));

    QList<CommandId> ids = commandsBetween(PlaybackPause, ExportAnnotationCSV);
    // The walk pauses the player before each command, which would leave nothing to stop. The
    // command is tried on its own below, while the movie plays.
    ids.removeOne(PlaybackStop);
    // Back to the middle before each command, as the one before may have moved the position to the
    // last mark on one side.
    const QStringList idle = walk(ids, ContentViewType::Play, [&] { seek(frames / 2); });
    EXPECT_THAT(idle, testing::IsEmpty());

    player.controlRate(1);
    ASSERT_TRUE(waitUntil([&] { return player.isPlaying(); }));
    runCommand(PlaybackStop);
    EXPECT_TRUE(waitUntil([&] { return !player.isPlaying(); }));
}

TEST_F(MenuWalk, EveryItemOfTheBrowsersContextMenusDoesItsWork)
{
    // The movie gets its preview first: else the one that a walk asks for could end during the next walk, whose
    // "Create Preview" would then read "Recreate Preview" before its turn.
    prepare(ContentViewType::Thumbnail);
    // Started here and waited for through the command's title, which changes once the preview
    // exists.
    runCommand(CommandId::CreatePreview);
    ASSERT_TRUE(waitUntil(
        [] {
            return commands::state(CommandId::CreatePreview).title ==
                   LocalizedString("import.menu.recreatepreviewfile");
        },
        60s));
    for (const ContentViewType type : {ContentViewType::Thumbnail, ContentViewType::List, ContentViewType::Hybrid}) {
        // Finds the view and its current row at each call, since the menu is opened anew for each
        // item.
        const auto open = [&] {
            auto* view = app().find<DXContentViewController>()->resultView(type)->findChild<QAbstractItemView*>();
            return clickWithRightButton(view->viewport(), view->visualRect(view->currentIndex()).center());
        };
        EXPECT_THAT(walkMenu([&] { prepare(type); }, open), testing::IsEmpty()) << int(type);
    }
    const auto open = [&] {
        // The signal is emitted directly, so no mouse event is involved, but the menu is waited
        // for as in clickWithRightButton().
        auto* surface = app().find<DXPlayViewController>()->selectedPlayer()->findChild<DXAVPlayerDragOutView*>();
        emit surface->customContextMenuRequested(surface->rect().center());
        (void)waitUntil([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }, 2s);
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    };
    const auto setUp = [&] {
        prepare(ContentViewType::Play);
        AssetPlayerView& player = *app().find<DXPlayViewController>()->selectedPlayer();
        // A player that was still loading or playing would change the trace by itself, and an idle
        // item would seem to have worked.
        ASSERT_TRUE(waitUntil([&] { return player.isReady(); }));
        player.pause();
        ASSERT_TRUE(waitUntil([&] { return !player.isPlaying(); }));
        support::settle();
    };
    // The player shows the preview already.
    EXPECT_THAT(walkMenu(setUp, open), testing::ElementsAre("Preview (nothing)")) << "The player's";
}

TEST_F(MenuWalk, EveryItemOfTheSidebarsContextMenusDoesItsWork)
{
    using namespace client;
    DXLibrary& library = *catalog().library();
    const ProjectPtr group = support::required(catalog().project()->addGroupWithName("Group"));
    // The group was added straight to the catalogue, so the notification has to tell the sidebar.
    // The same holds for the folder, the imported library and the box below.
    NOTI_GROUP_ADDED.post(group);
    const LiveFolderPtr folder =
        support::required(library.liveFolderRegistry().addLiveFolderWithPath(support::makeFolder("Card")));
    NOTI_LIVEFOLDER_ADDED.post(folder);
    const FCPXLibraryPtr cut =
        support::required(library.fcpxMirror().addFCPXLibraryWithPath(support::makeFolder("A.fcpbundle"), "A"));
    const FCPXEventPtr event = support::required(cut->addFCPXEventWithName("Day", "E1"));
    // Posted after the event was added, so that one notification covers both the library and the
    // event in it.
    NOTI_FCPX_IMPORT_COMPLETED.post(cut);
    const SmartMediaBoxPtr box = DXSmartMediaBox::smartMediaBoxWithName("Box");
    ASSERT_OK(DXSmartMediaBoxManager::sharedManager().addSmartMediaBox(box));
    NOTI_SMARTMEDIABOX_ADDED.post(box);
    prepare(ContentViewType::Thumbnail);
    ASSERT_TRUE(commands::run(CommandId::MoveToTrash)) << "Something for the trash's menu";

    DXSidebarOutlineView& outline = app().find<DXSidebarViewController>()->outline();
    const SidebarNode trash = DXSidebarManager::sharedManager().eventItemForEventType(EventType::Trash);
    for (const SidebarNode& node : {SidebarNode(catalog().project()), SidebarNode(group), SidebarNode(folder),
                                    SidebarNode(cut), SidebarNode(event), SidebarNode(box), trash}) {
        // The row may appear some time after its notification, and a context menu needs it to be
        // there.
        ASSERT_TRUE(waitUntil([&] { return outline.tree().indexOf(node).isValid(); })) << qPrintable(node.name());
        const auto setUp = [&] {
            QApplication::setActiveWindow(&window());
            ASSERT_TRUE(waitUntil([this] { return QApplication::activeWindow() == &window(); }));
            sidebar::selectItem(node);
            // A search that ended later would raise the count in the trace and pass for the effect
            // of the menu item.
            ASSERT_TRUE(waitUntil([] { return !DXSearchCache::sharedCache().isSearching(); }));
            outline.setFocus();
            support::settle();
        };
        const auto open = [&] {
            // A row outside the visible part would have its centre outside the viewport, where the
            // click is sent.
            outline.scrollTo(outline.tree().indexOf(node));
            return clickWithRightButton(outline.viewport(), outline.rectOfRow(node).center());
        };
        EXPECT_THAT(walkMenu(setUp, open), testing::IsEmpty()) << qPrintable(node.name());
    }
}

TEST_F(MenuWalk, EveryControlOfThePreferencesIsStored)
{
    runCommand(CommandId::Preferences);
    auto* dialog = support::waitForWindow<PreferencesWindow>();
    ASSERT_TRUE(dialog);
    QStringList idle;
    for (const auto& [place, pane] : app().preferencePanes().panes()) {
        // Its fields go to the credential store; the pane's own tests follow them there.
        if (place == PanePlace::Sharing)
            continue;
        // The pane must be the one shown, because the loop below takes just the controls that are
        // visible in the dialog.
        dialog->showPane(place);
        support::settle();
        const auto isInput = [](QWidget* control) {
            // Spin boxes and editable combo boxes contain a line edit of their own. It is part of
            // them and isn't tried a second time.
            const bool isPart = qobject_cast<QAbstractSpinBox*>(control->parentWidget()) ||
                                qobject_cast<QComboBox*>(control->parentWidget());
            return qobject_cast<QCheckBox*>(control) || qobject_cast<QComboBox*>(control) ||
                   qobject_cast<QAbstractSpinBox*>(control) || (qobject_cast<QLineEdit*>(control) && !isPart);
        };
        for (QWidget* control : dialog->findChildren<QWidget*>()) {
            if (!isInput(control) || !control->isVisibleTo(dialog) || !control->isEnabled())
                continue;
            QString name = control->accessibleName();
            // Read again for each control, so that a setting stored by the one before doesn't
            // count.
            const QByteArray before = storedSettings();
            const qsizetype asked = presenter.fileRequests.size();
            if (auto* box = qobject_cast<QCheckBox*>(control)) {
                name = box->text();
                box->click();
            } else if (auto* choice = qobject_cast<QComboBox*>(control)) {
                // Goes on to the next entry and from the last to the first: with 3 entries, 2
                // leads to 0. The box must not be empty, as the count is the divisor.
                int next = (choice->currentIndex() + 1) % choice->count();
                // A separator can't be chosen, so the entry after it is taken, again with a return
                // to the start at the end.
                if (choice->itemData(next, Qt::AccessibleDescriptionRole).toString() == "separator")
                    next = (next + 1) % choice->count();
                choice->setCurrentIndex(next);
                // Qt sends activated() only for a choice by the user, not for setCurrentIndex(),
                // so it is emitted here for those who listen to it.
                emit choice->activated(next);
            } else if (auto* number = qobject_cast<QAbstractSpinBox*>(control)) {
                // Stepping from code doesn't end the editing, so the signal that does is emitted
                // by hand.
                number->stepBy(1);
                emit number->editingFinished();
            } else if (auto* field = qobject_cast<QLineEdit*>(control)) {
                // A digit is added because it suits a field for text as well as one for numbers.
                field->setText(field->text() + "2");
                emit field->editingFinished();
            }
            // A control that opens a file chooser counts as working, since it stores nothing until
            // a file is chosen.
            if (!waitUntil([&] { return storedSettings() != before || presenter.fileRequests.size() != asked; }, 5s))
                idle << pane.title + ": " + name;
        }
    }
    EXPECT_THAT(idle, testing::IsEmpty());
}

TEST_F(MenuWalk, EveryButtonOfTheWindowDoesItsWork)
{
    // In All Media the type filters stand fixed; in a project they filter.
    sidebar::selectItem(catalog().project());
    // Gives the search fields a recent search to offer.
    for (DXSlateSearchField* field : window().findChildren<DXSlateSearchField*>())
        field->setRecentSearches({"Clip"});
    for (const ContentViewType type : {ContentViewType::Thumbnail, ContentViewType::Play}) {
        prepare(type);
        // Guarded pointers, because a click may make the window rebuild its bars and delete
        // buttons that are still to come.
        QList<QPointer<QAbstractButton>> buttons;
        for (QAbstractButton* button : window().findChildren<QAbstractButton*>()) {
            if (button->isVisibleTo(&window()) && button->isEnabled())
                buttons << button;
        }
        QStringList idle;
        for (const QPointer<QAbstractButton>& button : buttons) {
            prepare(type);
            // Asked again after prepare(): a button that was there when the list was made may
            // since have gone, been hidden or been disabled.
            if (!button || !button->isVisibleTo(&window()) || !button->isEnabled())
                continue;
            const bool wasChecked = button->isChecked();
            const QString effect = effectOf([&] {
                // A button's own menu holds the click until it closes, however long it takes to open; another
                // only shows one. The timer goes with this frame, so it never fires after the click has returned.
                bool hasMenu = false;
                // Runs from the timer and once more after the click, so an earlier success is kept
                // by the "or" when there is nothing left to close.
                const auto closeMenu = [&hasMenu] {
                    if (QWidget* menu = QApplication::activePopupWidget())
                        hasMenu = menu->close() || hasMenu;
                };
                QTimer closer;
                QObject::connect(&closer, &QTimer::timeout, closeMenu);
                closer.start(50);
                // Doesn't return while a button's own menu is open. The timer goes on in the
                // menu's event loop and closes it.
                button->click();
                // For a menu that opened without holding the click.
                closeMenu();
                return hasMenu ? "opens a menu" : QString();
            });
            // A button that was down and stays down, like that of the view already shown, may do
            // nothing.
            if (effect.isEmpty() && !(wasChecked && button->isChecked()))
                idle << button->toolTip();
            // A switch goes back, so that the next buttons find what they filter.
            if (button && button->isCheckable() && button->isChecked() != wasChecked && !button->autoExclusive())
                button->click();
        }
        EXPECT_THAT(idle, testing::IsEmpty()) << int(type);
    }
}

TEST_F(MenuWalk, EveryButtonOfTheLibraryBarsPopoversDoesItsWork)
{
    using enum CommandId;
    for (const CommandId id : {ShowLibraryInfo, ShowLibraryList}) {
        // A popover can belong to the window or to the application, so both are searched, anew at
        // each call.
        const auto popovers = [&] {
            return window().findChildren<DXSlatePopover*>() + app().findChildren<DXSlatePopover*>();
        };
        const auto closeAll = [&] {
            for (DXSlatePopover* each : popovers()) {
                if (each->isVisible())
                    each->closePopover();
            }
            ASSERT_TRUE(waitUntil([&] { return std::ranges::none_of(popovers(), &DXSlatePopover::isVisible); }));
        };
        // Gives the content of the popover that the command opens, or null if the command is
        // refused or nothing appears in time. The others are closed first, so that a visible one
        // must be new.
        const auto open = [&]() -> QWidget* {
            closeAll();
            prepare(ContentViewType::Thumbnail);
            if (!commands::run(id))
                return nullptr;
            QWidget* shown = nullptr;
            (void)waitUntil([&] {
                for (const DXSlatePopover* each : popovers()) {
                    if (each->isVisible())
                        shown = each->contentView();
                }
                return shown != nullptr;
            });
            return shown;
        };
        QWidget* popover = open();
        ASSERT_TRUE(popover) << qPrintable(commands::title(id));
        // Buttons are remembered by name, not by pointer, since each of them is tried in a popover
        // opened anew.
        QStringList names;
        for (const QAbstractButton* button : popover->findChildren<QAbstractButton*>()) {
            // Takes the first of accessible name, tooltip and text that isn't empty, to find the
            // button by later.
            if (button->isVisibleTo(popover) && button->isEnabled())
                names << (!button->accessibleName().isEmpty() ? button->accessibleName()
                          : !button->toolTip().isEmpty()      ? button->toolTip()
                                                              : button->text());
        }
        closeAll();
        QStringList idle;
        for (const QString& name : names) {
            // Stands if the popover doesn't open or the button is missing or disabled. Only an
            // empty text is reported below, so such a button is passed over.
            QString effect = "gone";
            if (QWidget* shown = open()) {
                const QPointer<QAbstractButton> button = support::findControl<QAbstractButton>(shown, name);
                // Taken with the popover open, so putBack() leaves that one to closeAll().
                const Trace before = trace();
                if (button && button->isEnabled()) {
                    const bool wasChecked = button->isChecked();
                    effect = effectOf([&] {
                        button->click();
                        return QString();
                    });
                    // A switch goes back, so that the next buttons find the library as it was.
                    if (button && button->isCheckable() && button->isChecked() != wasChecked)
                        button->click();
                }
                // effectOf() has tidied up once already; this clears away what switching a button
                // back may have opened.
                putBack(before);
                closeAll();
            }
            if (effect.isEmpty())
                idle << name;
        }
        // The open library's row shows that it is open; choosing it again changes nothing.
        EXPECT_THAT(idle, id == ShowLibraryList ? QStringList{"Open This Library"} : QStringList())
            << qPrintable(commands::title(id));
    }
}
