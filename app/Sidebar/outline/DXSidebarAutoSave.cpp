/*
 * Stores the keys of expanded rows in one preference map, with a list for each library under its
 * database name, and feeds them back to the outline. Both directions work on the library the
 * manager shows, and do nothing without one.
 */
#include "app/Sidebar/outline/DXSidebarAutoSave.h"

#include "app/Sidebar/model/DXSidebarManager.h"
#include "app/Sidebar/outline/DXSidebarOutlineView.h"
#include "app/Utils/DXAppData.h"
#include "catalog-client/core/DXLibrary.h"

namespace DXSidebarAutoSave {
namespace {

QString devicesKey()
{
    return SidebarNode(DXSidebarManager::sharedManager().sidebarItemWithType(SectionType::Devices)).key();
}

} // namespace

void saveWithOutlineView(const DXSidebarOutlineView& outline)
{
    const client::LibraryPtr shown = DXSidebarManager::sharedManager().library();
    if (!shown)
        return;

    const QVariantMap before = preferences::sidebarAutosaveItems();
    QVariantMap lists;
    // Only libraries still listed carry their entry over, so the others drop out of the map.
    for (const client::LibraryPtr& library : DXAppData::sharedData().libraries()) {
        if (before.contains(library->dbName()))
            lists[library->dbName()] = before[library->dbName()];
    }
    QStringList keys = outline.expandedSidebarItems();
    keys.removeOne(devicesKey());
    lists[shown->dbName()] = keys;
    preferences::sidebarAutosaveItems.set(lists);
}

void expandWithOutlineView(DXSidebarOutlineView& outline)
{
    const DXSidebarManager& manager = DXSidebarManager::sharedManager();
    if (!manager.library())
        return;

    const QVariant saved = preferences::sidebarAutosaveItems().value(manager.library()->dbName());
    QStringList keys = saved.toStringList();
    // A missing entry is invalid, which an empty list is not: a library whose sections were all
    // collapsed stays that way.
    if (!saved.isValid()) {
        for (const SidebarItemPtr& section : manager.sidebarItems())
            keys << SidebarNode(section).key();
    }
    outline.expandSidebarWithItems(keys << devicesKey());
}

} // namespace DXSidebarAutoSave
