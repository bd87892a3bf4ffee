/*
 * Shows workflows and the projects of a library side by side and turns what the user does into
 * changes to the stored workflows. Removing, dropping and pasting build a Change with forEach()
 * and hand it to apply(), which passes it to DXWorkflowManager::update() and fills both lists from
 * the criteria that come back. An accepted editor sheet ends in apply() as well, with an empty
 * change that only reads again. The selection decides which buttons are enabled, and the handlers
 * behind them rely on that.
 */
#include "app/workflows/editor/DXWorkflowPanel.h"

#include "app/Utils/Commands.h"
#include "app/Utils/DXAlertBox.h"
#include "app/workflows/ListWithButtons.h"
#include "app/workflows/LocalLibraryChoice.h"
#include "app/workflows/editor/DXWorkflowWindowController.h"
#include "app/workflows/editor/WorkflowModel.h"
#include "app/workflows/editor/WorkflowView.h"
#include "catalog-client/core/DXLibrary.h"
#include "controls/DXSlateLabel.h"
#include "controls/TwoLineDelegate.h"
#include "platform/Texts.h"

namespace {

QModelIndexList selectedRows(const QAbstractItemView* list)
{
    return list->selectionModel()->selectedRows();
}

// Rows without a workflow, such as those of projects, are left out, so the result can be shorter
// than the selection; checkButtons() compares the two counts.
QList<DXWorkflowObject> selectedWorkflows(const QAbstractItemView* list)
{
    QList<DXWorkflowObject> workflows;
    for (const QModelIndex& row : selectedRows(list)) {
        if (const auto workflow = static_cast<const WorkflowModel*>(list->model())->workflowAt(row))
            workflows << *workflow;
    }
    return workflows;
}

/// Tells a row from all others, also after the list was filled anew.
QString keyOf(const QModelIndex& row)
{
    return row.data(WorkflowModel::ProjectIDRole).toString() + row.data(WorkflowModel::WorkflowIDRole).toString();
}

// Goes down the tree and adds each row whose key is wanted to the selection; a key whose row is
// gone is passed over.
void selectRows(QTreeView& list, const QSet<QString>& keys, const QModelIndex& parent = {})
{
    for (int number = 0; number < list.model()->rowCount(parent); ++number) {
        const QModelIndex row = list.model()->index(number, 0, parent);
        if (keys.contains(keyOf(row)))
            list.selectionModel()->setCurrentIndex(row, QItemSelectionModel::Select);
        selectRows(list, keys, row);
    }
}

void refillKeepingSelection(QTreeView& list, const std::function<void()>& refill)
{
    // Keys are kept instead of indexes, because refilling replaces the rows and makes the old
    // indexes invalid.
    QSet<QString> keys;
    for (const QModelIndex& row : selectedRows(&list))
        keys << keyOf(row);
    list.selectionModel()->clear();
    refill();
    // Refilled rows start out collapsed, so the tree is opened again before rows within it are
    // selected.
    list.expandAll();
    selectRows(list, keys);
}

QLabel* makeHeading(const QWidget* list)
{
    auto* heading = new DXSlateLabel(list->accessibleName(), look::Font::Section, DXSlateLabel::Tone::Secondary);
    // Shortened, a heading would no longer say which list is which.
    heading->setMinimumWidth(heading->sizeHint().width());
    return heading;
}

/// Applies a change to each of the workflows, until one fails.
DXWorkflowManager::Change forEach(const QList<DXWorkflowObject>& workflows,
                                  std::function<Result<>(DXWorkflowCriteria&, const DXWorkflowObject&)> change)
{
    // The closure holds its own copy of the workflows, so it can run after a confirmation,
    // whatever is selected by then. With three workflows and a failure at the second, that error
    // is returned and the third is not tried.
    return [workflows, change = std::move(change)](DXWorkflowCriteria& criteria) -> Result<> {
        for (const DXWorkflowObject& workflow : workflows)
            RETURN_IF_FAILED(change(criteria, workflow));
        return {};
    };
}

} // namespace

DXWorkflowPanel::DXWorkflowPanel(const client::LibraryPtr& library)
    : Sheet(LocalizedString("workflow.panel.title")), m_library(new LocalLibraryChoice(library)),
      m_workflows(new WorkflowModel(this)), m_projects(new WorkflowModel(this)),
      m_workflowList(
          new WorkflowView(m_workflows, LocalizedString("workflow.list"), LocalizedString("workflow.list.none"))),
      m_projectOutline(
          new WorkflowView(m_projects, LocalizedString("workflow.projects"), LocalizedString("workflow.projects.none")))
{
    setSubtitle(LocalizedString("workflow.panel.hint"));
    setUpWorkflowList();
    setUpProjectOutline();
    addClipboardActions();

    m_library->setMinimumWidth(200);
    auto* projectHeading = new QHBoxLayout;
    projectHeading->addWidget(makeHeading(m_projectOutline), 1);
    projectHeading->addWidget(m_library);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(look::kSheetMargin);
    grid->addWidget(makeHeading(m_workflowList), 0, 0);
    grid->addWidget(m_workflowSide, 1, 0);
    grid->addLayout(projectHeading, 0, 1);
    grid->addWidget(m_projectSide, 1, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    body()->addLayout(grid);
    addDefaultButton(LocalizedString("button.done"));
    setResizable({800, 540});
    m_projectOutline->setFocus();

    for (const QTreeView* list : {m_workflowList, m_projectOutline})
        connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this, &DXWorkflowPanel::checkButtons);
    connect(m_library, &LocalLibraryChoice::libraryChanged, this, [this] {
        m_projects->showWorkflows({}); // Nothing may be dropped on the projects of the library before.
        apply({});
    });
    checkButtons();
    apply({});
}

void DXWorkflowPanel::setUpWorkflowList()
{
    m_workflowList->setRootIsDecorated(false);
    m_workflowList->setItemDelegate(new TwoLineDelegate(m_workflowList));
    // Rows can only be dragged out of this list, while the project outline also takes drops.
    m_workflowList->setDragDropMode(QAbstractItemView::DragOnly);
    m_workflowSide = new ListWithButtons(
        m_workflowList,
        {LocalizedString("workflow.list.add"), [this] { edit(new DXWorkflowWindowController, Selection::Last); }},
        {LocalizedString("workflow.list.remove"), [this] { removeWorkflowAction(); }},
        {LocalizedString("workflow.list.edit"), [this] { modifySelectedWorkflow(m_workflowList); }});
}

void DXWorkflowPanel::setUpProjectOutline()
{
    m_projectOutline->setDragDropMode(QAbstractItemView::DragDrop);
    m_projects->invisibleRootItem()->setDropEnabled(false); // So the whole of a project's row is a target.
    m_projectSide = new ListWithButtons(
        m_projectOutline, {LocalizedString("workflow.projects.add"), [this] { addWorkflowToProjectAction(); }},
        {LocalizedString("workflow.projects.remove"), [this] { removeWorkflowFromProjectAction(); }},
        {LocalizedString("workflow.projects.edit"), [this] { modifySelectedWorkflow(m_projectOutline); }});
    connect(m_projects, &WorkflowModel::workflowsDropped, this, &DXWorkflowPanel::attach);
}

void DXWorkflowPanel::addClipboardActions()
{
    auto* menu = new QMenu(m_workflowList);
    const auto addAction = [this, menu](CommandId command, const std::function<void()>& work) {
        QAction* action = menu->addAction(commands::title(command), commands::shortcut(command), this, work);
        action->setEnabled(false);
        // Adding the action to the panel as well lets its shortcut work while the menu is closed.
        // The class name is needed, since addAction alone means the lambda here.
        QWidget::addAction(action);
        const QItemSelectionModel* selection = m_workflowList->selectionModel();
        connect(selection, &QItemSelectionModel::selectionChanged, action,
                [action, selection] { action->setEnabled(selection->hasSelection()); });
    };
    addAction(CommandId::Copy, [this] {
        QApplication::clipboard()->setMimeData(m_workflows->pack(selectedRows(m_workflowList), kWorkflowClipboardType));
    });
    addAction(CommandId::Paste, [this] { paste(); });
    connect(m_workflowList, &DXSlateOutlineView::menuRequested, menu, [menu](const QPoint& at) { menu->popup(at); });
}

QString DXWorkflowPanel::packageFolder() const
{
    const client::LibraryPtr library = m_library->library();
    return library ? library->packageFolder() : QString();
}

void DXWorkflowPanel::apply(DXWorkflowManager::Change change, Selection selection)
{
    // Has to be worked out before change is moved away below; it picks the message and decides
    // whether a failure is followed by a reload.
    const bool isChange = change != nullptr;
    const QString package = packageFolder();
    // A failure is reported even when the sheet has been closed meanwhile.
    const auto finish = [=, panel = QPointer(this)](const Result<DXWorkflowCriteria>& criteria) {
        if (!criteria)
            DXAlertBox::showError(
                LocalizedString(isChange ? "workflow.message.cant.save" : "workflow.message.cant.load"),
                criteria.error());
        // An answer for a library that is no longer chosen is dropped: when A is loading and the
        // user turns to B, A's workflows must not fill B's lists.
        if (!panel || package != panel->packageFolder())
            return;
        // A failed change is followed by a plain load, which shows the stored state again. A
        // failed load is not repeated, or a lasting error would bring up message after message.
        if (criteria)
            panel->showWorkflows(*criteria, selection);
        else if (isChange)
            panel->apply({});
    };
    DXWorkflowManager::update(package, std::move(change), nullptr, finish);
}

void DXWorkflowPanel::showWorkflows(const DXWorkflowCriteria& criteria, Selection selection)
{
    const client::LibraryPtr library = m_library->library();
    refillKeepingSelection(*m_workflowList, [&] { m_workflows->showWorkflows(criteria.allWorkflows()); });
    refillKeepingSelection(*m_projectOutline, [&] {
        m_projects->showProjects(library ? library->projects() : QList<client::ProjectPtr>(), criteria);
    });
    // ClearAndSelect replaces the selection just restored with the last row, where the calls that
    // add workflows expect the new one.
    if (selection == Selection::Last)
        m_workflowList->selectionModel()->setCurrentIndex(m_workflows->index(m_workflows->rowCount() - 1, 0),
                                                          QItemSelectionModel::ClearAndSelect);
    checkButtons();
}

void DXWorkflowPanel::checkButtons()
{
    const qsizetype definitions = selectedRows(m_workflowList).size();
    m_workflowSide->enableButtons(true, definitions > 0, definitions == 1);

    const qsizetype rows = selectedRows(m_projectOutline).size();
    const qsizetype attached = selectedWorkflows(m_projectOutline).size();
    // Adding needs one project row alone, removing needs workflows only, and editing needs exactly
    // one workflow. A project selected along with two of its workflows gives 3 rows and 2
    // attached, so all three are off.
    m_projectSide->enableButtons(rows == 1 && attached == 0, rows > 0 && attached == rows, rows == 1 && attached == 1);
}

void DXWorkflowPanel::edit(DXWorkflowWindowController* editor, Selection selection)
{
    editor->begin(this, [this, selection](int code) {
        if (code == Accepted)
            apply({}, selection);
    });
}

void DXWorkflowPanel::modifySelectedWorkflow(const DXSlateOutlineView* list)
{
    // first() needs a list that is not empty; checkButtons() offers editing only for exactly one
    // selected workflow.
    edit(new DXWorkflowWindowController(selectedWorkflows(list).first()), Selection::Keep);
}

void DXWorkflowPanel::removeWorkflowAction()
{
    // The workflows are gathered before the question is asked, so the answer applies to those
    // selected at that moment.
    const auto change = forEach(selectedWorkflows(m_workflowList), [](auto& criteria, const auto& workflow) {
        return criteria.removeWorkflow(workflow.ID);
    });
    DXAlertBox::confirm(LocalizedString("workflow.message.removeitems"), this, [this, change] { apply(change); });
}

void DXWorkflowPanel::addWorkflowToProjectAction()
{
    const QString projectID = selectedRows(m_projectOutline).first().data(WorkflowModel::ProjectIDRole).toString();
    // The project may no longer be found in the library, and then no editor opens.
    if (const client::ProjectPtr project = m_library->library()->projectWithID(projectID))
        edit(new DXWorkflowWindowController(project), Selection::Last);
}

void DXWorkflowPanel::removeWorkflowFromProjectAction()
{
    const auto change = forEach(selectedWorkflows(m_projectOutline), [](auto& criteria, const auto& workflow) {
        // The tag goes along with the ID, as in attach(), since the ID alone does not say which
        // project's entry is meant.
        return criteria.removeWorkflow(workflow.ID, workflow.tag);
    });
    DXAlertBox::confirm(LocalizedString("workflow.message.removeitems.project"), this,
                        [this, change] { apply(change); });
}

void DXWorkflowPanel::attach(const QList<DXWorkflowObject>& workflows, const QString& projectID)
{
    apply(forEach(workflows, [projectID](DXWorkflowCriteria& criteria, const DXWorkflowObject& workflow) -> Result<> {
        // A workflow already in the project counts as done, which lets the rest go on. Otherwise
        // the new entry is added before the old one is removed, so a failed add returns before the
        // removal. Dropping X and Y on a project that holds X leaves X as it was and carries over
        // Y alone.
        if (criteria.existWorkflow(workflow.ID, projectID))
            return {};
        RETURN_IF_FAILED(criteria.addWorkflowObject(workflow, projectID));
        return criteria.removeWorkflow(workflow.ID, workflow.tag);
    }));
}

void DXWorkflowPanel::paste()
{
    QList<DXWorkflowObject> copies;
    for (const QVariant& copied :
         WorkflowModel::unpack(QApplication::clipboard()->mimeData(), kWorkflowClipboardType)) {
        // An entry that gives no workflow is skipped, so three entries with one unreadable add
        // two.
        if (const auto copy = DXWorkflowObject::copyWorkflowWithDictionary(copied.toMap()))
            copies << *copy;
    }
    if (!copies.isEmpty())
        apply(forEach(copies, [](auto& criteria, const auto& copy) { return criteria.addWorkflowObject(copy); }),
              Selection::Last);
}
