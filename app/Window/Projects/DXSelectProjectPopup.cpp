/*
 * Lets the user pick a node from the open library's project tree in a popover. The constructor
 * fills the tree and a table from rows to projects, and selects the given node if it is there.
 * Select stores the chosen project, Cancel leaves the stored one alone, and both emit `finished`,
 * which closes the popover; the closing then hands the stored project to the caller. A popover
 * closed in another way takes the same last step.
 */
#include "app/Window/Projects/DXSelectProjectPopup.h"

#include "app/Utils/DXAppData.h"
#include "app/Utils/LibraryExtensions.h"
#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/core/DXProject.h"
#include "controls/DXSlateOutlineView.h"
#include "controls/DXSlatePopover.h"
#include "controls/Look.h"
#include "platform/Log.h"
#include "platform/Texts.h"

using namespace client;

void DXSelectProjectPopup::popOverWithRelativeView(QWidget* view, const ProjectPtr& selectProject, Chosen completion)
{
    const LibraryPtr library = DXAppData::sharedData().currentLibrary();
    if (!library)
        return logLine("Current library is nil.");

    auto* picker = new DXSelectProjectPopup(library->projects(), selectProject);
    DXSlatePopover* popover = DXSlatePopover::showOnce(picker, view);
    connect(picker, &DXSelectProjectPopup::finished, popover, &DXSlatePopover::closePopover);
    connect(popover, &DXSlatePopover::popOverClosed, picker, [picker, view, completion = std::move(completion)] {
        // The choice is copied out of the picker now, since the completion runs later and the
        // picker may be gone by then; `view` is the context, which ties the call to its life.
        if (completion)
            dispatch::onMain(view, [completion, chosen = picker->m_selectedProject] { completion(chosen); });
    });
}

DXSelectProjectPopup::DXSelectProjectPopup(const QList<ProjectPtr>& projects, const ProjectPtr& preselected)
    : m_tree(new DXSlateOutlineView), m_selectButton(new QPushButton(LocalizedString("project.picker.select")))
{
    auto* model = new QStandardItemModel(this);
    addRows(*model->invisibleRootItem(), projects);
    m_tree->setModel(model);
    m_tree->setAccessibleName(LocalizedString("project.picker.title"));
    m_tree->setPlaceholderText(LocalizedString("project.picker.empty"));
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A double click means Select here, so it must not fold the row as well.
    m_tree->setExpandsOnDoubleClick(false);
    m_tree->setFixedSize(280, 260);
    m_tree->expandAll();
    setFocusProxy(m_tree);

    auto* cancel = new QPushButton(LocalizedString("button.cancel"));
    cancel->setAutoDefault(false);
    m_selectButton->setDefault(true);
    m_selectButton->setEnabled(false);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(look::kMargin, look::kMargin, look::kMargin, look::kMargin);
    grid->addWidget(m_tree, 0, 0, 1, 3);
    grid->addWidget(cancel, 1, 1);
    grid->addWidget(m_selectButton, 1, 2);
    grid->setColumnStretch(0, 1);

    connect(cancel, &QPushButton::clicked, this, &DXSelectProjectPopup::finished);
    connect(m_selectButton, &QPushButton::clicked, this, &DXSelectProjectPopup::okAction);
    // Going through the button means a double click does nothing while Select is disabled.
    connect(m_tree, &QAbstractItemView::doubleClicked, m_selectButton, &QPushButton::click);
    connect(m_tree->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { m_selectButton->setEnabled(m_tree->selectionModel()->hasSelection()); });

    // This looks a row up by its project, so a preselection that is null or not in this tree finds
    // no row, and `m_selectedProject` stays null.
    if (const QStandardItem* row = m_nodes.key(preselected)) {
        m_selectedProject = preselected;
        // Must follow the connection to `selectionChanged`, which enables Select for this row too.
        m_tree->setCurrentIndex(row->index());
    }
}

void DXSelectProjectPopup::addRows(QStandardItem& parent, const QList<ProjectPtr>& nodes)
{
    for (const ProjectPtr& node : nodes) {
        auto* row = new QStandardItem(look::icon(projectIconName(*node)), node->name());
        // Converted so that a name with markup characters such as `<b>` shows as typed, since
        // tooltips may render rich text.
        row->setToolTip(Qt::convertFromPlainText(node->name()));
        parent.appendRow(row);
        m_nodes.insert(row, node);
        // Goes down through the child groups, so the table ends up with a row for each node at any
        // depth.
        addRows(*row, node->childGroups());
    }
}

void DXSelectProjectPopup::okAction()
{
    const auto* model = static_cast<QStandardItemModel*>(m_tree->model());
    // Without a selected row the index is invalid, the item null, and the lookup gives a null
    // project.
    m_selectedProject = m_nodes.value(model->itemFromIndex(m_tree->selectionModel()->selectedRows().value(0)));
    emit finished();
}
