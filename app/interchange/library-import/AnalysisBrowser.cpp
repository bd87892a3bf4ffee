/*
 * Shows an analysed library as a tree of events and multicams beside a table of clips, with a
 * context menu and a Quick Look panel for the selected clips. Each tree row carries the indexes of
 * its clips in the analysis, and selecting a row hands them to the table's model, which shows just
 * those. The models are made with the browser and filled by setAnalysis, which ends by selecting
 * the library row and thereby fills the table. The preview follows the table's selection while its
 * panel is visible.
 */
#include "app/interchange/library-import/AnalysisBrowser.h"

#include "app/Sidebar/model/SidebarNode.h"
#include "app/Utils/DXAlertBox.h"
#include "app/Utils/DXFinderMenu.h"
#include "app/interchange/library-import/ClipTableModel.h"
#include "app/players/quicklook/QuickLookPanel.h"
#include "catalog-client/core/DXFCPXEvent.h"
#include "catalog-client/core/DXFCPXLibrary.h"
#include "controls/DXSlateOutlineView.h"
#include "controls/Figures.h"
#include "controls/Look.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/Texts.h"
#include "platform/desktop/Desktop.h"

#include <numeric>

using namespace client;

namespace interchange {
namespace {

constexpr int kClipsRole = Qt::UserRole;
constexpr int kSidebarMinimumWidth = 200;
constexpr int kSidebarWidth = 250;
constexpr int kSidebarMaximumWidth = 400;

/// Shows a cell's text as a badge.
class BadgeDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Draws the cell's background, with its selection, but not the text: the base class's
        // paint isn't called, since it would put the plain text beneath the badge.
        option.widget->style()->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, painter, option.widget);
        if (const QString text = index.data().toString(); !text.isEmpty()) {
            look::paintBadge(*painter,
                             QStyle::alignedRect(option.direction, Qt::AlignCenter, look::badgeSize(text), option.rect),
                             text);
        }
    }
};

/// A row of the tree, which looks as the node will in the sidebar.
template <typename Node>
QList<QStandardItem*> rowFor(const std::shared_ptr<Node>& node, const ClipIndexes& clips)
{
    // The first item bears the clips and any child rows, the second just shows their number. The
    // node is needed here for its name and icon alone. The items belong to the model once the row
    // is appended.
    auto* name =
        new QStandardItem(look::icon(SidebarNode(node).iconName(), look::colors().secondaryText), node->name());
    name->setToolTip(node->name());
    name->setData(QVariant::fromValue(clips), kClipsRole);
    auto* count = new QStandardItem(decimalString(clips.size()));
    count->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    count->setForeground(look::colors().secondaryText);
    return {name, count};
}

} // namespace

AnalysisBrowser::AnalysisBrowser()
    : m_sideOutlineView(new DXSlateOutlineView), m_contentTableView(new DXSlateTableView),
      m_tree(new QStandardItemModel(0, 2, this)), m_clips(new ClipTableModel(this))
{
    setUpOutline();
    setUpTable();
    addWidget(m_sideOutlineView);
    addWidget(m_contentTableView);
    // Index 1 is the table, so this has to follow both addWidget calls. With the stretch on the
    // table, a wider window leaves the outline its width.
    setCollapsible(1, false);
    setStretchFactor(1, 1);
    setSizes({kSidebarWidth, kSidebarWidth});
}

void AnalysisBrowser::setUpOutline()
{
    // The model comes first: it brings the two header sections that are set up below, and the
    // selection model whose signal is connected. Setting another model later would leave that
    // connection on the old one.
    m_sideOutlineView->setModel(m_tree);
    m_sideOutlineView->setAccessibleName(LocalizedString("fcpxlibrary.import.events"));
    m_sideOutlineView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_sideOutlineView->setAllowsEmptySelection(false);
    m_sideOutlineView->setBackgroundColor(look::colors().panel);
    m_sideOutlineView->setMinimumWidth(kSidebarMinimumWidth);
    m_sideOutlineView->setMaximumWidth(kSidebarMaximumWidth);
    QHeaderView* header = m_sideOutlineView->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    header->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    connect(m_sideOutlineView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& row) {
                // The current cell may be in the count column, but the clips are stored in column
                // 0. Without a current row the value is an empty list, and the table shows
                // nothing.
                m_clips->showOnly(row.siblingAtColumn(0).data(kClipsRole).value<ClipIndexes>());
            });
}

void AnalysisBrowser::setUpTable()
{
    m_contentTableView->setModel(m_clips);
    m_contentTableView->setAccessibleName(LocalizedString("fcpxlibrary.import.clips"));
    m_contentTableView->setItemDelegateForColumn(ClipTableModel::Extension, new BadgeDelegate(this));
    // Widths in characters, measured by the letter x of the current font. A column added to the
    // model without a number here would get the width 0.
    constexpr std::array<int, ClipTableModel::ColumnCount> kCharacters{38, 10, 12, 29, 15, 16};
    for (int column = 0; column < ClipTableModel::ColumnCount; ++column)
        m_contentTableView->setColumnWidth(column, kCharacters[column] * fontMetrics().horizontalAdvance('x'));

    // Returns false for Space alone, which is used up by the preview; other keys are left to the
    // table.
    m_contentTableView->shouldKeyPress = [this](const QKeyEvent* event) {
        if (event->key() == Qt::Key_Space)
            quicklookAction();
        return event->key() != Qt::Key_Space;
    };
    connect(m_contentTableView, &DXSlateOutlineView::menuRequested, this, &AnalysisBrowser::showMenu);
    // The panel isn't made until it is first asked for, hence the check for null.
    connect(m_contentTableView->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (m_quickLook && m_quickLook->isVisible())
            previewSelection();
    });
}

// Meant to be called once for a browser: it appends to the tree without clearing it, so a second
// call would add another library row and select the first one again.
void AnalysisBrowser::setAnalysis(const DXFCPXAnalyzer& analysis)
{
    // The library row stands for every clip, 0 to size - 1, so its number includes the clips of
    // multicam angles.
    ClipIndexes all(analysis.fcpAssetClipItems.size());
    std::iota(all.begin(), all.end(), 0);
    const DXFCPXLibraryItem& library = analysis.fcpLibraryItem;
    const auto libraryRow =
        rowFor(std::make_shared<DXFCPXLibrary>(library.libraryUUID, library.libraryName, library.libraryPath), all);
    for (const DXFCPXEventItem& event : analysis.fcpEventItems) {
        const auto eventRow =
            rowFor(std::make_shared<DXFCPXEvent>(event.eventUUID, event.eventName), event.assetClipItems);
        for (const qsizetype index : event.multicamItems) {
            const DXFCPXMulticamItem& item = analysis.fcpMulticamItems[index];
            // Children hang on the first item of a row, since a tree view shows those of column 0.
            eventRow.first()->appendRow(
                rowFor(std::make_shared<DXFCPXMulticam>(item.multicamUUID, item.multicamName, item.multicamType),
                       item.assetClipItems));
        }
        libraryRow.first()->appendRow(eventRow);
    }

    // The clips must be in place before the current index is set below, because that calls
    // showOnly with indexes into this list.
    m_clips->setClips(analysis.fcpAssetClipItems);
    m_contentTableView->setPlaceholderText(LocalizedString("fcpxlibrary.import.no.clips"));
    m_tree->appendRow(libraryRow);
    m_sideOutlineView->expandAll();
    m_sideOutlineView->setCurrentIndex(m_tree->index(0, 0));
}

QStringList AnalysisBrowser::selectedPaths() const
{
    QStringList paths;
    for (const int row : m_contentTableView->selectedRowNumbers())
        paths << m_clips->clipAt(row).path;
    return paths;
}

void AnalysisBrowser::showMenu(const QPoint& globalPosition)
{
    const QStringList selected = selectedPaths();
    if (selected.isEmpty())
        return;
    const bool isSingle = selected.size() == 1;
    // A reference into a local list, which is gone once popup() has returned. The actions run
    // later, so their functions capture the path by copy; title may capture by reference, as it is
    // used during this call alone.
    const QString& path = selected.first();
    const auto title = [&](const char* forOne, const char* forSeveral) {
        // Qt takes a single & in a menu text for a shortcut mark, so a file name's own is doubled.
        return isSingle ? LocalizedString(forOne, paths::fileName(path).replace('&', "&&"))
                        : LocalizedString(forSeveral, selected.size());
    };
    const auto open = [path] {
        desktop::open(path, DXAlertBox::errorReporter(LocalizedString("app.open.failed", paths::fileName(path))));
    };

    auto* menu = new QMenu(this);
    // popup() doesn't wait, so the menu can't live on the stack and deletes itself when closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(title("import.menu.openName", "import.menu.open"), this,
                    [=, this] { withExistingFile(path, open); });
    QMenu* openWith = menu->addMenu(LocalizedString("fcpxlibrary.menu.openwith"));
    if (isSingle)
        DXFinderMenu::fillOpenWithMenu(*openWith, path);
    menu->addAction(title("import.menu.revealInFinder", "import.menu.reveal"), this,
                    [=, this] { withExistingFile(path, [path] { DXFinderMenu::reveal(path); }); });
    // Reaches the actions added so far, which work on one file. Quick Look is added after the loop
    // and so stays enabled for several clips.
    for (QAction* action : menu->actions())
        action->setEnabled(isSingle);
    menu->addAction(title("import.menu.quicklook.single", "import.menu.quicklook.multi"), this,
                    &AnalysisBrowser::quicklookAction);
    menu->popup(globalPosition);
}

// Switches the panel on or off. It is filled before it is shown, so it opens with the current
// clips.
void AnalysisBrowser::quicklookAction()
{
    if (selectedPaths().isEmpty())
        return;
    if (!m_quickLook)
        m_quickLook = new QuickLookPanel(this);
    if (m_quickLook->isVisible())
        return m_quickLook->hide();
    previewSelection();
    m_quickLook->show();
}

// Needs the panel to exist, which both callers make sure of. An empty selection leaves the last
// items showing.
void AnalysisBrowser::previewSelection()
{
    QList<QuickLookPanel::Item> items;
    for (const QString& path : selectedPaths())
        items.append({paths::fileName(path), [path] { return path; }});
    if (!items.isEmpty())
        m_quickLook->setItems(items);
}

void AnalysisBrowser::withExistingFile(const QString& path, std::function<void()> use)
{
    // The path comes as a reference that may not last until these functions run, so each holds its
    // own copy. The file is looked for at the moment of use, since it may have gone since the
    // analysis.
    dispatch::run(
        this, [path] { return files::exists(path); },
        [path, use = std::move(use)](bool exists) {
            if (exists)
                use();
            else
                DXAlertBox::showOKAlertBoxWithMessage(LocalizedString("item.file.not.found", paths::fileName(path)));
        });
}

} // namespace interchange
