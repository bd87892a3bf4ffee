/*
 * Sets a list above a bar of buttons inside one bordered view, so the list gives up its own frame.
 */
#include "app/metadata/fields/ListPane.h"

#include "controls/DXSlateRokButton.h"
#include "controls/Look.h"

ListPane::ListPane(QFrame* list)
    : DXSlateColorView(look::colors().content, Qt::TopEdge | Qt::BottomEdge | Qt::LeftEdge | Qt::RightEdge),
      m_bar(new ControlBar(Qt::TopEdge))
{
    list->setFrameShape(QFrame::NoFrame);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    column->addWidget(list, 1);
    column->addWidget(m_bar);
    m_bar->row()->addStretch();
}

DXSlateRokButton* ListPane::addButton(const QString& iconName, const QString& description, std::function<void()> action)
{
    auto* button = new DXSlateRokButton(iconName, description);
    connect(button, &QAbstractButton::clicked, this, std::move(action));
    // Inserts before the stretch, which stays last and keeps the buttons at the left: with two
    // buttons the count is 3, so the third goes in at 2.
    m_bar->row()->insertWidget(m_bar->row()->count() - 1, button);
    return button;
}
