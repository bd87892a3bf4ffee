#pragma once

class QMenuBar;

/// Lays every command out in the menu bar. Items and menus show once a feature has bound their commands.
void buildMainMenu(QMenuBar& bar);
