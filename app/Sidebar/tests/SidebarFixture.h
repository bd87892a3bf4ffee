#pragma once

#include "app/Sidebar/DXSidebarViewController.h"
#include "app/Sidebar/model/DXSidebarManager.h"
#include "app/Sidebar/model/SidebarHooks.h"
#include "app/Sidebar/model/SidebarSelection.h"
#include "app/Sidebar/outline/DXSidebarOutlineView.h"
#include "app/browser/search/DXSearchCache.h"
#include "app/browser/search/DXSearchResult.h"
#include "catalog-client/core/DXSearchManager.h"
#include "platform/Texts.h"
#include "tests/app/AppTest.h"

#include <QTest>

/// The whole application, worked through its sidebar as a user would.
class Sidebar : public support::AppTest {
protected:
    enum class Spot { Above, On, Below };

    DXSidebarViewController& view() const { return *app().find<DXSidebarViewController>(); }
    DXSidebarOutlineView& outline() const { return view().outline(); }
    client::DXLibrary& library() const { return *DXAppData::sharedData().currentLibrary(); }

    static SidebarNode section(SectionType type) { return DXSidebarManager::sharedManager().sidebarItemWithType(type); }
    static SidebarNode event(EventType type) { return DXSidebarManager::sharedManager().eventItemForEventType(type); }
    static SidebarNode selected() { return SidebarSelection::current().selectedItem(); }

    client::ProjectPtr addProject(const QString& name) const;
    client::ProjectPtr addGroup(const client::ProjectPtr& parent, const QString& name) const;

    /// The names of the rows below a node, as the outline has them.
    QStringList rowsOf(const SidebarNode& node) const;

    /// Clicks the row, and waits for its search.
    void choose(const SidebarNode& node);

    /// The total of the current search, once that has ended.
    static qint64 found();

    /// What the catalog holds, whatever the sidebar filters.
    qint64 count(const client::search::Kind& kind) const;

    /// Opens the row's menu, and gives its titles or triggers one of them.
    QStringList menuOf(const SidebarNode& node);
    void chooseFromMenu(const SidebarNode& node, const QString& title);

    /// Whether the outline took the drop.
    bool drop(const QMimeData& data, const SidebarNode& target, Spot spot = Spot::On);
    bool drag(const SidebarNode& node, const SidebarNode& target, Spot spot = Spot::On);

private:
    QPoint pointAt(const SidebarNode& node);
    QMenu* openMenu(const SidebarNode& node);
};
