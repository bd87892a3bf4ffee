#pragma once

#include <Qt>

class QKeyEvent;

/// The key that lies at this place on a US keyboard, whatever the layout: J, K and L stay side by side. Delete reads as
/// Backspace, and a character that the players have no use for as `Qt::Key_unknown`.
Qt::Key playerKeyOf(const QKeyEvent& event);
