#pragma once

#include "app/workflows/DXWorkflowManager.h"
#include "catalog-client/core/Models.h"
#include "controls/Sheet.h"

class DXSlateOutlineView;
class DXWorkflowWindowController;
class ListWithButtons;
class LocalLibraryChoice;
class WorkflowModel;

/// Lists this computer's workflows beside the projects of a local library, and attaches the ones to the others.
/// Every change is saved as it is made.
class DXWorkflowPanel : public Sheet {
    Q_OBJECT
public:
    /// Starts at that library if it is a local one.
    explicit DXWorkflowPanel(const client::LibraryPtr& library);

private:
    /// Which rows of the workflow list are selected after a change.
    enum class Selection { Keep, Last };

    void setUpWorkflowList();
    void setUpProjectOutline();
    void addClipboardActions();

    /// Saves a change, which may be empty, and shows what the files then hold.
    void apply(DXWorkflowManager::Change change, Selection selection = Selection::Keep);
    void showWorkflows(const DXWorkflowCriteria& criteria, Selection selection);
    void checkButtons();
    QString packageFolder() const;

    void edit(DXWorkflowWindowController* editor, Selection selection);
    void modifySelectedWorkflow(const DXSlateOutlineView* list);
    void removeWorkflowAction();
    void addWorkflowToProjectAction();
    void removeWorkflowFromProjectAction();
    void attach(const QList<DXWorkflowObject>& workflows, const QString& projectID);
    void paste();

    LocalLibraryChoice* m_library;
    WorkflowModel* m_workflows;
    WorkflowModel* m_projects;
    DXSlateOutlineView* m_workflowList;
    DXSlateOutlineView* m_projectOutline;
    ListWithButtons* m_workflowSide = nullptr;
    ListWithButtons* m_projectSide = nullptr;
};
