/*
 * Joins a table without header or sideways scroll bar to its model and row delegate, and turns the
 * table's drag signal into a drag of the selection.
 */
#include "app/browser/views/DXHybridViewController.h"

#include "app/browser/views/AssetItemModel.h"
#include "app/browser/views/AssetTableView.h"
#include "app/browser/views/DXHybridCell.h"

DXHybridViewController::DXHybridViewController(ViewOptions viewOptions, QWidget* parent)
    : ItemViewController(std::move(viewOptions), parent)
{
    auto* table = new AssetTableView;
    table->setHeaderHidden(true);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* items = new AssetItemModel(table);
    // Reads options() because viewOptions was moved into the base class.
    setUp(table, items, new DXHybridCell(*items, options(), table));
    connect(table, &AssetTableView::dragRequested, this, [this] { dragSelection(); });
}
