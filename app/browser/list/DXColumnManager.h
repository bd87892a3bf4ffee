#pragma once

#include "app/browser/list/DXColumnItem.h"

#include <QObject>

/// The list's columns in their order. Every general column is always among them, if only hidden.
class DXColumnManager : public QObject {
    Q_OBJECT
public:
    /// Loads the saved layout, or else the designed one.
    explicit DXColumnManager(QObject* parent = nullptr);

    void saveColumns() const;

    const ColumnList& columnItems() const { return m_columns; }
    ColumnList columnsForDisplay() const;

    /// Shows exactly these columns, in this order.
    void updateDisplayColumns(const ColumnList& columns);

    void setHidden(const QString& identifier, bool hidden);

    /// Puts a column where another one stands.
    void moveColumn(const QString& identifier, const QString& target);

    /// Notes the width that the user dragged a column to, and gives what its limits make of that.
    int setWidth(const QString& identifier, int width);

    /// Drops the columns of metadata fields that no longer exist, and follows changes to the others.
    void refreshMetadataColumns();

signals:
    /// Other columns are shown, or in another order.
    void changed();

private:
    void addMissingGeneralColumns();

    ColumnList m_columns;
};
