#pragma once

#include "app/Sidebar/model/SidebarNode.h"

class QPainter;

/// The row of a project, folder, event, box or device: its icon, its name, and a count or a bell.
namespace DXSidebarCellView {

inline constexpr int kHeight = 25;

/// Where the name begins, and the room that it has when nothing follows it.
QRect titleRect(const QRect& cell);

void paint(QPainter& painter, const QRect& cell, const SidebarNode& node, bool isSelected);

} // namespace DXSidebarCellView

/// The header of a section: its title, and a button that shows or hides its rows.
namespace DXSidebarGroupCellView {

/// The gap above every header but the first.
inline constexpr int kSpacerHeight = 10;

enum class Button { None, Show, Hide };

QRect showHideButtonRect(const QRect& cell);

void paint(QPainter& painter, const QRect& cell, const QString& title, Button button, bool isSelected);

} // namespace DXSidebarGroupCellView
