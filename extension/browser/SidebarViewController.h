#pragma once

#include "controls/DXSlateColorView.h"

class DXSidebarOutlineView;
class SidebarNode;

namespace extension {

/// The open library's projects and live folders. It turns each selection into a search, and tells `SidebarSelection`.
class SidebarViewController : public DXSlateColorView {
public:
    SidebarViewController();

private:
    void loadSidebarItems(bool isConnected);
    void sidebarUpdate();
    void search(const SidebarNode& node);
    void showMenu(const QPoint& globalPosition);
    void showImportedItems(const QString& liveFolderID, const QString& assetID);

    DXSidebarOutlineView* m_outline;
};

} // namespace extension
