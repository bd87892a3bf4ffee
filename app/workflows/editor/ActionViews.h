#pragma once

#include "workflow/DXWorkflowAction.h"

#include <QWidget>

/// The settings of one action, as they stand in its row. There is a subclass for each kind of action.
class ActionView : public QWidget {
public:
    static ActionView* make(const DXWorkflowAction& action);

    /// The action with the settings that the view shows.
    virtual DXWorkflowAction workflowAction() const { return m_action; }

protected:
    explicit ActionView(DXWorkflowAction action);

    /// Fills the view with its one control.
    void setControl(QWidget* control);

    DXWorkflowAction m_action;
};

/// What a kind of action is called: "Copy to Folder".
QString titleOfActionType(DXWorkflowAction::Type type);
