#pragma once

#include <QRect>

class QWidget;

/// Where windows may lie on their screens: the screen's free area, which leaves out the desktop's panels, and never
/// beyond it, so that every part of a window can be reached.
namespace screenarea {

/// The frame moved, and if need be shrunk, to lie wholly in the area.
QRect within(QRect frame, const QRect& area);

/// The window's frame: its margins around the inside, or before it is first on screen, a title bar.
QMargins frameMargins(const QWidget& window);

/// The room for the inside of a top-level window on its screen, its frame left out.
QRect freeArea(const QWidget& window);

/// Moves the window, and shrinks it if need be, to lie on its screen's free area; no smaller than its minimum size,
/// and as near its place as that allows.
void keepOnScreen(QWidget& window);

} // namespace screenarea
