/*
 * Binds the edit commands to whatever has the focus when a command runs or its state is asked for,
 * not when it is bound. Undo and Redo go to a focused text field first, and reach the undo stack
 * only when there is none. The stack is held by reference, so it must outlive the bindings.
 */
#include "app/EditCommands.h"

#include "app/Utils/Commands.h"
#include "platform/Texts.h"

namespace {

/// The text field, of whichever kind, that has the focus.
QWidget* focusedText()
{
    QWidget* focus = commands::focusWidget();
    const bool isText =
        qobject_cast<QLineEdit*>(focus) || qobject_cast<QTextEdit*>(focus) || qobject_cast<QPlainTextEdit*>(focus);
    return isText ? focus : nullptr;
}

QAbstractItemView* focusedList()
{
    return qobject_cast<QAbstractItemView*>(commands::focusWidget());
}

bool canType()
{
    return focusedText() && !focusedText()->property("readOnly").toBool();
}

/// The kinds of text field share no base class, but they name their slots alike.
commands::Handler textSlot(const char* name)
{
    // The field is looked up at each run, while the name is kept as a bare pointer, so pass a
    // literal.
    return [name] { QMetaObject::invokeMethod(focusedText(), name); };
}

// A focused text field decides alone: a read-only one disables Undo even if the stack has steps.
CommandState stepState(bool possible, const char* titleKey, const QString& step)
{
    if (focusedText())
        return canType();
    return CommandState(possible).titled(step.isEmpty() ? step : LocalizedString(titleKey, step));
}

} // namespace

void bindEditCommands(const QObject* owner, QUndoStack& undoStack)
{
    using enum CommandId;
    commands::bind(
        Undo, owner, [&] { focusedText() ? textSlot("undo")() : undoStack.undo(); },
        [&] { return stepState(undoStack.canUndo(), "menu.undo.step", undoStack.undoText()); });
    commands::bind(
        Redo, owner, [&] { focusedText() ? textSlot("redo")() : undoStack.redo(); },
        [&] { return stepState(undoStack.canRedo(), "menu.redo.step", undoStack.redoText()); });
    commands::bind(Cut, owner, textSlot("cut"), canType);
    // Copy leaves the text as it is, so a read-only field will do.
    commands::bind(Copy, owner, textSlot("copy"), [] { return focusedText() != nullptr; });
    commands::bind(Paste, owner, textSlot("paste"), canType);
    commands::bind(
        SelectAll, owner, [] { QMetaObject::invokeMethod(commands::focusWidget(), "selectAll"); },
        [] { return focusedText() || focusedList(); });
    commands::bind(
        DeselectAll, owner, [] { focusedList()->clearSelection(); },
        [] { return focusedList() && focusedList()->selectionMode() != QAbstractItemView::SingleSelection; });
}
