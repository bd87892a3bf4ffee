/*
 * Presents the items as a table whose columns are replaced as a whole. setColumns stores the list
 * that the other methods index by section, and cell texts are worked out by listCell on each
 * request.
 */
#include "app/browser/list/ListModel.h"

#include "app/browser/list/ListCells.h"
#include "controls/Look.h"

Qt::Alignment textAlignment(const DXColumnItem& column)
{
    const bool isFigure = column.general == GeneralColumn::Duration || column.general == GeneralColumn::FileSize;
    return (isFigure ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

void ListModel::setColumns(const ColumnList& columns)
{
    beginResetModel();
    m_columns = columns;
    // Found again with each new list, since it depends on the order; -1 when the name is not
    // shown. It changes inside the reset, so views see it in step with the columns.
    m_nameColumn = int(indexOfColumn(columns, "name"));
    endResetModel();
}

int ListModel::columnCount(const QModelIndex& parent) const
{
    // A cell has no children, as the model is a flat table.
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant ListModel::data(const QModelIndex& index, int role) const
{
    const ThumbnailItemPtr item = itemAt(index.row());
    if (!item || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return listCell(*item, m_columns[index.column()]).text;
}

QVariant ListModel::headerData(int section, Qt::Orientation, int role) const
{
    if (section < 0 || section >= m_columns.size())
        return {};
    const DXColumnItem& column = m_columns[section];
    const QString icon = column.headerIcon();
    switch (role) {
    case Qt::DisplayRole:
        // A column with a header icon shows no title; its name is still given as tooltip and
        // accessible text.
        return icon.isEmpty() ? column.columnName : QString();
    case Qt::DecorationRole:
        return icon.isEmpty() ? QVariant() : look::icon(icon, look::colors().secondaryText);
    case Qt::ToolTipRole:
    case Qt::AccessibleTextRole:
        return column.columnName;
    case Qt::TextAlignmentRole:
        return int(textAlignment(column));
    default:
        return {};
    }
}
