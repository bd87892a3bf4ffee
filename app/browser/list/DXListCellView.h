/*
 * Declares the delegate that adapts AssetDelegate to a table, where the column decides what a cell
 * holds.
 */
#pragma once

#include "app/browser/views/AssetDelegate.h"

struct DXColumnItem;
class ListModel;

/// Paints the cells of the list.
class DXListCellView : public AssetDelegate {
    Q_OBJECT
public:
    DXListCellView(ListModel& model, QObject* parent);

    Controls controls(const QRect& cell, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    // Gives the cell's text unshortened, which helps where painting had to elide it. An icon-only
    // cell yields one empty string.
    QStringList toolTip(const QModelIndex& index) const override { return {index.data().toString()}; }

private:
    const DXColumnItem& columnOf(const QModelIndex& index) const;
    void paintWords(QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;

    // Held by reference and not owned, so the model must outlive the delegate.
    const ListModel& m_list;
};
