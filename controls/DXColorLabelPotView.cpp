/*
 * Shows one swatch in a button that takes clicks only on demand. Until setWantClickEvent turns
 * them on, hitButton refuses every point, so the mouse neither presses it nor makes it send
 * clicked, and the focus policy keeps the Tab key away as well.
 */
#include "controls/DXColorLabelPotView.h"

#include "controls/ColorSwatches.h"
#include "controls/Look.h"
#include "platform/Texts.h"

DXColorLabelPotView::DXColorLabelPotView(QWidget* parent) : QAbstractButton(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(LocalizedString("color.picker"));
}

void DXColorLabelPotView::setSelectedLabel(int label)
{
    m_label = label;
    setAccessibleDescription(ColorSwatches::colorNameForIndex(label));
    update();
}

void DXColorLabelPotView::setDisplayNoneLabel(bool display)
{
    m_displayNoneLabel = display;
    update();
}

void DXColorLabelPotView::setWantClickEvent(bool want)
{
    m_wantClickEvent = want;
    setFocusPolicy(want ? Qt::TabFocus : Qt::NoFocus);
    setCursor(want ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

QSize DXColorLabelPotView::sizeHint() const
{
    return {look::kIconSize + 2, look::kIconSize + 2};
}

bool DXColorLabelPotView::hitButton(const QPoint& point) const
{
    return m_wantClickEvent && rect().contains(point);
}

void DXColorLabelPotView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int side = std::min(width(), height());
    // A widget of 30 by 20 gives a square of 20 that starts at x = 5. The swatch is drawn 2
    // further in, so the accent circle below it shows as a rim.
    const QRect square = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, {side, side}, rect());
    if (hasFocus())
        look::paintRounded(painter, square, {}, look::colors().accent, side / 2.0);
    // Set after the focus circle is drawn, so that only the swatch fades.
    painter.setOpacity(isDown() || !isEnabled() ? 0.6 : 1);
    if (m_label != 0 || m_displayNoneLabel)
        ColorSwatches::paintSwatch(painter, square.adjusted(2, 2, -2, -2), m_label);
}
