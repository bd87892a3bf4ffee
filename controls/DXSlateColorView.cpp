/*
 * Fills a widget with one colour and draws the chosen border lines itself, while margins keep a
 * layout's contents off them. The edges are fixed at construction; the colours and the rounding
 * can change later and only ask for a repaint. ControlBar builds on this with a fixed height and a
 * row for its controls.
 */
#include "controls/DXSlateColorView.h"

#include "controls/Look.h"

DXSlateColorView::DXSlateColorView(const QColor& color, Qt::Edges lines, QWidget* parent)
    : QWidget(parent), m_color(color), m_borderColor(look::colors().line), m_lines(lines)
{
    // Each test counts as 1 or 0: with only the top edge the margins are 0, 1, 0, 0.
    setContentsMargins(lines.testFlag(Qt::LeftEdge), lines.testFlag(Qt::TopEdge), lines.testFlag(Qt::RightEdge),
                       lines.testFlag(Qt::BottomEdge));
}

DXSlateColorView* DXSlateColorView::divider(Qt::Orientation orientation, QWidget* parent)
{
    // It has no edges, as the whole widget is the line. The faint white tints what lies behind it,
    // and only the thickness is fixed, so a layout can stretch it.
    auto* line = new DXSlateColorView(QColor(255, 255, 255, 22), {}, parent);
    orientation == Qt::Horizontal ? line->setFixedHeight(1) : line->setFixedWidth(1);
    return line;
}

void DXSlateColorView::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void DXSlateColorView::setBorderColor(const QColor& color)
{
    m_borderColor = color;
    update();
}

void DXSlateColorView::setRounded(bool rounded)
{
    m_rounded = rounded;
    update();
}

void DXSlateColorView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A card gets one closed outline or none; which edges were chosen no longer matters.
    if (m_rounded)
        return look::paintRounded(painter, rect(), m_color, m_lines ? m_borderColor : QColor(), look::kRadius + 1);
    painter.fillRect(rect(), m_color);
    if (m_lines & Qt::TopEdge)
        painter.fillRect(0, 0, width(), 1, m_borderColor);
    if (m_lines & Qt::BottomEdge)
        painter.fillRect(0, height() - 1, width(), 1, m_borderColor);
    if (m_lines & Qt::LeftEdge)
        painter.fillRect(0, 0, 1, height(), m_borderColor);
    if (m_lines & Qt::RightEdge)
        painter.fillRect(width() - 1, 0, 1, height(), m_borderColor);
}

void DXSlateColorView::mousePressEvent(QMouseEvent* event)
{
    // The press goes on to the parent even though clicked is sent, so a surface inside another
    // does not swallow it.
    event->ignore();
    if (event->button() == Qt::LeftButton)
        emit clicked();
}

ControlBar::ControlBar(Qt::Edge line, QWidget* parent)
    : DXSlateColorView(look::colors().panel, line, parent), m_row(new QHBoxLayout(this))
{
    setFixedHeight(look::kBarHeight);
    // These are the layout's margins and come on top of the widget's own, which still keep the
    // pixel of the line free.
    m_row->setContentsMargins(look::kSpacing, 0, look::kSpacing, 0);
    m_row->setSpacing(look::kSpacing / 2);
}
