#pragma once

#include "app/Sidebar/model/SidebarNode.h"

/// How the sidebar's nodes and the searches of `DXSearchCache` correspond.
namespace sidebar {

/// Starts the search that the node stands for, if there is one.
void searchWithNode(const SidebarNode& node);

/// The event whose count is the total of the current search.
std::optional<EventType> eventCountedBySearch();

/// The Final Cut Pro events that an annotation search in the node covers.
QStringList fcpxEventIDsIn(const SidebarNode& node);

} // namespace sidebar
