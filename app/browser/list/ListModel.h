#pragma once

#include "app/browser/list/DXColumnItem.h"
#include "app/browser/views/AssetItemModel.h"

/// The items, spread over the columns that are shown.
class ListModel : public AssetItemModel {
    Q_OBJECT
public:
    using AssetItemModel::AssetItemModel;

    void setColumns(const ColumnList& columns);
    const ColumnList& columns() const { return m_columns; }

    int nameColumn() const override { return m_nameColumn; }
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation, int role) const override;

private:
    ColumnList m_columns;
    int m_nameColumn = -1;
};

/// Where a column's text stands: figures line up at the right.
Qt::Alignment textAlignment(const DXColumnItem& column);
