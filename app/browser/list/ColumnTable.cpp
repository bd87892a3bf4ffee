/*
 * Lists columns as rows of name and namespace, and lets the user drag them within a table or to
 * another one. Row numbers match the indexes of m_columns, which is how a selected row finds its
 * column. During a drag, m_dropRow is the row to insert above, or -1 for none: dragMoveEvent sets
 * it, paintEvent draws it and dropEvent reads it. A drop changes no table here; it emits
 * `dropped`, and the rows change when setColumns is called.
 */
#include "app/browser/list/ColumnTable.h"

#include "app/Utils/PasteboardTypes.h"
#include "controls/Look.h"
#include "metadata-kit/DXMetaNameSpaceManager.h"
#include "platform/Texts.h"

namespace {

QString nameSpaceName(const DXColumnItem& column)
{
    // A column without a metadata field is a general one and has no namespace to look up.
    if (!column.metaProperty)
        return LocalizedString("column.panel.general");
    const auto nameSpace = DXMetaNameSpaceManager::sharedManager().nameSpaceWithTag(column.metaProperty->nameSpaceTag);
    return nameSpace ? nameSpace->name() : QString();
}

} // namespace

ColumnTable::ColumnTable(const QString& title) : m_rows(new QStandardItemModel(0, 2, this))
{
    m_rows->setHorizontalHeaderLabels({title, LocalizedString("column.panel.namespace")});
    setModel(m_rows);
    setAccessibleName(title);
    setEditTriggers(NoEditTriggers);
    setDragEnabled(true);
    header()->setSectionsMovable(false);
    header()->setSectionResizeMode(QHeaderView::Stretch);
}

void ColumnTable::setColumns(const ColumnList& columns)
{
    m_columns = columns;
    // Removes the rows but keeps the header labels, which QStandardItemModel::clear would drop as
    // well.
    m_rows->setRowCount(0);
    for (const DXColumnItem& column : columns) {
        auto* nameSpace = new QStandardItem(nameSpaceName(column));
        nameSpace->setForeground(look::colors().secondaryText);
        m_rows->appendRow({new QStandardItem(column.columnName), nameSpace});
    }
}

ColumnList ColumnTable::selectedColumns() const
{
    ColumnList selected;
    for (const int row : selectedRowNumbers()) {
        if (row < m_columns.size())
            selected << m_columns[row];
    }
    return selected;
}

// `count` must be at least 1. From row 2 with a count of 3, rows 2 to 4 are selected.
void ColumnTable::selectColumns(int firstRow, int count)
{
    // Goes first because making an index current can change the selection; the call below then
    // sets the final one.
    setCurrentIndex(m_rows->index(firstRow, 0));
    selectionModel()->select({m_rows->index(firstRow, 0), m_rows->index(firstRow + count - 1, 1)},
                             QItemSelectionModel::ClearAndSelect);
}

void ColumnTable::startDrag(Qt::DropActions)
{
    const ColumnList dragged = selectedColumns();
    QStringList identifiers;
    for (const DXColumnItem& column : dragged)
        identifiers << column.columnIdentifier;
    auto* data = new QMimeData;
    data->setData(pasteboard::kColumnItem, identifiers.join('\n').toUtf8());
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->setPixmap(viewport()->grab(visualRect(currentIndex().siblingAtColumn(0))));
    // exec returns once the drag has ended. A move that was taken removes no rows here, so that is
    // left to whoever handles `dropped`.
    const bool wasTaken = drag->exec(Qt::CopyAction | Qt::MoveAction) != Qt::IgnoreAction;
    // Letting go over the table itself does not count as dragging away, even when nothing took the
    // drop.
    if (!wasTaken && !rect().contains(mapFromGlobal(QCursor::pos())))
        emit draggedAway(dragged);
}

void ColumnTable::setDropRow(int row)
{
    m_dropRow = row;
    viewport()->update();
}

void ColumnTable::dragEnterEvent(QDragEnterEvent* event)
{
    // The source is null for a drag from another application, so only drags from a ColumnTable are
    // accepted.
    event->setAccepted(qobject_cast<ColumnTable*>(event->source()));
}

void ColumnTable::dragMoveEvent(QDragMoveEvent* event)
{
    DXSlateTableView::dragMoveEvent(event); // scrolls near the edges
    const QPoint point = event->position().toPoint();
    const QModelIndex under = indexAt(point);
    const bool isLowerHalf = point.y() > visualRect(under).center().y();
    // Over the upper half of row 2 the result is 2, over its lower half 3. Below the last of five
    // rows it is 5, which means at the end.
    setDropRow(under.isValid() ? under.row() + isLowerHalf : int(m_columns.size()));
    // Set after the base class's handler, so that this answer is the one that counts.
    event->setDropAction(event->source() == this ? Qt::MoveAction : Qt::CopyAction);
    event->accept();
}

void ColumnTable::dragLeaveEvent(QDragLeaveEvent* event)
{
    DXSlateTableView::dragLeaveEvent(event);
    setDropRow(-1);
}

void ColumnTable::dropEvent(QDropEvent* event)
{
    // Kept in a local because setDropRow(-1) clears the member before the signal goes out.
    const int row = m_dropRow;
    stopAutoScroll();
    setDropRow(-1);
    if (const auto* source = qobject_cast<ColumnTable*>(event->source()); source && row >= 0) {
        event->accept();
        // The row counts the table as it stands: in a move within one table, the dragged rows are
        // still included.
        emit dropped(source->selectedColumns(), row);
    }
}

void ColumnTable::paintEvent(QPaintEvent* event)
{
    DXSlateTableView::paintEvent(event);
    if (m_dropRow < 0)
        return;
    // Draws at the bottom of the row above, since a drop at the end has no row of its own to
    // measure. Row 0 has none above it, so the line goes to the top edge.
    const int y = m_dropRow == 0 ? 0 : visualRect(m_rows->index(m_dropRow - 1, 0)).bottom();
    QPainter(viewport()).fillRect(0, y, viewport()->width(), 2, look::colors().accent);
}
