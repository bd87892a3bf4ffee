#pragma once

#include "app/Utils/Notifications.h"
#include "app/browser/views/AssetDelegate.h"

/// Paints a cell of the grid: the thumbnail with its marks, and two lines of text below it.
class DXThumbnailCell : public AssetDelegate {
    Q_OBJECT
public:
    DXThumbnailCell(AssetItemModel& model, ViewOptions options, QObject* parent);

    /// The cell of that width, and the widest cell that fits that height.
    static QSize sizeForWidth(int width);
    static QSize sizeForHeight(int height);

    /// Where the thumbnail lies in a cell.
    static QRect imageFrame(const QRect& cell);

    Controls controls(const QRect& cell, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override;

private:
    void fadeInFinishedDuplicates(const ThumbnailItemList& items);
    void paintState(QPainter& painter, const QRect& tile, const DXThumbnailItem& item) const;
    void paintMarks(QPainter& painter, const QRect& tile, const client::AssetPtr& asset) const;
    void paintCaption(QPainter& painter, const QRect& tile, const DXThumbnailItem& item, bool selected) const;

    const QFont m_titleFont;
    const QFont m_subtitleFont;
    QHash<const DXThumbnailItem*, double> m_fading; ///< How much of a finished duplicate's veil is left.
};
