/*
 * Picks on the press of the left button, and stores the label before emitting, so a slot that
 * reads selectedColor gets the new one.
 */
#include "controls/DXSearchColorView.h"

void DXSearchColorView::setSelectedColor(int label)
{
    m_selected = label;
    update();
}

void DXSearchColorView::pick(int label)
{
    setSelectedColor(label);
    emit colorViewDidSelectedLabel(label);
}

void DXSearchColorView::mousePressEvent(QMouseEvent* event)
{
    if (const int label = labelAt(event->pos()); label != kNoSwatch && event->button() == Qt::LeftButton)
        pick(label);
}
