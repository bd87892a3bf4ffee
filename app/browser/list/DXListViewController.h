#pragma once

#include "app/browser/views/ItemViewController.h"

#include <QHash>

class AssetTableView;
class DXColumnManager;
class ListModel;

/// The result page as a table with the columns that the user chose. A click on a header sorts the page, and only the
/// page, by that column.
class DXListViewController : public ItemViewController {
    Q_OBJECT
public:
    explicit DXListViewController(QWidget* parent = nullptr);

    DXColumnManager& columnManager() const { return *m_columns; }

    /// Begins the sheet in which the columns are chosen.
    void editColumnsAction();

protected:
    ThumbnailItemList arranged(const ThumbnailItemList& items) override;
    bool showsThumbnails() const override { return false; }

private:
    void setUpHeader();
    void applyColumns();
    void didClickTableColumn(int section);
    void showSortIndicator();
    void showColumnMenu(const QPoint& globalPosition);
    QString identifierOf(int section) const;

    DXColumnManager* m_columns;
    AssetTableView* m_table;
    ListModel* m_list;
    QString m_sortColumnIdentifier;         ///< Empty: the page's own order.
    QHash<QString, Qt::SortOrder> m_orders; ///< Each header remembers its direction.
};
