#pragma once

#include "app/Sidebar/model/SidebarNode.h"

/// What is selected in the sidebar. Only the sidebar changes it; others ask with `sidebar::selectItem`. Main thread.
class SidebarSelection {
public:
    static SidebarSelection& current();

    /// The node whose assets the browser shows: `selectedItem().as<client::DXProject>()`.
    const SidebarNode& selectedItem() const { return m_item; }
    void setSelectedItem(const SidebarNode& item);

    /// Posted when another node has been selected, before its search starts.
    Notification<SidebarNode> changed;

    bool projectSelected() const;
    bool groupSelected() const;
    bool liveFolderSelected() const { return m_item.is<client::DXLiveFolder>(); }
    bool liveFolderRootSelected() const;
    bool fcpxLibrarySelected() const { return m_item.is<client::DXFCPXLibrary>(); }
    bool fcpxEventSelected() const { return m_item.is<client::DXFCPXEvent>(); }
    bool fcpxMulticamSelected() const { return m_item.is<client::DXFCPXMulticam>(); }
    bool smartMediaBoxSelected() const { return m_item.is<DXSmartMediaBox>(); }
    bool trashSelected() const { return m_item.isEvent(EventType::Trash); }

private:
    SidebarSelection() = default;

    SidebarNode m_item;
};
