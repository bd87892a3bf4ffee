#pragma once

class QWidget;

/// Binds the commands that make, import and export smart media boxes, and provides the action that edits one.
void bindSmartMediaBoxCommands(QWidget* owner);
