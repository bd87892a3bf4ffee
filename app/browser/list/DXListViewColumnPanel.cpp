/*
 * Lets the user edit a list of columns in one table while picking from another. The table of shown
 * columns is itself the working state: addColumns and removeColumns read its list, set a changed
 * one and mark the sheet as edited. Buttons, double-clicks, drops and drags out of the table all
 * end in one of these two. The table on offer is refilled from the general columns or from one
 * namespace, and adding a column takes nothing out of it. Nothing is written to the layout here;
 * whoever opened the sheet reads columns() and edited().
 */
#include "app/browser/list/DXListViewColumnPanel.h"

#include "app/browser/list/ColumnTable.h"
#include "controls/DXSlateLabel.h"
#include "controls/DXSlateRokButton.h"
#include "metadata-kit/DXMetaNameSpaceManager.h"
#include "platform/Texts.h"

DXListViewColumnPanel::DXListViewColumnPanel(const ColumnList& shown)
    : Sheet(LocalizedString("column.panel.title")), m_shown(new ColumnTable(LocalizedString("column.panel.shown"))),
      m_offered(new ColumnTable(LocalizedString("column.panel.offered"))), m_nameSpaces(new QComboBox)
{
    setSubtitle(LocalizedString("column.panel.hint"));
    auto* grid = new QGridLayout;
    grid->addWidget(m_shown, 0, 0, 2, 1);
    grid->addLayout(makeButtons(), 0, 1, 2, 1);
    grid->addWidget(m_nameSpaces, 0, 2);
    grid->addWidget(m_offered, 1, 2);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    body()->addLayout(grid, 1);
    addCancelButton();
    addDefaultButton();
    setResizable({720, 520});

    m_shown->setColumns(shown);
    m_shown->setAcceptDrops(true);
    connect(m_shown, &ColumnTable::dropped, this, &DXListViewColumnPanel::addColumns);
    connect(m_shown, &ColumnTable::deleteRequested, this, [this] { removeColumns(m_shown->selectedColumns()); });
    connect(m_shown, &ColumnTable::draggedAway, this, [this](ColumnList columns) {
        // The lambda takes its list by value because it trims it here. A drag that carries
        // essential columns along removes just the others.
        columns.removeIf([](const DXColumnItem& column) { return column.isEssential(); });
        removeColumns(columns);
    });

    m_offered->header()->setSectionsClickable(true);
    connect(m_offered->header(), &QHeaderView::sectionClicked, this, &DXListViewColumnPanel::sortProperties);
    fillPropertiesMenu();
    fillProperties();
    // Connected after the menu is filled, because the first item added to an empty combo box
    // already changes its index and would fill the table an extra time. That is why fillProperties
    // is called by hand above.
    connect(m_nameSpaces, &QComboBox::currentIndexChanged, this, &DXListViewColumnPanel::fillProperties);
}

QLayout* DXListViewColumnPanel::makeButtons()
{
    auto* add = new DXSlateRokButton("arrow-left", LocalizedString("column.panel.add"));
    auto* remove = new DXSlateRokButton("arrow-right", LocalizedString("column.panel.remove"));
    // The row equals the number of shown columns, so the selection goes to the end: with five
    // columns shown, it is inserted at row 5.
    const auto addSelected = [this] { addColumns(m_offered->selectedColumns(), int(columns().size())); };
    connect(add, &QAbstractButton::clicked, this, addSelected);
    connect(m_offered, &ColumnTable::doubleClicked, this, addSelected);
    connect(remove, &QAbstractButton::clicked, this, [this] { removeColumns(m_shown->selectedColumns()); });

    auto* buttons = new QVBoxLayout;
    buttons->addStretch();
    for (const auto& [button, table] : {std::pair{add, m_offered}, {remove, m_shown}}) {
        // Each button follows the selection of the table it acts on. The selection model is
        // fetched once, so giving a table another model later would leave its button tied to the
        // old one.
        const QItemSelectionModel* selection = table->selectionModel();
        connect(selection, &QItemSelectionModel::selectionChanged, button,
                [target = button, selection] { target->setEnabled(selection->hasSelection()); });
        button->setEnabled(false);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    return buttons;
}

const ColumnList& DXListViewColumnPanel::columns() const
{
    return m_shown->columns();
}

void DXListViewColumnPanel::fillPropertiesMenu()
{
    m_nameSpaces->setAccessibleName(LocalizedString("column.panel.namespace"));
    m_nameSpaces->addItem(LocalizedString("column.panel.general"));
    m_nameSpaces->insertSeparator(m_nameSpaces->count());
    for (const auto& nameSpace : DXMetaNameSpaceManager::sharedManager().nameSpaces()) {
        if (nameSpace->tag() == "custom")
            m_nameSpaces->insertSeparator(m_nameSpaces->count());
        m_nameSpaces->addItem(nameSpace->name(), nameSpace->tag());
    }
}

void DXListViewColumnPanel::fillProperties()
{
    // These stand unless the chosen entry's tag finds a namespace. The general entry was added to
    // the menu without a tag.
    ColumnList offered = DXColumnItem::generalColumnItems();
    const QString tag = m_nameSpaces->currentData().toString();
    if (const auto nameSpace = DXMetaNameSpaceManager::sharedManager().nameSpaceWithTag(tag)) {
        offered.clear();
        for (const DXMetaProperty& property : nameSpace->metaItems())
            offered << DXColumnItem::columnItemFromMetaProperty(property);
    }
    // Without an order the columns stay as their source lists them. The sort is stable and ignores
    // case, so names that differ only in case keep their places in both directions.
    if (m_order) {
        std::stable_sort(offered.begin(), offered.end(), [this](const DXColumnItem& one, const DXColumnItem& other) {
            const int comparison = one.columnName.compare(other.columnName, Qt::CaseInsensitive);
            return m_order == Qt::AscendingOrder ? comparison < 0 : comparison > 0;
        });
    }
    m_offered->setColumns(offered);
}

void DXListViewColumnPanel::sortProperties(int section)
{
    m_offered->header()->setSortIndicatorShown(section == 0);
    if (section != 0)
        return m_order.reset();
    // An empty order does not equal ascending, so the first click sorts ascending, the second
    // descending, and so on in turn.
    m_order = m_order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    m_offered->header()->setSortIndicator(section, *m_order);
    fillProperties();
}

void DXListViewColumnPanel::addColumns(const ColumnList& added, int row)
{
    if (added.isEmpty())
        return;
    const auto isAdded = [&](const DXColumnItem& column) { return indexOfColumn(added, column.columnIdentifier) >= 0; };
    // The list is split before anything is taken out, because the row counts the columns as they
    // stand now. With Name, Type, Tags and Online shown, adding Type at row 3 leaves Name and Tags
    // above and Online below, which gives Name, Tags, Type, Online.
    ColumnList above = columns().mid(0, row);
    ColumnList below = columns().mid(row);
    above.removeIf(isAdded);
    below.removeIf(isAdded);
    m_shown->setColumns(above + added + below);
    // The start is the size of the upper part after the removal, not the given row: 2 in the
    // example above.
    m_shown->selectColumns(int(above.size()), int(added.size()));
    m_edited = true;
}

void DXListViewColumnPanel::removeColumns(const ColumnList& removed)
{
    ColumnList kept = columns();
    // removeIf gives the number of columns it took out. With none, the table keeps its state and
    // the sheet does not count as edited.
    if (!kept.removeIf(
            [&](const DXColumnItem& column) { return indexOfColumn(removed, column.columnIdentifier) >= 0; }))
        return;
    m_shown->setColumns(kept);
    m_edited = true;
}
