/*
 * Lines up checkable buttons and ties them to IDs through a button group, whose idClicked is
 * passed on as chosen. setCurrent changes only the checked states, so it doesn't emit chosen.
 */
#include "controls/SegmentedControl.h"

#include "controls/DXSlateRokButton.h"
#include "controls/Look.h"

SegmentedControl::SegmentedControl(QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(1);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    connect(&m_group, &QButtonGroup::idClicked, this, &SegmentedControl::chosen);
}

DXSlateRokButton* SegmentedControl::addIcon(int id, const QString& iconName, const QString& description)
{
    auto* button = new DXSlateRokButton(iconName, description);
    button->setCheckable(true);
    button->setFixedHeight(look::kControlHeight - 2);
    button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_group.addButton(button, id);
    layout()->addWidget(button);
    return button;
}

DXSlateRokButton* SegmentedControl::addTitle(int id, const QString& title)
{
    DXSlateRokButton* button = addIcon(id, {}, {});
    button->setText(title);
    return button;
}

// Null for an unknown ID. The cast holds because addIcon, which addTitle also goes through, puts
// only this type into the group.
DXSlateRokButton* SegmentedControl::segment(int id) const
{
    return static_cast<DXSlateRokButton*>(m_group.button(id));
}

void SegmentedControl::setCurrent(int id)
{
    // An exclusive group refuses to let its last button go off.
    const bool exclusive = m_group.exclusive();
    // Each button then simply takes the result of its comparison: with IDs 0 to 2, setCurrent(9)
    // leaves all three off. Restoring the earlier value keeps a control independent after
    // setIndependent.
    m_group.setExclusive(false);
    for (QAbstractButton* button : m_group.buttons())
        button->setChecked(m_group.id(button) == id);
    m_group.setExclusive(exclusive);
}

void SegmentedControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    look::paintRounded(painter, rect(), look::colors().field, {}, look::kRadius + 2);
}
