#pragma once

#include <QListView>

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

private:
    QSize fittingCellSize() const;
    void fitCells();

    double m_zoom = 0;
};
