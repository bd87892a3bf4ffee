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

    /// Where the count goes on a drag picture.
    enum class BadgePlace {
        Stack,  ///< On the top print of a stack: 50 points in from the right and 30 above the bottom.
        Corner, ///< In the lower right corner of a small tile.
    };

    /// A picture for a drag: the same, with the count in a red badge. A short count sits in a circle.
    static QPixmap imageWithCountBadge(QPixmap image, int count, BadgePlace place = BadgePlace::Stack);
    /// Where that badge lies on a picture of the size.
    static QRectF countBadgeRect(const QSizeF& image, int count, BadgePlace place = BadgePlace::Stack);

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
