/*
 * Lets the user edit one workflow in a sheet and, on OK, writes it into the stored criteria.
 * workflowObject() reads the editors afresh, so accept() checks and saves what the sheet shows at
 * that moment. accept() tests the name, then the actions, then Copy actions without a folder, and
 * only then hands store() to DXWorkflowManager::update(). The sheet is busy until the result comes
 * back; success closes it, and a failure leaves it open for another try.
 */
#include "app/workflows/editor/DXWorkflowWindowController.h"

#include "app/Utils/DXAlertBox.h"
#include "app/browser/predicates/DXPredicateEditor.h"
#include "app/workflows/DXWorkflowManager.h"
#include "app/workflows/editor/DXWorkflowPredicateEditor.h"
#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/core/DXProject.h"
#include "controls/DXSlateColorView.h"
#include "controls/DXSlateLabel.h"
#include "platform/Texts.h"

namespace {

/// A titled card that is as high as its editor's rows, and scrolls once they would push the sheet off the screen.
class RowsCard : public DXSlateColorView {
public:
    RowsCard(const QString& title, QWidget* editor)
        : DXSlateColorView(look::colors().panel, Qt::TopEdge), m_area(new QScrollArea)
    {
        setRounded(true);
        m_area->setWidget(editor);
        m_area->setWidgetResizable(true);
        m_area->setFrameShape(QFrame::NoFrame);
        m_area->setFocusPolicy(Qt::NoFocus);
        m_area->viewport()->setAutoFillBackground(false);
        editor->setAutoFillBackground(false);
        // The card gets no other notice when the editor gains or loses rows, so it listens to the
        // editor's own events.
        editor->installEventFilter(this);

        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(look::kMargin, look::kMargin, look::kMargin, look::kMargin);
        column->addWidget(new DXSlateLabel(title, look::Font::Strong));
        column->addWidget(m_area);
        fitRows();
    }

protected:
    // Returning false lets the editor still handle the event itself; the filter only watches.
    bool eventFilter(QObject*, QEvent* event) override
    {
        // A LayoutRequest follows a change of rows. A Resize counts too, because the height of an
        // editor with wrapping rows depends on its width.
        if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize)
            fitRows();
        return false;
    }

private:
    void fitRows()
    {
        constexpr int kMostRowsShown = 7;
        const QWidget* editor = m_area->widget();
        const int height =
            editor->hasHeightForWidth() ? editor->heightForWidth(editor->width()) : editor->sizeHint().height();
        // Seven rows of a control and its spacing are the limit. An editor with three plain rows
        // gets its own height, while one with ten is cut at seven and scrolls.
        m_area->setFixedHeight(std::min(height, kMostRowsShown * (look::kControlHeight + look::kSpacing)));
    }

    QScrollArea* m_area;
};

// An ID that the criteria already hold is replaced, any other is added, so storing the same
// workflow twice leaves one. A failed step returns at once, and nothing is attached to the project
// then.
Result<> store(DXWorkflowCriteria& criteria, const DXWorkflowObject& workflow, const client::ProjectPtr& project)
{
    if (criteria.workflowForID(workflow.ID))
        RETURN_IF_FAILED(criteria.replaceWithWorkflowObject(workflow));
    else
        RETURN_IF_FAILED(criteria.addWorkflowObject(workflow));
    // The attachment names the workflow by ID, so it comes after the workflow is in the criteria.
    // Having no project counts as success.
    return project ? criteria.addWorkflow(workflow.ID, project->id()) : Result<>();
}

} // namespace

// The workflow with an empty name is made only to take its ID; the rest of it is dropped.
DXWorkflowWindowController::DXWorkflowWindowController(client::ProjectPtr project)
    : Sheet(LocalizedString("workflow.editor.new")), m_project(std::move(project)),
      m_workflowID(DXWorkflowObject::workflowWithName({}).ID), m_name(new QLineEdit),
      m_conditions(new DXPredicateEditor(DXSearchSchema::workflowSearchSchema())),
      m_actions(new DXWorkflowPredicateEditor)
{
    if (m_project)
        setSubtitle(LocalizedString("workflow.editor.project", m_project->name()));
    m_name->setPlaceholderText(LocalizedString("WorkflowPlaceholderString"));
    m_name->setAccessibleName(LocalizedString("WorkflowName"));

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new DXSlateLabel(m_name->accessibleName()));
    nameRow->addWidget(m_name, 1);
    body()->addLayout(nameRow);
    body()->addWidget(new RowsCard(LocalizedString("SearchLabel"), m_conditions));
    body()->addWidget(new RowsCard(LocalizedString("WorkflowLabel"), m_actions));
    addCancelButton(LocalizedString("CancelButton"));
    addDefaultButton(LocalizedString("OKButton"));
    setContentWidth(700);
    m_name->setFocus();
}

// Delegates without a project, so m_project is null and saving leaves the attachments alone. The
// workflow's own ID then takes the place of the new one, which is what makes store() replace the
// workflow rather than add another.
DXWorkflowWindowController::DXWorkflowWindowController(const DXWorkflowObject& workflow) : DXWorkflowWindowController()
{
    setTitle(LocalizedString("workflow.editor.edit"));
    m_workflowID = workflow.ID;
    m_name->setText(workflow.name);
    m_conditions->loadCriteria(workflow.conditions);
    m_actions->setActions(workflow.actions);
}

std::optional<DXWorkflowObject> DXWorkflowWindowController::workflowObject() const
{
    const auto actions = m_actions->workflowActions();
    if (!actions)
        return std::nullopt;
    return DXWorkflowObject{m_workflowID, m_name->text(), m_conditions->criteriaDictionary(), *actions};
}

void DXWorkflowWindowController::accept()
{
    if (m_name->text().isEmpty())
        return DXAlertBox::showOKAlertBoxWithMessage(LocalizedString("Message.InputWorkflowName"));
    const auto workflow = workflowObject();
    if (!workflow)
        return DXAlertBox::showOKAlertBoxWithMessage(LocalizedString("workflow.error.unknownaction", m_name->text()));
    // Every job of such an action would fail, so the user hears of it before and not after.
    const bool copiesNowhere = std::ranges::any_of(workflow->actions, [](const DXWorkflowAction& action) {
        return action.actionType == DXWorkflowAction::Type::Copy && action.selectedCopyOutputPath.isEmpty();
    });
    // The exchange reads the consent and clears it in one go. The first OK finds false and asks;
    // "save anyway" sets it and calls accept() again, which now passes. As the consent is used up,
    // an OK after a failed save asks again.
    if (copiesNowhere && !std::exchange(m_mayCopyNowhere, false)) {
        return DXAlertBox::confirm(
            LocalizedString("workflow.message.copy.no.folder"), this,
            [this] {
                m_mayCopyNowhere = true;
                accept();
            },
            AlertButton::Cancel, LocalizedString("workflow.button.save.anyway"));
    }

    const client::LibraryPtr library = m_project ? m_project->library() : nullptr;
    setBusy(true);
    // The storing function holds its own copies of the workflow and the project, so it needs none
    // of the sheet's fields.
    DXWorkflowManager::update(
        library ? library->packageFolder() : QString(),
        [workflow, project = m_project](DXWorkflowCriteria& criteria) { return store(criteria, *workflow, project); },
        this,
        [this](const Result<DXWorkflowCriteria>& saved) {
            // Comes before either outcome, because reject() does nothing while the sheet is busy
            // and a failed save must leave it possible to cancel.
            setBusy(false);
            if (!saved)
                return DXAlertBox::showError(LocalizedString("workflow.message.cant.save"), saved.error());
            // The base class has to be named here: a plain accept() would run the checks and save
            // once more.
            Sheet::accept();
        });
}

void DXWorkflowWindowController::reject()
{
    if (!isBusy()) // A save can't be called back.
        Sheet::reject();
}
