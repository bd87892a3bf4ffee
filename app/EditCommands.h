#pragma once

class QObject;
class QUndoStack;

/// Gives the Edit menu its plain meaning: the text field or list that has the focus, else the window's undo steps.
/// A view that means something else by a command binds it with `commands::bindInFocus`.
void bindEditCommands(const QObject* owner, QUndoStack& undoStack);
