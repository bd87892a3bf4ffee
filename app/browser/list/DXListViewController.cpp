/*
 * Ties the column layout to the table that shows it. DXColumnManager owns the layout: the header,
 * its menu and the sheet send their changes there, and its changed signal leads to applyColumns,
 * which sets up model and header anew. Sorting takes a separate path, in which a header click
 * stores the column and its direction and reloads, and arranged puts the items in that order.
 * Header sections are translated to column identifiers before they are stored, because a section's
 * number changes with the layout.
 */
#include "app/browser/list/DXListViewController.h"

#include "app/browser/list/DXColumnManager.h"
#include "app/browser/list/DXListCellView.h"
#include "app/browser/list/DXListViewColumnPanel.h"
#include "app/browser/list/ListModel.h"
#include "app/browser/list/ListSorting.h"
#include "app/browser/views/AssetTableView.h"
#include "platform/Texts.h"

DXListViewController::DXListViewController(QWidget* parent)
    : ItemViewController({}, parent), m_columns(new DXColumnManager(this)), m_table(new AssetTableView),
      m_list(new ListModel(m_table))
{
    setUp(m_table, m_list, new DXListCellView(*m_list, m_table));
    setUpHeader();
    // The manager has loaded its layout in its constructor, before changed is connected, so the
    // first layout is applied by hand.
    applyColumns();
    connect(m_table, &AssetTableView::dragRequested, this, [this] { dragSelection(); });
    connect(m_columns, &DXColumnManager::changed, this, &DXListViewController::applyColumns);
    NOTI_METADATA_VIEW_GROUP_CHANGED.observe(this, [this] { m_columns->refreshMetadataColumns(); });
    NOTI_SEARCH_ITEMS_ONLINE_CHECK_COMPLETED.observe(this, [this] {
        // The keys for this column come from the online state, so a finished check can change the
        // order of the page.
        if (m_sortColumnIdentifier == "online")
            reload();
    });
}

void DXListViewController::setUpHeader()
{
    QHeaderView* header = m_table->header();
    // With the table's own, painting a header would test every row of the page for being selected.
    header->setSelectionModel(new QItemSelectionModel(m_list, header));
    header->setStretchLastSection(false);
    header->setFirstSectionMovable(true);
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    connect(m_table, &AssetTableView::headerMenuRequested, this, &DXListViewController::showColumnMenu);
    connect(header, &QHeaderView::sectionClicked, this, &DXListViewController::didClickTableColumn);
    // Resizing the section here emits sectionResized again. If the limits turn 20 into 50, the
    // handler runs a second time with 50 and stops there, provided that setWidth gives back an
    // allowed width unchanged.
    connect(header, &QHeaderView::sectionResized, this, [this, header](int section, int, int width) {
        if (const int allowed = m_columns->setWidth(identifierOf(section), width); allowed != width)
            header->resizeSection(section, allowed);
    });
    // The last two arguments are visual positions. They serve as sections because applyColumns
    // lays the sections out afresh, so both numberings agree before a drag. The identifiers are
    // read at once, while the model still has the columns that the positions refer to.
    connect(header, &QHeaderView::sectionMoved, this, [this](int, int from, int to) {
        // Later, because the header is still busy with the drag.
        QTimer::singleShot(0, this, [this, moved = identifierOf(from), target = identifierOf(to)] {
            m_columns->moveColumn(moved, target);
        });
    });
}

QString DXListViewController::identifierOf(int section) const
{
    // A section out of range gives a default column's identifier instead of reading past the list.
    return m_list->columns().value(section).columnIdentifier;
}

void DXListViewController::applyColumns()
{
    const ColumnList columns = m_columns->columnsForDisplay();
    // Each setColumns resets the model, which clears a selection.
    keepingSelection([&] {
        m_list->setColumns({}); // makes the header forget how its sections were moved
        m_list->setColumns(columns);
        // The model must have its new columns by now, because each resize passes through the
        // sectionResized handler, which looks up the identifier there and hands the width to the
        // manager.
        for (int section = 0; section < columns.size(); ++section)
            m_table->header()->resizeSection(section, columns[section].columnWidth);
    });
    showSortIndicator();
}

ThumbnailItemList DXListViewController::arranged(const ThumbnailItemList& items)
{
    // The search covers hidden columns too, so the page stays sorted by a column that has been
    // hidden. If no column was chosen, or it has been dropped, the page keeps its own order.
    const ColumnList& columns = m_columns->columnItems();
    const qsizetype at = indexOfColumn(columns, m_sortColumnIdentifier);
    return at < 0 ? items : sortedItems(items, columns[at], m_orders.value(m_sortColumnIdentifier));
}

void DXListViewController::didClickTableColumn(int section)
{
    const QString identifier = identifierOf(section);
    Qt::SortOrder& order = m_orders[identifier];
    // The direction turns only when the same header is clicked twice running. Clicks on Name,
    // Name, Rating, Name give ascending, descending, ascending, descending, because Name comes
    // back with the direction it had.
    if (std::exchange(m_sortColumnIdentifier, identifier) == identifier)
        order = order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    reload();
    showSortIndicator();
}

void DXListViewController::showSortIndicator()
{
    // Here just the shown columns count. A hidden sort column gives -1, for which the header shows
    // no indicator.
    m_table->header()->setSortIndicator(int(indexOfColumn(m_list->columns(), m_sortColumnIdentifier)),
                                        m_orders.value(m_sortColumnIdentifier));
}

void DXListViewController::showColumnMenu(const QPoint& globalPosition)
{
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const DXColumnItem& column : DXColumnItem::generalColumnItems()) {
        if (column.isEssential())
            continue;
        const QString identifier = column.columnIdentifier;
        QAction* item = menu->addAction(column.columnName);
        item->setCheckable(true);
        item->setChecked(indexOfColumn(m_list->columns(), identifier) >= 0);
        connect(item, &QAction::triggered, this,
                [this, identifier](bool on) { m_columns->setHidden(identifier, !on); });
    }
    menu->addSeparator();
    menu->addAction(LocalizedString("column.menuitem.edit.columns"), this, &DXListViewController::editColumnsAction);
    menu->popup(globalPosition);
}

void DXListViewController::editColumnsAction()
{
    auto* panel = new DXListViewColumnPanel(m_columns->columnsForDisplay());
    // The manager belongs to this controller and may be gone when the sheet ends, hence the
    // guarded pointer. An accepted sheet without edits leaves the layout alone.
    panel->begin(this, [columns = QPointer(m_columns), panel](int code) {
        if (columns && code == Sheet::Accepted && panel->edited())
            columns->updateDisplayColumns(panel->columns());
    });
}
