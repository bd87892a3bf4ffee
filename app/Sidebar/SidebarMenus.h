#pragma once

#include "app/Sidebar/model/SidebarNode.h"

class QMenu;
class SidebarCommands;

/// What the sidebar's menus offer. A command that no feature has bound is left out.
namespace sidebar {

/// The menu of the plus button.
void fillNewMenu(QMenu& menu);

/// The menu of the selected row. It stays empty for a node that has none.
void fillContextMenu(QMenu& menu, const SidebarNode& node, SidebarCommands& actions);

} // namespace sidebar
