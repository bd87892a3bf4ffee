/*
 * Stacks a list that takes the spare height over a control bar, leaving one pixel around both for
 * the frame.
 */
#include "app/import/views/FileListPane.h"

#include "controls/Look.h"

FileListPane::FileListPane(QWidget* list)
    : DXSlateColorView(look::colors().content, Qt::TopEdge | Qt::LeftEdge | Qt::RightEdge | Qt::BottomEdge),
      m_bar(new ControlBar(Qt::TopEdge))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    column->addWidget(list, 1);
    column->addWidget(m_bar);
}
