/*
 * Fills a tree with workflows, flat or below their projects, and carries them through drags and
 * the clipboard as property lists. A row holds just the ID, the project and the texts to show; the
 * whole workflow lies in m_workflows, and workflowAt() puts the two together. pack() and unpack()
 * are the two ends of a transfer. A drop changes no rows here: it is passed on through
 * workflowsDropped.
 */
#include "app/workflows/editor/WorkflowModel.h"

#include "app/Utils/LibraryExtensions.h"
#include "app/Utils/PasteboardTypes.h"
#include "app/workflows/editor/ActionViews.h"
#include "catalog-client/core/DXProject.h"
#include "controls/Look.h"
#include "controls/TwoLineDelegate.h"
#include "platform/PropertyList.h"

namespace {

// pack() adds this key beside the workflow's own ones, and dropMimeData() reads it back.
const QString kTagKey = QStringLiteral("tag");

QString summaryOf(const DXWorkflowObject& workflow)
{
    QStringList titles;
    for (const DXWorkflowAction& action : workflow.actions)
        titles << titleOfActionType(action.actionType);
    return titles.join("  ›  ");
}

} // namespace

void WorkflowModel::showWorkflows(const QList<DXWorkflowObject>& workflows)
{
    // Rows and m_workflows are emptied together, so that no ID of an earlier list can still be
    // found.
    setRowCount(0);
    m_workflows.clear();
    for (const DXWorkflowObject& workflow : workflows)
        appendRow(makeRow(workflow));
}

void WorkflowModel::showProjects(const QList<client::ProjectPtr>& projects, const DXWorkflowCriteria& criteria)
{
    showWorkflows({});
    for (const client::ProjectPtr& project : projects) {
        auto* row = new QStandardItem(look::icon(projectIconName(*project), look::colors().text), project->name());
        row->setToolTip(project->name());
        row->setData(project->id(), ProjectIDRole);
        // Projects take drops but can't be dragged; makeRow() sets up workflows the other way
        // round.
        row->setDragEnabled(false);
        for (const DXWorkflowObject& workflow : criteria.workflowsForProject(project->id()))
            row->appendRow(makeRow(workflow));
        appendRow(row);
    }
}

QStandardItem* WorkflowModel::makeRow(const DXWorkflowObject& workflow)
{
    m_workflows.insert(workflow.ID, workflow);
    auto* row = new QStandardItem(look::icon("diagram-3", look::colors().accent), workflow.name);
    row->setToolTip(workflow.name);
    row->setData(workflow.ID, WorkflowIDRole);
    // The project is kept in the row because m_workflows has one entry for an ID. A workflow
    // listed under two projects has two rows, and each must report its own project.
    row->setData(workflow.tag, ProjectIDRole);
    row->setData(summaryOf(workflow), TwoLineDelegate::DetailRole);
    row->setDropEnabled(false);
    return row;
}

std::optional<DXWorkflowObject> WorkflowModel::workflowAt(const QModelIndex& index) const
{
    // A project's row has no workflow ID, and neither has an invalid index, so the lookup finds
    // nothing for them.
    const auto found = m_workflows.constFind(index.data(WorkflowIDRole).toString());
    if (found == m_workflows.cend())
        return std::nullopt;
    DXWorkflowObject workflow = *found;
    workflow.tag = index.data(ProjectIDRole).toString();
    return workflow;
}

QMimeData* WorkflowModel::pack(const QModelIndexList& rows, const QString& type) const
{
    QModelIndexList inOrder = rows;
    // A selection may come in the order of the clicks. Sorting by the parent's row and then the
    // own row restores what the user sees: (1,0), (0,2), (0,1) become (0,1), (0,2), (1,0).
    std::ranges::stable_sort(inOrder, {},
                             [](const QModelIndex& row) { return std::pair(row.parent().row(), row.row()); });

    QVariantList dictionaries;
    for (const QModelIndex& row : std::as_const(inOrder)) {
        const auto workflow = workflowAt(row);
        if (!workflow)
            return nullptr;
        // A workflow that yields no dictionary is left out, and the others are still packed.
        if (auto dictionary = workflow->dictionary()) {
            if (!workflow->tag.isEmpty())
                dictionary->insert(kTagKey, workflow->tag);
            dictionaries << *dictionary;
        }
    }
    auto* data = new QMimeData;
    data->setData(type, plist::serialize(dictionaries));
    return data;
}

QVariantList WorkflowModel::unpack(const QMimeData* data, const QString& type)
{
    // Null data and data that can't be parsed both give an empty list.
    return data ? plist::parse(data->data(type)).valueOr({}).toList() : QVariantList();
}

QStringList WorkflowModel::mimeTypes() const
{
    return {pasteboard::kWorkflow};
}

QMimeData* WorkflowModel::mimeData(const QModelIndexList& indexes) const
{
    return pack(indexes, pasteboard::kWorkflow);
}

bool WorkflowModel::canDropMimeData(const QMimeData* data, Qt::DropAction, int, int, const QModelIndex& parent) const
{
    // An invalid parent is the space outside the rows, and a parent with a workflow is no project.
    // In a flat list this refuses every drop.
    return data->hasFormat(pasteboard::kWorkflow) && parent.isValid() && !workflowAt(parent);
}

bool WorkflowModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                 const QModelIndex& parent)
{
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    QList<DXWorkflowObject> workflows;
    // Entries that can't be read as a workflow are skipped, so the signal may carry fewer than
    // were dragged, or none.
    for (const QVariant& dictionary : unpack(data, pasteboard::kWorkflow)) {
        if (auto workflow = DXWorkflowObject::workflowWithDictionary(dictionary.toMap())) {
            workflow->tag = dictionary.toMap().value(kTagKey).toString();
            workflows << *workflow;
        }
    }
    emit workflowsDropped(workflows, parent.data(ProjectIDRole).toString());
    return true;
}
