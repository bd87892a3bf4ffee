#pragma once

#include "app/Utils/CommandId.h"
#include "platform/Notification.h"

#include <QKeySequence>
#include <QString>

#include <functional>
#include <optional>

class QAbstractButton;
class QAction;
class QMenu;
class QObject;
class QWidget;

/// How a command stands at this moment. A plain `bool` says only whether it is enabled.
struct CommandState {
    CommandState(bool isEnabled = true) : enabled(isEnabled) {}

    bool enabled;
    bool visible = true;
    std::optional<bool> checked;
    QString title; ///< Empty keeps the standard one.

    CommandState& check(bool on) { return checked = on, *this; }
    CommandState& titled(const QString& text) { return title = text, *this; }
    CommandState& shown(bool on) { return visible = on, *this; }
};

/// Joins menus, shortcuts and toolbar buttons to the features that do the work. A command that nobody has bound appears
/// nowhere. Main thread.
namespace commands {

using Handler = std::function<void()>;

/// Must be quick: it runs whenever a menu opens or the toolbar is refreshed. Without one, a command is enabled.
using Validator = std::function<CommandState()>;

/// Gives a command its work for as long as `owner` lives.
void bind(CommandId id, const QObject* owner, Handler handler, Validator validator = {});

/// The same, but only while the focus is in `scope`. The innermost scope wins, and any wins over `bind`.
void bindInFocus(CommandId id, const QWidget* scope, Handler handler, Validator validator = {});

/// Makes a command a submenu. `fill` gets it empty: once soon after binding, so that its shortcuts work, and then each
/// time it opens.
void bindSubmenu(CommandId id, const QObject* owner, std::function<void(QMenu&)> fill, Validator validator = {});

/// The widget that the user works in, also while a menu has borrowed the focus. Null when there is none.
QWidget* focusWidget();

bool isBound(CommandId id);

/// With its title filled in. An unbound command is invisible.
CommandState state(CommandId id);

/// Runs the command if it is enabled, and says whether it did.
bool run(CommandId id);

/// Adds an item that follows the command: it is validated each time the menu opens. With `withShortcut` the item also
/// answers the command's keys, which only the main menu should do.
QAction* addToMenu(QMenu& menu, CommandId id, bool withShortcut = false);

/// Makes a button run the command, and show its state.
void attach(QAbstractButton* button, CommandId id);

/// Adds a submenu for further commands. It is hidden while none of them is visible.
QMenu* addSubmenu(QMenu& menu, const QString& title);

/// The first visible button attached to the command, for a popover to point at; null when there is none.
QAbstractButton* buttonFor(CommandId id);

/// Posted, soon, after bindings have come or gone and after `revalidate`.
inline Notification<> changed;

/// Has the attached buttons ask again, soon. It happens by itself after every command, and when the library, the search
/// or the selection changes.
void revalidate();

/// While `allows` answers false for a command, it is disabled whatever its validator says.
void setGate(const QObject* owner, std::function<bool(CommandId)> allows);

/// The standard title and keys.
QString title(CommandId id);
QKeySequence shortcut(CommandId id);

/// The key by which a view, such as the player, runs the command by itself. Menus only show it.
QString keyHint(CommandId id);

} // namespace commands
