#pragma once

#include "workflow/DXWorkflowAction.h"

#include <QWidget>

class ActionView;
class QAbstractButton;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

/// One action: its kind, the settings of that kind, and buttons for fewer or more rows.
class DXWorkflowPredicateEditorRowTemplate : public QWidget {
    Q_OBJECT
public:
    explicit DXWorkflowPredicateEditorRowTemplate(const DXWorkflowAction& action);

    DXWorkflowAction workflowAction() const;

    /// Shows the row's place, counted from 1, and keeps the only row from being removed.
    void setPosition(qsizetype number, qsizetype count);

signals:
    void addRequested();
    void removeRequested();

private:
    void setupWithAction(const DXWorkflowAction& action);

    QHBoxLayout* m_row;
    QLabel* m_number;
    QComboBox* m_kind;
    ActionView* m_settings = nullptr;
    QAbstractButton* m_remove;
};

/// Edits the actions of a workflow, a row for each. It starts with one new row, and always has at least one.
class DXWorkflowPredicateEditor : public QWidget {
    Q_OBJECT
public:
    DXWorkflowPredicateEditor();

    void setActions(const QList<DXWorkflowAction>& actions);

    /// Nothing while a row holds an action of a kind that this version does not know.
    std::optional<QList<DXWorkflowAction>> workflowActions() const;

private:
    using Row = DXWorkflowPredicateEditorRowTemplate;

    void insertRow(qsizetype index, const DXWorkflowAction& action);
    void removeRow(Row* row);
    void renumber();

    QVBoxLayout* m_column;
    QList<Row*> m_rows;
};
