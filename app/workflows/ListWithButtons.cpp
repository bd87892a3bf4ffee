/*
 * Lays out a list above a row of buttons and sends the list's own gestures through those buttons,
 * so that each command has one path and one enabled state.
 */
#include "app/workflows/ListWithButtons.h"

#include "controls/DXSlateOutlineView.h"
#include "controls/DXSlateRokButton.h"

// m_row has to be declared before the buttons, because addButton puts each of them into it.
ListWithButtons::ListWithButtons(DXSlateOutlineView* list, const Button& add, const Button& remove, const Button& edit)
    : m_row(new QHBoxLayout), m_add(addButton("plus-lg", add)), m_remove(addButton("dash-lg", remove)),
      m_edit(addButton("pencil", edit))
{
    m_row->setSpacing(2);
    // What addAccessory appends later lands behind this stretch.
    m_row->addStretch();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins({});
    column->setSpacing(4);
    column->addWidget(list, 1);
    column->addLayout(m_row);

    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // click() does nothing on a disabled button, so enableButtons also governs the Delete key and
    // the double click.
    connect(list, &DXSlateOutlineView::deleteRequested, m_remove, &QAbstractButton::click);
    connect(list, &QAbstractItemView::doubleClicked, m_edit, &QAbstractButton::click);
}

QAbstractButton* ListWithButtons::addButton(const QString& iconName, const Button& button)
{
    auto* control = new DXSlateRokButton(iconName, button.description);
    connect(control, &QAbstractButton::clicked, this, button.action);
    m_row->addWidget(control);
    return control;
}

void ListWithButtons::enableButtons(bool canAdd, bool canRemove, bool canEdit)
{
    m_add->setEnabled(canAdd);
    m_remove->setEnabled(canRemove);
    m_edit->setEnabled(canEdit);
}

void ListWithButtons::addAccessory(QWidget* control)
{
    m_row->addWidget(control);
}
