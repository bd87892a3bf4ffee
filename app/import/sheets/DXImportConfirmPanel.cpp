/*
 * Shows one analysis in two lists, a grid and an outline, beside a pane that describes and edits
 * the selected files. A selection in the visible list flows through one handler to the editors,
 * the details, the count and the file commands. Removal goes through the outline's model, after
 * which the grid is loaded again from the analysis.
 */
#include "app/import/sheets/DXImportConfirmPanel.h"

#include "app/Utils/DXAlertBox.h"
#include "app/import/views/FileCommands.h"
#include "app/import/views/FileGrid.h"
#include "app/import/views/FileInfoView.h"
#include "app/import/views/FileListPane.h"
#include "app/import/views/FileOutlineModel.h"
#include "app/import/views/FilterView.h"
#include "app/import/views/ItemEditors.h"
#include "controls/DXSlateLabel.h"
#include "controls/DXSlateOutlineView.h"
#include "controls/SegmentedControl.h"
#include "platform/Texts.h"

namespace {

constexpr QSize kSheetSize(1040, 660);
constexpr int kInfoWidth = 310;

} // namespace

// Members are initialised in the order the header declares them, which matters here: the grid's
// model and zoom control need the grid, and the outline's model needs the analysis and the
// outline.
DXImportConfirmPanel::DXImportConfirmPanel(AnalysisPtr analysis, bool isLocalLibrary)
    : Sheet(LocalizedString(isLocalLibrary ? "import.button.checkmedia.import" : "import.button.checkmedia.upload")),
      m_analysis(std::move(analysis)), m_lists(new QStackedWidget), m_grid(new FileGrid),
      m_gridModel(new FileGridModel(m_grid)), m_outline(new DXSlateOutlineView),
      m_outlineModel(new FileOutlineModel(m_analysis, m_outline)), m_kindPopup(new QComboBox),
      m_zoom(m_grid->makeZoomControl()),
      m_countLabel(new DXSlateLabel({}, look::Font::Small, DXSlateLabel::Tone::Secondary)),
      m_info(new FileInfoView(QBoxLayout::TopToBottom)), m_editors(new ItemEditors)
{
    const auto askToRemove = [this] {
        DXAlertBox::confirm(LocalizedString("import.message.removeitems"), this, [this] { removeSelection(); });
    };
    // Must exist before makeListPane(), which attaches both lists to it and places its buttons.
    m_commands = new FileCommands(
        this, {{LocalizedString("import.confirm.remove"),
                [](const QString& name) { return LocalizedString("import.menu.removeitem", name); }, askToRemove}});

    auto* panes = new QHBoxLayout;
    panes->setSpacing(look::kSheetMargin);
    panes->addWidget(makeListPane(), 1);
    panes->addWidget(makeInfoPane());
    body()->addLayout(makeTopRow());
    body()->addLayout(panes, 1);
    // Not the default button: Return in a field only ends its editing.
    connect(addButton(LocalizedString("button.ok")), &QPushButton::clicked, this, &DXImportConfirmPanel::accept);
    setResizable(kSheetSize);

    loadGrid();
    showMode(Thumbnails);
}

QLayout* DXImportConfirmPanel::makeTopRow()
{
    auto* modes = new SegmentedControl;
    modes->addIcon(Thumbnails, "grid", LocalizedString("import.confirm.thumbview"));
    modes->addIcon(Outline, "list-nested", LocalizedString("import.confirm.outlineview"));
    modes->setCurrent(Thumbnails);
    connect(modes, &SegmentedControl::chosen, this, &DXImportConfirmPanel::showMode);

    m_kindPopup->setAccessibleName(LocalizedString("import.info.kind"));
    m_kindPopup->addItem(LocalizedString("import.all"));
    for (const MediaType kind : kMediaTypes)
        m_kindPopup->addItem(kindTitle(kind));
    // Connected only once the popup is filled: adding the first entry moves its index from -1 to
    // 0, which would already load the grid.
    connect(m_kindPopup, &QComboBox::currentIndexChanged, this, &DXImportConfirmPanel::loadGrid);

    auto* row = new QHBoxLayout;
    row->addWidget(modes);
    row->addWidget(m_kindPopup);
    row->addStretch();
    return row;
}

QWidget* DXImportConfirmPanel::makeListPane()
{
    // The model is set before the loop below connects to the selection model, because a view gets
    // a new selection model along with a new model.
    m_outline->setModel(m_outlineModel);
    m_outline->setAlternatingRowColors(true);
    m_outline->setUniformRowHeights(true);
    m_outline->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The grid goes into the stack first, so that the stack's indexes equal the values of Mode.
    for (QAbstractItemView* list : std::initializer_list<QAbstractItemView*>{m_grid, m_outline}) {
        m_lists->addWidget(list);
        m_commands->attach(list);
        connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                &DXImportConfirmPanel::selectionChanged);
    }

    auto* pane = new FileListPane(m_lists);
    m_commands->addButtons(pane->bar());
    pane->bar().addWidget(m_countLabel, 1);
    pane->bar().addWidget(m_zoom);
    return pane;
}

QWidget* DXImportConfirmPanel::makeInfoPane()
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins({});
    column->addWidget(m_info);
    column->addWidget(m_editors);
    column->addStretch();

    auto* scroller = new QScrollArea;
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setWidgetResizable(true);
    scroller->setWidget(content);
    scroller->setFixedWidth(kInfoWidth);
    return scroller;
}

void DXImportConfirmPanel::accept()
{
    // The editors commit while the sheet is still open, so the analysis has their edits by the
    // time the caller hears that it ended.
    m_editors->commit();
    Sheet::accept();
}

void DXImportConfirmPanel::showMode(int mode)
{
    m_commands->closeQuickLook();
    m_lists->setCurrentIndex(mode);
    m_kindPopup->setVisible(mode == Thumbnails);
    m_zoom->setVisible(mode == Thumbnails);
    // Gives the outline a current row when nothing is selected in it, so that the pane beside it
    // has something to show.
    if (mode == Outline && !m_outline->selectionModel()->hasSelection())
        m_outline->setCurrentIndex(m_outlineModel->index(0, 0));
    m_lists->currentWidget()->setFocus();
    // Each list keeps its own selection and switching between them signals no change, so the pane
    // has to be brought up to date here.
    selectionChanged();
}

void DXImportConfirmPanel::loadGrid()
{
    const int choice = m_kindPopup->currentIndex();
    // Entry 0 stands for all kinds, which shifts the others by one: choice 1 is kMediaTypes.at(0).
    // Testing for less than 1 also covers -1, the index of a popup without a choice.
    m_gridModel->setFileItems(choice < 1 ? m_analysis->fileItems() : m_analysis->fileItems(kMediaTypes.at(choice - 1)));
}

QList<ScannedItem> DXImportConfirmPanel::selectedItems() const
{
    return m_lists->currentIndex() == Thumbnails ? m_gridModel->selectedItems()
                                                 : m_outlineModel->itemsIn(m_outline->selectionModel()->selection());
}

// Serves both lists, but reads only the one on screen, so a change in the hidden list shows
// nothing of its own.
void DXImportConfirmPanel::selectionChanged()
{
    const QList<ScannedItem> items = selectedItems();
    m_editors->setFileItems(fileItemsIn(items));
    m_info->showItems(items);
    m_countLabel->setText(selectionCountText(items.size()));
    m_commands->setSelection(FileReference::to(items));
}

void DXImportConfirmPanel::removeSelection()
{
    // The items are collected before the selection is cleared, since clearing it would leave
    // nothing to remove.
    const QList<ScannedItem> items = selectedItems();
    m_outline->clearSelection();
    m_outlineModel->removeItems(items);
    // Filters the reduced analysis again by the chosen kind.
    loadGrid();
    if (m_analysis->fileItems().isEmpty())
        Sheet::reject();
}
