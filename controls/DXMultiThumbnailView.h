#pragma once

#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QMimeData;

/// Shows a multiple selection as a stack of prints, from which all of it can be dragged. For a context menu, use Qt's
/// `customContextMenuRequested`.
class DXMultiThumbnailView : public QWidget {
    Q_OBJECT
public:
    explicit DXMultiThumbnailView(QWidget* parent = nullptr);

    /// What a drag carries, and how many items that is. With none, no drag starts.
    struct Dragged {
        std::unique_ptr<QMimeData> data;
        int count = 0;
    };
    std::function<Dragged()> writeToPasteboard;

    /// The picture on top of the stack.
    void setImage(const QImage& image);
    const QImage& image() const { return m_image; }

    /// A picture for a drag: the same, with the count in a red badge at its lower right.
    static QPixmap imageWithCountBadge(QPixmap image, int count);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent*) override { m_pressedAt.reset(); }

private:
    QRect pictureRect() const;
    void paintStack(QPainter& painter) const;
    void startDrag(const QPoint& from);

    QImage m_image;
    std::optional<QPoint> m_pressedAt;
};
