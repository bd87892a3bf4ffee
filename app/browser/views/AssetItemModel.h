#pragma once

#include "app/Utils/Notifications.h"

#include <QAbstractTableModel>
#include <QImage>
#include <QSet>

/// The items of a result view, one to a row, in the order shown. A last row without an item is the load-more marker.
class AssetItemModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    /// The same items in the same order are only repainted, which leaves the selection and an open editor alone; items
    /// put among them are inserted, which leaves the others' cells alone.
    void setItems(const ThumbnailItemList& items, bool withLoadMoreMarker = false);
    void setNamesAreEditable(bool editable) { m_namesAreEditable = editable; }
    /// Whether a row's cell is on screen, so that it is painted when it changes. Until this is set, none is.
    void setRowIsShown(std::function<bool(int row)> isShown) { m_isShown = std::move(isShown); }

    const ThumbnailItemList& items() const { return m_items; }

    /// Null for the marker, and outside the rows.
    ThumbnailItemPtr itemAt(int row) const { return m_items.value(row); }
    bool isLoadMoreMarker(int row) const { return m_hasMarker && row == m_items.size(); }

    /// Found by the asset's ID; -1 when it is not listed.
    int rowOf(const ThumbnailItemPtr& item) const;
    /// Ascending, without those that are not listed.
    QList<int> rowsOf(const ThumbnailItemList& items) const;

    /// Repaints these items.
    void refresh(const ThumbnailItemList& items);

    /// For painting: the thumbnail, or a null image while it loads. Its row is repainted when it has come.
    QImage thumbnail(int row);

    /// Asks for the thumbnails of these rows that memory lacks, all together, as for the rows that a new page has just
    /// brought onto the screen: they load while the page is still being laid out and painted.
    void loadThumbnails(const QList<int>& rows);

    /// The flag as it is shown, which flips before the catalog has answered.
    bool isFlagged(int row) const;

    // The edits made in a cell.
    void toggleFlag(int row);
    void setRating(int row, int rating);
    bool setData(const QModelIndex& index, const QVariant& name, int role) override;

    /// The column in which assets are renamed; -1 when there is none.
    virtual int nameColumn() const { return 0; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 1; }
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    /// The thumbnails that had to be loaded for the screen have been drawn, and no other is on its way.
    void thumbnailsDrawn();

private:
    void refreshRows(int first, int last);
    /// Inserts what `items` has beyond the rows, when it holds them all in their order. False when it does not.
    bool insertAmong(const ThumbnailItemList& items);
    void indexRows();
    /// Asks for the thumbnail of a row that has none, unless it is on its way or too many loads already are.
    void load(int row, const ThumbnailItemPtr& item);
    void thumbnailArrived(const ThumbnailItemPtr& item);
    void noticeDrawing();

    ThumbnailItemList m_items;
    QHash<QString, int> m_rows;
    QHash<const DXThumbnailItem*, int> m_rowsOfItems; ///< Found without reading the item, as most are the page's own.
    QHash<int, bool> m_awaitedFlags;
    QSet<const DXThumbnailItem*> m_loading;
    QSet<int> m_turnedAway; ///< Rows that wanted their thumbnail while the most loads were under way.
    QSet<int> m_unpainted;  ///< Rows told to paint again, since their thumbnail came or they were turned away.
    std::function<bool(int row)> m_isShown;
    bool m_hasLoadedSinceNotice = false;
    bool m_isPagePainted = false; ///< A new page is laid out and painted a turn later.
    bool m_isNoticePending = false;
    bool m_hasMarker = false;
    bool m_namesAreEditable = true;
};
