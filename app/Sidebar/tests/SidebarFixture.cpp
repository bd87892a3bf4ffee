/*
 * Drives a real sidebar for the tests: it adds projects and groups, and sends mouse, menu and drag
 * events to the outline's viewport. Nodes are turned into points by pointAt(), which the clicks,
 * menus and drops share. Choosing a node waits for its search, so a test can read the results
 * straight afterwards. Counts come either from the current search or from a separate query that
 * leaves it alone.
 */
#include "app/Sidebar/tests/SidebarFixture.h"

#include "app/Sidebar/SidebarDrops.h"

using namespace client;

ProjectPtr Sidebar::addProject(const QString& name) const
{
    const ProjectPtr project = support::required(library().projectTree().addProjectWithName(name));
    sidebar::sidebarUpdate();
    return project;
}

ProjectPtr Sidebar::addGroup(const ProjectPtr& parent, const QString& name) const
{
    const ProjectPtr group = support::required(parent->addGroupWithName(name));
    NOTI_GROUP_ADDED.post(group);
    return group;
}

// Reads the model and not the view, so children of a closed row are listed too. A node without a
// row gives an invalid index, and with it the names of the top-level rows.
QStringList Sidebar::rowsOf(const SidebarNode& node) const
{
    const SidebarModel& tree = outline().tree();
    const QModelIndex parent = tree.indexOf(node);
    QStringList names;
    for (int row = 0; row < tree.rowCount(parent); ++row)
        names << tree.index(row, 0, parent).data().toString();
    return names;
}

QPoint Sidebar::pointAt(const SidebarNode& node)
{
    // Scrolling moves the rows, so it has to come before the rectangle is read.
    outline().scrollTo(outline().tree().indexOf(node));
    return outline().rectOfRow(node).center();
}

void Sidebar::choose(const SidebarNode& node)
{
    QTest::mouseClick(outline().viewport(), Qt::LeftButton, {}, pointAt(node));
    found();
}

qint64 Sidebar::found()
{
    const DXSearchCache& search = DXSearchCache::sharedCache();
    // A search that doesn't end in time fails the test here but still returns, with -1 if there is
    // no result.
    EXPECT_TRUE(support::waitUntil([&] { return !search.isSearching() && search.searchResult(); }));
    return search.searchResult() ? search.searchResult()->totalSearchCount() : -1;
}

qint64 Sidebar::count(const search::Kind& kind) const
{
    // Ignores the type filter, unlike found(), and asks for a page of one because just the total
    // is used.
    return support::required(DXSearchManager::sharedManager().searchAssetWithLibrary(
                                 library().shared_from_this(), {.kind = kind, .pageLimit = 1, .useTypeFilter = false}))
        .totalCount;
}

QMenu* Sidebar::openMenu(const SidebarNode& node)
{
    const QPoint point = pointAt(node);
    QContextMenuEvent request(QContextMenuEvent::Mouse, point, outline().viewport()->mapToGlobal(point));
    QApplication::sendEvent(outline().viewport(), &request);
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

QStringList Sidebar::menuOf(const SidebarNode& node)
{
    QStringList titles;
    if (QMenu* menu = openMenu(node)) {
        for (const QAction* item : menu->actions()) {
            if (!item->isSeparator())
                titles << item->text();
        }
        menu->close();
    }
    return titles;
}

void Sidebar::chooseFromMenu(const SidebarNode& node, const QString& title)
{
    QMenu* menu = openMenu(node);
    ASSERT_TRUE(menu);
    const QList<QAction*> items = menu->actions();
    const auto item = std::ranges::find_if(items, [&](const QAction* each) { return each->text().startsWith(title); });
    // Closed before the check, so that a missing or disabled item leaves no popup open for later
    // steps. The first title that begins with the text is taken.
    menu->close();
    ASSERT_TRUE(item != items.end() && (*item)->isEnabled()) << qPrintable(title);
    (*item)->trigger();
}

bool Sidebar::drop(const QMimeData& data, const SidebarNode& target, Spot spot)
{
    // In a row 25 high the centre is at 12, so the offsets reach 2 and 22, close to the edges,
    // where a drop counts as between rows.
    const QPoint point = pointAt(target) + QPoint(0, spot == Spot::Above ? -10 : spot == Spot::Below ? 10 : 0);
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(point, actions, &data, Qt::LeftButton, {});
    QDragMoveEvent move(point, actions, &data, Qt::LeftButton, {});
    QDropEvent release(point, actions, &data, Qt::LeftButton, {});
    for (QEvent* step : std::initializer_list<QEvent*>{&enter, &move, &release})
        QApplication::sendEvent(outline().viewport(), step);
    const bool taken = release.isAccepted();
    support::settle();
    return taken;
}

bool Sidebar::drag(const SidebarNode& node, const SidebarNode& target, Spot spot)
{
    // The drag events only point to the data, so it is held here until the drop is over. A node
    // that gives no data can't be dragged, and the result is false.
    const auto data = outline().findChild<SidebarDrops*>()->pasteboardWriterForItem(node);
    return data && drop(*data, target, spot);
}
