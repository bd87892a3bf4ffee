#pragma once

#include <QWidget>

#include <functional>

class DXSlateOutlineView;
class QAbstractButton;
class QHBoxLayout;

/// A list with add, remove and edit buttons below it. Delete and a double click in the list press the last two.
class ListWithButtons : public QWidget {
public:
    struct Button {
        QString description;
        std::function<void()> action;
    };

    ListWithButtons(DXSlateOutlineView* list, const Button& add, const Button& remove, const Button& edit);

    void enableButtons(bool canAdd, bool canRemove, bool canEdit);

    /// Puts a further control at the right end of the buttons' row.
    void addAccessory(QWidget* control);

private:
    QAbstractButton* addButton(const QString& iconName, const Button& button);

    QHBoxLayout* m_row;
    QAbstractButton* m_add;
    QAbstractButton* m_remove;
    QAbstractButton* m_edit;
};
