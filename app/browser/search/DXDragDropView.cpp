#include "app/browser/search/DXDragDropView.h"

#include "controls/Look.h"

DXDragDropView::DXDragDropView(QWidget* parent) : QWidget(parent)
{
    setAcceptDrops(true);
}

bool DXDragDropView::answer(QDropEvent& event) const
{
    const bool accepted = m_accepts && m_accepts(*event.mimeData());
    event.setDropAction(accepted ? Qt::CopyAction : Qt::IgnoreAction);
    event.setAccepted(accepted);
    return accepted;
}

void DXDragDropView::setDragging(bool dragging)
{
    m_dragging = dragging;
    update();
}

void DXDragDropView::dragEnterEvent(QDragEnterEvent* event)
{
    setDragging(answer(*event));
}

void DXDragDropView::dragLeaveEvent(QDragLeaveEvent*)
{
    setDragging(false);
}

void DXDragDropView::dropEvent(QDropEvent* event)
{
    setDragging(false);
    if (answer(*event))
        emit dragDroped(event->mimeData());
}

void DXDragDropView::paintEvent(QPaintEvent*)
{
    if (!m_dragging)
        return;
    constexpr int kInset = 4;
    QPainter painter(this);
    look::paintRounded(painter, rect().adjusted(kInset, kInset, -kInset, -kInset), look::colors().hover,
                       look::colors().accent);
}
