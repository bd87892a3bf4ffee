#pragma once

#include "catalog-client/core/Models.h"
#include "controls/Sheet.h"
#include "workflow/DXWorkflowObject.h"

class DXPredicateEditor;
class DXWorkflowPredicateEditor;
class QLineEdit;

/// Edits one workflow: its name, its conditions and its actions. OK saves it; the sheet stays while that fails.
class DXWorkflowWindowController : public Sheet {
    Q_OBJECT
public:
    /// For a new workflow, which is attached to the project if there is one.
    explicit DXWorkflowWindowController(client::ProjectPtr project = {});
    explicit DXWorkflowWindowController(const DXWorkflowObject& workflow);

    /// What the sheet describes now; nothing while an action can't be read.
    std::optional<DXWorkflowObject> workflowObject() const;

    void accept() override;
    void reject() override;

private:
    const client::ProjectPtr m_project;
    QString m_workflowID; ///< Settled from the start, so that a second try to save can't add a second workflow.
    QLineEdit* m_name;
    DXPredicateEditor* m_conditions;
    DXWorkflowPredicateEditor* m_actions;
    bool m_mayCopyNowhere = false; ///< The user was warned of a Copy without a folder, and saves all the same.
};
