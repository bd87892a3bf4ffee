/*
 * Keeps the one selected node and answers what kind it is by casting it. A new node is stored
 * before the commands are revalidated and `changed` is posted, so whoever reacts finds it in place
 * already.
 */
#include "app/Sidebar/model/SidebarSelection.h"

#include "app/Utils/Commands.h"
#include "catalog-client/core/DXLiveFolder.h"
#include "catalog-client/core/DXProject.h"

SidebarSelection& SidebarSelection::current()
{
    static SidebarSelection shared;
    return shared;
}

void SidebarSelection::setSelectedItem(const SidebarNode& item)
{
    // Choosing the same node again posts nothing.
    if (item == m_item)
        return;
    m_item = item;
    commands::revalidate();
    changed.post(item);
}

bool SidebarSelection::projectSelected() const
{
    const auto project = m_item.as<client::DXProject>();
    return project && !project->isGroup();
}

bool SidebarSelection::groupSelected() const
{
    const auto project = m_item.as<client::DXProject>();
    return project && project->isGroup();
}

bool SidebarSelection::liveFolderRootSelected() const
{
    const auto folder = m_item.as<client::DXLiveFolder>();
    return folder && !folder->parent();
}
