/*
 * Keeps a registry of what each command does, and has menu items and buttons follow it. A click or
 * a key leads to run, which picks the binding nearest the focus, asks state whether it may go
 * ahead and calls its handler. A change goes the other way: revalidate posts changed, on which
 * attached buttons ask state again and the items of closed menus return to rest. Bindings end with
 * their owners, so each lookup checks that the owner is still alive. The registry connects to qApp
 * when first used, so the QApplication must exist by then.
 */
#include "app/Utils/Commands.h"

#include "app/Utils/Hook.h"
#include "app/Utils/Notifications.h"

namespace commands {
namespace {

// Holds either a handler, from bind and bindInFocus, or a fill, from bindSubmenu.
struct Binding {
    dispatch::Recipient owner;
    const QWidget* scope = nullptr; ///< The owner itself, for a binding that needs the focus.
    Handler handler;
    std::function<void(QMenu&)> fill;
    Validator validator;
};

struct Registry {
    Registry();

    // Entries with equal ids keep the order of insertion, which bindingIn relies on to find the
    // newest.
    std::multimap<CommandId, Binding> bindings;
    std::multimap<CommandId, QPointer<QAbstractButton>> buttons;
    Hook<bool(CommandId)> gate;
    // Turns null by itself when the widget is deleted while a menu is open.
    QPointer<QWidget> focusBeforeMenu;
    // True from the first request until its round begins; requests in between join that round.
    bool revalidationIsDue = false;
};

Registry& registry()
{
    static Registry shared;
    return shared;
}

bool isMenu(const QWidget* widget)
{
    // A null widget gives false, as qobject_cast passes null through.
    return qobject_cast<const QMenuBar*>(widget) || qobject_cast<const QMenu*>(widget);
}

Registry::Registry()
{
    QObject::connect(qApp, &QApplication::focusChanged, [this](QWidget* from, QWidget* to) {
        // Only the step into the menus counts. On the way from a text field to the menu bar and on
        // to a menu, the second step starts at a menu and must not overwrite the text field.
        if (isMenu(to) && !isMenu(from))
            focusBeforeMenu = from;
    });
    const auto follow = [](auto&... notifications) { (notifications.observe(nullptr, revalidate), ...); };
    follow(NOTI_LIBRARY_CONNECTING, NOTI_LIBRARY_CONNECTED, NOTI_LIBRARY_NO_SELECTION, NOTI_SEARCH_COMPLETED,
           NOTI_SEARCH_ITEM_SELECTION_CHANGED, NOTI_CONTENT_VIEW_CHANGED, NOTI_CONTENT_VIEW_SHOW,
           NOTI_CONTENT_VIEW_HIDE, NOTI_CONTENT_MAP_MODE_CHANGED);
}

void add(CommandId id, Binding binding)
{
    // Dead bindings are dropped only here, so in between they stay in the map and readers must
    // skip them.
    std::erase_if(registry().bindings, [](const auto& entry) { return !entry.second.owner.isAlive(); });
    registry().bindings.emplace(id, std::move(binding));
    revalidate();
}

/// The newest binding for exactly this scope.
std::optional<Binding> bindingIn(CommandId id, const QWidget* scope)
{
    const auto [first, last] = registry().bindings.equal_range(id);
    // Runs backwards, from the newest to the oldest. The result is a copy, so a handler may add
    // bindings while it runs without pulling its own away.
    for (auto entry = std::reverse_iterator(last); entry != std::reverse_iterator(first); ++entry) {
        if (entry->second.scope == scope && entry->second.owner.isAlive())
            return entry->second;
    }
    return {};
}

// Tries the focused widget, then its parents up to and including the window, then the bindings
// without a scope. For a field inside a list the order is field, list, window, none. It stops at
// the window, so a dialog doesn't reach the scopes of the window that owns it.
std::optional<Binding> activeBinding(CommandId id)
{
    for (const QWidget* scope = focusWidget(); scope; scope = scope->isWindow() ? nullptr : scope->parentWidget()) {
        if (auto binding = bindingIn(id, scope))
            return binding;
    }
    return bindingIn(id, nullptr);
}

void refill(QMenu& submenu, CommandId id)
{
    submenu.clear();
    // Clearing removes the actions but not the submenus, which are child widgets and would pile up
    // with each opening. Only direct children are deleted here, as deeper ones go with their
    // parents.
    qDeleteAll(submenu.findChildren<QMenu*>(Qt::FindDirectChildrenOnly));
    if (const auto binding = activeBinding(id); binding && binding->fill)
        binding->fill(submenu);
}

/// An item of a menu that stands for a command.
class CommandItem : public QAction {
public:
    CommandItem(CommandId id, QMenu& menu, bool withShortcut)
        : QAction(&menu), m_id(id), m_menu(menu), m_withShortcut(withShortcut)
    {
        // Only the main menu's item answers the keys; another that held them too would make them ambiguous, and
        // dead, wherever both are reachable, as when the focus is on the button that opens its menu.
        if (withShortcut)
            setShortcut(commands::shortcut(id));
        connect(this, &QAction::triggered, this, [id] { run(id); });
        connect(&menu, &QMenu::aboutToShow, this, &CommandItem::validate);
        // Queued, so that rest runs once the hiding is over and not in the middle of it. If the
        // menu is open again by then, rest leaves it alone.
        connect(&menu, &QMenu::aboutToHide, this, &CommandItem::rest, Qt::QueuedConnection);
        commands::changed.observe(this, [this] { rest(); });
        validate();
    }

    CommandId id() const { return m_id; }

    void validate()
    {
        const CommandState now = state(m_id);
        QString hint = keyHint(m_id);
        // An item without the keys still shows them: Copy gets the text of Ctrl+C here, while in
        // the main menu Qt draws it from the shortcut. PlaybackStop shows K in both.
        if (hint.isEmpty() && !m_withShortcut)
            hint = commands::shortcut(m_id).toString(QKeySequence::NativeText);
        // Qt takes a single & as the mark of a mnemonic, so a real one is doubled. The tab puts
        // the hint in the shortcut column.
        setText(QString(now.title).replace('&', "&&") + (hint.isEmpty() ? hint : '\t' + hint));
        setVisible(now.visible);
        setEnabled(now.enabled);
        setCheckable(now.checked && now.title == title(m_id)); // "Hide Inspector" says its state without a tick
        setChecked(now.checked.value_or(false));
        adoptSubmenu();
    }

private:
    /// While its menu is closed the item stays enabled: its shortcut must arrive, for `run` to decide afresh.
    void rest()
    {
        if (m_menu.isVisible())
            return;
        // Asks for a binding in any scope, as the focus may have moved by the time the keys are
        // pressed.
        setVisible(isBound(m_id));
        setEnabled(true);
        adoptSubmenu();
    }

    // Runs at construction, on each opening and on each rest, so a submenu bound after the item
    // was made is still picked up. Once the item has a menu, this does nothing.
    void adoptSubmenu()
    {
        const auto binding = menu() ? std::nullopt : bindingIn(m_id, nullptr);
        if (!binding || !binding->fill)
            return;
        auto* submenu = new QMenu(&m_menu);
        setMenu(submenu);
        connect(submenu, &QMenu::aboutToShow, submenu, [submenu, id = m_id] { refill(*submenu, id); });
        refill(*submenu, m_id);
    }

    const CommandId m_id;
    QMenu& m_menu;
    const bool m_withShortcut;
};

void show(QAbstractButton& button, CommandId id)
{
    const CommandState now = state(id);
    button.setEnabled(now.enabled);
    // A state without a checked value leaves the button's own checkable setting as it is.
    if (now.checked) {
        button.setCheckable(true);
        button.setChecked(*now.checked);
    }
    // Making a button without a parent visible would open it as a window of its own.
    if (button.parentWidget())
        button.setVisible(now.visible);
}

} // namespace

void bind(CommandId id, const QObject* owner, Handler handler, Validator validator)
{
    add(id, {owner, nullptr, std::move(handler), {}, std::move(validator)});
}

void bindInFocus(CommandId id, const QWidget* scope, Handler handler, Validator validator)
{
    // The scope is also the owner, so the binding ends with the widget.
    add(id, {scope, scope, std::move(handler), {}, std::move(validator)});
}

void bindSubmenu(CommandId id, const QObject* owner, std::function<void(QMenu&)> fill, Validator validator)
{
    add(id, {owner, nullptr, {}, std::move(fill), std::move(validator)});
}

QWidget* focusWidget()
{
    QWidget* focus = QApplication::focusWidget();
    return isMenu(focus) ? registry().focusBeforeMenu.data() : focus;
}

bool isBound(CommandId id)
{
    const auto [first, last] = registry().bindings.equal_range(id);
    return std::any_of(first, last, [](const auto& entry) { return entry.second.owner.isAlive(); });
}

CommandState state(CommandId id)
{
    const auto binding = activeBinding(id);
    // Three cases: no binding within reach gives a disabled command, still visible if it is bound
    // elsewhere; a validator decides for itself; without one the command is enabled. So a command
    // bound only in a list turns grey, but doesn't vanish, when the focus is in another panel.
    CommandState now = !binding             ? CommandState(false).shown(isBound(id))
                       : binding->validator ? binding->validator()
                                            : true;
    // The gate can only take away: it never enables what the validator refused.
    now.enabled &= !registry().gate.isProvided() || registry().gate(id);
    if (now.title.isEmpty())
        now.title = title(id);
    return now;
}

bool run(CommandId id)
{
    // Asked for before the early returns, so a refused command refreshes the buttons too.
    revalidate();
    const auto binding = activeBinding(id);
    if (!binding || !binding->handler)
        return false;
    // Decided afresh, because an item at rest is enabled whatever the command's state.
    if (const CommandState now = state(id); !now.enabled || !now.visible)
        return false;
    binding->handler();
    return true;
}

QAction* addToMenu(QMenu& menu, CommandId id, bool withShortcut)
{
    auto* item = new CommandItem(id, menu, withShortcut);
    // Close Window acts on whichever window is in front, such as the preferences, which the menu bar's own window's
    // keys don't reach.
    item->setShortcutContext(id == CommandId::CloseWindow ? Qt::ApplicationShortcut : Qt::WindowShortcut);
    menu.addAction(item);
    // The constructor may have left the item disabled; the coming round puts it to rest, where its
    // keys work.
    if (withShortcut)
        revalidate();
    return item;
}

QMenu* addSubmenu(QMenu& menu, const QString& title)
{
    QMenu* submenu = menu.addMenu(title);
    QObject::connect(&menu, &QMenu::aboutToShow, submenu, [submenu] {
        bool hasItems = false;
        for (QAction* action : submenu->actions()) {
            // Asks for the state, since these items are validated only when their own submenu
            // opens, which is later than this. CommandItem has no Q_OBJECT, hence dynamic_cast.
            if (const auto* item = dynamic_cast<CommandItem*>(action))
                hasItems |= state(item->id()).visible;
            else
                hasItems |= action->isVisible() && !action->isSeparator();
        }
        submenu->menuAction()->setVisible(hasItems);
    });
    // The shortcuts inside a hidden submenu would be dead.
    changed.observe(submenu, [&menu, submenu] {
        if (!menu.isVisible())
            submenu->menuAction()->setVisible(true);
    });
    return submenu;
}

void attach(QAbstractButton* button, CommandId id)
{
    registry().buttons.emplace(id, button);
    QObject::connect(button, &QAbstractButton::clicked, button, [id] { run(id); });
    changed.observe(button, [button, id] { show(*button, id); });
    show(*button, id);
    revalidate();
}

QAbstractButton* buttonFor(CommandId id)
{
    const auto [first, last] = registry().buttons.equal_range(id);
    // Entries of deleted buttons stay in the map as null pointers and are skipped.
    const auto found =
        std::find_if(first, last, [](const auto& entry) { return entry.second && entry.second->isVisible(); });
    return found == last ? nullptr : found->second.data();
}

void revalidate()
{
    if (std::exchange(registry().revalidationIsDue, true))
        return;
    dispatch::onMain([] {
        // Cleared before posting, so that a request made by an observer starts another round and
        // isn't lost.
        registry().revalidationIsDue = false;
        changed.post();
    });
}

void setGate(const QObject* owner, std::function<bool(CommandId)> allows)
{
    registry().gate.provide(owner, std::move(allows));
    revalidate();
}

} // namespace commands
