#include "controls/DXMultiThumbnailView.h"

#include "controls/Figures.h"
#include "controls/Look.h"

namespace {

constexpr QSize kLargestPicture(300, 300);
constexpr QSize kBlankPicture(300, 200);
constexpr int kPrintBorder = 5;

/// Room around the top print for the corners of those below it.
constexpr QMargins kFan(28, 28, 28, 28);

} // namespace

DXMultiThumbnailView::DXMultiThumbnailView(QWidget* parent) : QWidget(parent)
{
    setContextMenuPolicy(Qt::CustomContextMenu);
}

void DXMultiThumbnailView::setImage(const QImage& image)
{
    m_image = image;
    update();
}

QSize DXMultiThumbnailView::sizeHint() const
{
    return kLargestPicture.grownBy(kFan);
}

QRect DXMultiThumbnailView::pictureRect() const
{
    const QSize own = m_image.isNull() ? kBlankPicture : m_image.size();
    const QSize room = size().shrunkBy(kFan).boundedTo(kLargestPicture).boundedTo(own).expandedTo({1, 1});
    return QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, own.scaled(room, Qt::KeepAspectRatio), rect());
}

void DXMultiThumbnailView::paintStack(QPainter& painter) const
{
    const QRectF picture = pictureRect();
    const QRectF print = picture.adjusted(-kPrintBorder, -kPrintBorder, kPrintBorder, kPrintBorder);
    const look::Colors& colors = look::colors();
    for (const auto& [degrees, paper] : {std::pair{-6, colors.border}, {4, colors.disabledText}, {0, colors.text}}) {
        painter.save();
        painter.translate(print.center());
        painter.rotate(degrees);
        look::paintRounded(painter, print.translated(-print.center()), paper, colors.content);
        painter.restore();
    }
    painter.fillRect(picture, colors.raised);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(picture, m_image);
}

void DXMultiThumbnailView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintStack(painter);
}

QPixmap DXMultiThumbnailView::imageWithCountBadge(QPixmap image, int count)
{
    if (image.isNull())
        return image;
    const QString text = decimalString(count);
    const QRect area = QRect({}, image.deviceIndependentSize().toSize()).adjusted(0, 0, -4, -4);
    const QRect badge = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignRight | Qt::AlignBottom,
                                            look::badgeSize(text) + QSize(2, 4), area);
    QPainter painter(&image);
    look::paintBadge(painter, badge, text, look::colors().danger.darker(115));
    painter.end();
    return image;
}

void DXMultiThumbnailView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && pictureRect().contains(event->pos()))
        m_pressedAt = event->pos();
}

void DXMultiThumbnailView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_pressedAt && (event->pos() - *m_pressedAt).manhattanLength() >= QApplication::startDragDistance())
        startDrag(*std::exchange(m_pressedAt, std::nullopt));
}

void DXMultiThumbnailView::startDrag(const QPoint& from)
{
    Dragged dragged = writeToPasteboard ? writeToPasteboard() : Dragged();
    if (!dragged.data || dragged.count <= 0)
        return;
    const QRect stack = pictureRect().marginsAdded(kFan);
    QPixmap snapshot(stack.size() * devicePixelRatioF());
    snapshot.setDevicePixelRatio(devicePixelRatioF());
    snapshot.fill(Qt::transparent);
    QPainter painter(&snapshot);
    painter.translate(-stack.topLeft());
    paintStack(painter);
    painter.end();

    auto* drag = new QDrag(this);
    drag->setMimeData(dragged.data.release());
    drag->setPixmap(imageWithCountBadge(snapshot, dragged.count));
    drag->setHotSpot(from - stack.topLeft());
    drag->exec(Qt::CopyAction); // a file manager that was allowed a move would carry the files away
}
