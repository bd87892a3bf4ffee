/*
 * Declares the row delegate around one private Layout, which serves both the painting and the
 * areas given by controls().
 */
#pragma once

#include "app/browser/views/AssetDelegate.h"

class DXThumbnailItem;

/// Paints a hybrid row: the thumbnail, the name over its information, and the marks at the right.
class DXHybridCell : public AssetDelegate {
    Q_OBJECT
public:
    using AssetDelegate::AssetDelegate;

    Controls controls(const QRect& cell, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override;

private:
    struct Layout;

    // Whether the options supply a short text decides for all rows: they become lower and carry
    // two lines of text instead of three.
    bool isCompact() const { return bool(options().shortInfo); }
    Layout layout(const QRect& cell) const;
    void paintThumbnail(QPainter& painter, const QRect& tile, int row) const;
    void paintLines(QPainter& painter, const Layout& parts, const DXThumbnailItem& item, bool selected) const;
    void paintMarks(QPainter& painter, const Layout& parts, int row, bool selected) const;
};
