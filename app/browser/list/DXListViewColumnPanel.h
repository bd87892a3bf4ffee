#pragma once

#include "app/browser/list/DXColumnItem.h"
#include "controls/Sheet.h"

class ColumnTable;
class QComboBox;

/// The sheet in which the list's columns are chosen and ordered: those shown at the left, those on offer at the right.
class DXListViewColumnPanel : public Sheet {
    Q_OBJECT
public:
    explicit DXListViewColumnPanel(const ColumnList& shown);

    const ColumnList& columns() const;
    bool edited() const { return m_edited; }

    /// Inserts the columns above a row. Those that are listed already move there.
    void addColumns(const ColumnList& columns, int row);

private:
    QLayout* makeButtons();
    void fillPropertiesMenu();
    void fillProperties();
    void sortProperties(int section);
    void removeColumns(const ColumnList& columns);

    ColumnTable* m_shown;
    ColumnTable* m_offered;
    QComboBox* m_nameSpaces;
    std::optional<Qt::SortOrder> m_order; ///< Of the columns on offer, by name.
    bool m_edited = false;
};
