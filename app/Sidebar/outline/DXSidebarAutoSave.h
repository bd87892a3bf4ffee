#pragma once

class DXSidebarOutlineView;

/// Remembers, in the preferences, which rows of each library are expanded.
namespace DXSidebarAutoSave {

void saveWithOutlineView(const DXSidebarOutlineView& outline);

/// Expands the saved rows; for a library that has none saved, its sections. The devices are always shown.
void expandWithOutlineView(DXSidebarOutlineView& outline);

} // namespace DXSidebarAutoSave
