#pragma once

#include "app/browser/list/DXColumnItem.h"
#include "controls/DXSlateOutlineView.h"

class QStandardItemModel;

/// One of the two lists of the column sheet: columns by name and namespace, which can be dragged.
class ColumnTable : public DXSlateTableView {
    Q_OBJECT
public:
    explicit ColumnTable(const QString& title);

    const ColumnList& columns() const { return m_columns; }
    void setColumns(const ColumnList& columns);

    ColumnList selectedColumns() const;
    void selectColumns(int firstRow, int count);

signals:
    /// The selection of a table, maybe this one, was dropped above that row. Only after `setAcceptDrops`.
    void dropped(const ColumnList& columns, int row);

    /// The selection was dragged out of the table and let go where nothing takes it.
    void draggedAway(const ColumnList& columns);

protected:
    void startDrag(Qt::DropActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setDropRow(int row);

    QStandardItemModel* m_rows;
    ColumnList m_columns;
    int m_dropRow = -1;
};
