/*
 * Paints a picture from a cached pixmap, scaled to the area that imageRect() works out, and turns
 * mouse input into clicks or drags. The setters store state and ask for a repaint; the scaling
 * itself waits for paintEvent. A left press is remembered until it ends as a drag or as a click,
 * never both.
 */
#include "controls/DXSlateImageView.h"

#include "controls/Look.h"

DXSlateImageView::DXSlateImageView(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void DXSlateImageView::setImage(const QImage& image)
{
    m_image = image;
    // Without this, a new picture drawn at the same size would still show the old pixmap, as
    // paintEvent compares sizes alone.
    m_scaled = {};
    update();
}

void DXSlateImageView::setAutoScaled(bool autoScaled)
{
    m_autoScaled = autoScaled;
    update();
}

void DXSlateImageView::setDrawBorder(bool drawBorder)
{
    m_drawBorder = drawBorder;
    update();
}

QRect DXSlateImageView::imageRect() const
{
    if (m_image.isNull())
        return {};
    const QRect room = contentsRect();
    QSize size = m_image.size();
    // In room of 200 by 100, a 400 by 100 picture becomes 200 by 50; a 50 by 50 one keeps its
    // size, or becomes 100 by 100 with auto scaling off.
    if (!m_autoScaled || size.width() > room.width() || size.height() > room.height())
        size.scale(room.size(), Qt::KeepAspectRatio);
    return QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, room);
}

void DXSlateImageView::paintEvent(QPaintEvent*)
{
    const QRect target = imageRect();
    if (target.isEmpty())
        return;
    const QSize pixels = target.size() * devicePixelRatioF();
    if (m_scaled.size() != pixels)
        m_scaled = QPixmap::fromImage(m_image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    QPainter painter(this);
    painter.drawPixmap(target, m_scaled);
    if (m_drawBorder)
        look::paintRounded(painter, target, {}, look::colors().border, 0);
}

void DXSlateImageView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_pressedAt = event->pos();
    else
        event->ignore();
}

void DXSlateImageView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressedAt || m_image.isNull() ||
        (event->pos() - *m_pressedAt).manhattanLength() < QApplication::startDragDistance())
        return;
    // Cleared first, so the release that follows reports no click.
    m_pressedAt.reset();
    emit dragStarted();
}

void DXSlateImageView::mouseReleaseEvent(QMouseEvent*)
{
    if (std::exchange(m_pressedAt, std::nullopt))
        emit clicked();
}
