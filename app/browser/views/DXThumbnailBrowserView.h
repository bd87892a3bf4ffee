#pragma once

#include "platform/Clock.h"

#include <QListView>

#include <optional>

/// Lays cells out in columns that fill its width, or as one strip that fills its height.
class DXThumbnailBrowserView : public QListView {
    Q_OBJECT
public:
    explicit DXThumbnailBrowserView(QWidget* parent = nullptr);

    /// From 0 (the smallest thumbnails) to 1.
    void setZoomValue(double zoom);
    void setStrip(bool strip);

    /// The gaps between thumbnails belong to no item, so a rubber band can start there.
    QModelIndex indexAt(const QPoint& point) const override;

signals:
    /// The user has begun to drag the selection.
    void dragRequested();

protected:
    void startDrag(Qt::DropActions) override { emit dragRequested(); }
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void updateGeometries() override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void verticalScrollbarValueChanged(int value) override;
    void horizontalScrollbarValueChanged(int value) override;

private:
    QSize fittingCellSize() const;
    void fitCells();

    // While the cells move under a still pointer, none is marked as under it: the mark would either ride along with
    // a cell that the pointer has left or flicker across every cell that passes. Once the scroll ends, the cell then
    // under the pointer is marked.
    void scrolled();
    void endLiveScroll();
    void sendHover(QEvent::Type type, const QPoint& point);

    double m_zoom = 0;
    bool m_isScrolling = false;
    std::optional<QPoint> m_pointer; ///< Where the pointer is over the cells, while it is.
    Timer m_scrollEnd;               ///< A wheel or the keys scroll in steps; the scroll ends when they stop.
};
