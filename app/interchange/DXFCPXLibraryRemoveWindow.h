#pragma once

#include "app/Window/AssetRemoval/SweepWindow.h"

class SidebarNode;

namespace interchange {

/// Empties an imported library, event, multicam or sync clip, so that it can be removed. Media files always stay.
class DXFCPXLibraryRemoveWindow : public SweepWindow {
public:
    /// With `wantKeepLinkedAsset`, an asset that is also in a project stays there as an ordinary one.
    DXFCPXLibraryRemoveWindow(const client::LibraryPtr& library, const SidebarNode& removeFCPXItem,
                              bool wantKeepLinkedAsset);
};

/// The search for everything in such a node.
client::search::Kind searchOfFCPXItem(const SidebarNode& node);

} // namespace interchange
