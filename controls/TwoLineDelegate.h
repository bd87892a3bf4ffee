#pragma once

#include "controls/Look.h"

#include <QStyledItemDelegate>

class DXSlateOutlineView;

/// Paints a row as a title over a line of detail, after its check box and icon if it has them. At the right there is
/// room for a remark on each line.
class TwoLineDelegate : public QStyledItemDelegate {
public:
    enum Role { DetailRole = Qt::UserRole + 100, RemarkRole, DetailRemarkRole };
    static constexpr int kRowHeight = 42;

    using QStyledItemDelegate::QStyledItemDelegate;

    /// A flat list of such rows, which can't be edited.
    static DXSlateOutlineView* makeList(QAbstractItemModel* model, const QString& accessibleName);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {0, kRowHeight}; }
};
