#pragma once

#include "app/Sidebar/model/SidebarNode.h"
#include "app/Utils/Hook.h"

class QMimeData;

/// Where the sidebar and the other features meet. The sidebar offers nothing that needs a hook which nobody provides.
namespace sidebar {

// Provided by the sidebar.

/// Selects the node's row, and starts its search. A node without a row is only searched.
inline Hook<void(const SidebarNode& node)> selectItem;

/// Shows the library's trees as they are in memory now, keeping expansion and selection.
inline Hook<void()> sidebarUpdate;

// Provided by the owners of the information popovers, which point at `row` within `view`.

template <typename Node>
using InfoHook = Hook<void(const Node& node, QWidget* view, const QRect& row)>;

inline InfoHook<client::ProjectPtr> showProjectInfo;
inline InfoHook<client::LiveFolderPtr> showLiveFolderInfo;
inline InfoHook<client::FCPXLibraryPtr> showFCPXLibraryInfo;
inline InfoHook<client::FCPXEventPtr> showFCPXEventInfo;

/// The rows have moved: popovers that point at one should close.
inline Notification<> scrolled;

/// Runs the sheet that takes all assets out of a node. `finished` says whether none is left; the sidebar then removes
/// the node itself.
template <typename Node>
using EmptyingHook = Hook<void(const Node& node, bool wantKeepLinkedAsset, std::function<void(bool emptied)> finished)>;

// Provided by the live folders.

/// Starts watching and scanning a top-level folder, and stops that.
inline Hook<void(const client::LiveFolderPtr& folder)> scanLiveFolder;
inline Hook<void(const client::LiveFolderPtr& folder)> unscanLiveFolder;

/// A volume was mounted, so this offline folder may be back.
inline Hook<void(const client::LiveFolderPtr& folder)> liveFolderStatusChanged;

/// The sidebar stops the watching before, and resumes it when the folder stays.
inline EmptyingHook<client::LiveFolderPtr> emptyLiveFolder;

/// The folder has left the library: forget the records of its files.
inline Hook<void(const client::LiveFolderPtr& folder)> forgetLiveFolderFiles;

/// Final Cut Pro XML was dropped on a live folder. The data lasts only for the call.
inline Hook<bool(const QMimeData& data, const client::LiveFolderPtr& folder)> dragFCPXXMLInLiveFolder;

// Provided by the interchange.

/// The node is a Final Cut Pro library, event or multicam clip.
inline EmptyingHook<SidebarNode> emptyFCPXItem;

/// Final Cut Pro XML was dropped on the header of the Final Cut Pro libraries.
inline Hook<bool(const QMimeData& data)> dragFCPXXMLInFCPXLibraries;

// Provided by the import, which also tells `DXSidebarManager` of the devices.

/// Shows the device's files, through `DXCorvixAction::displayContentIOSView`.
inline Hook<void(const SidebarDevicePtr& device)> showDevice;

} // namespace sidebar
