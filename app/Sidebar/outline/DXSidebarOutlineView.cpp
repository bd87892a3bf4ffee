/*
 * Shows the sidebar tree and turns pointer, keyboard and drag input into signals about nodes and
 * calls to the drag handler. Rows are drawn here, in rectangles that start from `cellRect`, which
 * the click tests use too. `reloadData`, `selectRow` and `expandSidebarWithItems` set `m_isQuiet`
 * while they run, which holds back `nodeChosen` and `expansionChanged`. During a drag, `dropAt`
 * offers the handler the possible places under the pointer; the move shows the one it allows, and
 * the drop works it out again before handing it over.
 */
#include "app/Sidebar/outline/DXSidebarOutlineView.h"

#include "app/Sidebar/model/SidebarHooks.h"
#include "app/Sidebar/outline/SidebarCells.h"
#include "controls/Look.h"
#include "platform/Texts.h"

namespace {

constexpr int kIndentation = 14;
constexpr int kInset = 6; ///< Between a row's highlight and the edges of the view.
constexpr int kChevronSize = 9;
constexpr int kDropLineHeight = 2;
constexpr int kSpringOpenMilliseconds = 700;

// Headers are the top-level rows; an invalid index is none, although its parent is invalid too.
bool isHeader(const QModelIndex& index)
{
    return index.isValid() && !index.parent().isValid();
}

/// Sizes the rows and places the name editor. The view draws them itself.
class RowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        // The first header needs no space above it. For the others `cellRect` takes the bottom of
        // the row, so the extra height stays blank at the top.
        const bool hasSpacer = isHeader(index) && index.row() > 0;
        return {0, DXSidebarCellView::kHeight + (hasSpacer ? DXSidebarGroupCellView::kSpacerHeight : 0)};
    }

    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        // `option.rect` lacks the `kSpacing` that `cellRect` adds below headers, so the editor
        // starts about half a spacing before the painted title.
        editor->setGeometry(DXSidebarCellView::titleRect(option.rect).adjusted(look::kSpacing / 2, 1, 0, -1));
    }
};

} // namespace

DXSidebarOutlineView::DXSidebarOutlineView(QWidget* parent)
    : DXSlateOutlineView(parent), m_model(new SidebarModel(this))
{
    setModel(m_model);
    setItemDelegate(new RowDelegate(this));
    setAccessibleName(LocalizedString("sidebar.title"));
    setBackgroundColor(look::colors().panel);
    setFrameShape(NoFrame);
    setRootIsDecorated(false);
    setIndentation(kIndentation);
    setAllowsEmptySelection(false);
    // No click or key opens the name editor. `beginRenaming` calls `edit` directly, which works
    // whatever the triggers are.
    setEditTriggers(NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(ScrollPerPixel);
    // `paintEvent` draws a marker of its own instead.
    setDropIndicatorShown(false);
    setAutoExpandDelay(kSpringOpenMilliseconds);
    // Makes Qt send the hover events by which `viewportEvent` follows the pointer.
    viewport()->setAttribute(Qt::WA_Hover);

    // QTreeView emits its signals for expansions made in code as well; the flag keeps those of a
    // reload or a restore from being passed on.
    const auto announceExpansion = [this] {
        if (!m_isQuiet)
            emit expansionChanged();
    };
    connect(this, &QTreeView::expanded, this, announceExpansion);
    connect(this, &QTreeView::collapsed, this, announceExpansion);
    // A click on the selected row changes no selection, so `selectionChanged` is not called; this
    // reports the node all the same. A click that selects another row is reported by both, so
    // receivers can hear of the same node twice.
    connect(this, &QTreeView::clicked, this, [this](const QModelIndex& index) {
        if (selectionModel()->isSelected(index))
            emit nodeChosen(m_model->nodeAt(index));
    });
}

void DXSidebarOutlineView::setDragHandler(SidebarDragHandler* handler)
{
    m_dragHandler = handler;
    // `startDrag` uses the handler without a check, so dragging has to be off while there is none.
    setDragDropMode(handler ? DragDrop : NoDragDrop);
}

void DXSidebarOutlineView::reloadData()
{
    // Selection and expansion are read before `sync`, which may take rows away, and are kept as
    // nodes and keys because an index would not outlive its row. The rollback inside
    // `expandSidebarWithItems` restores true, not false, so the whole reload stays quiet.
    const QScopedValueRollback quiet(m_isQuiet, true);
    const SidebarNode selected = selectedOutlineItem();
    const QStringList expanded = expandedSidebarItems();

    // A node that has changed its parent comes back as a new row.
    m_model->sync();
    expandSidebarWithItems(expanded);
    if (selectedOutlineItem() != selected)
        selectRow(selected);
    viewport()->update();
}

bool DXSidebarOutlineView::hasRow(const SidebarNode& node) const
{
    const QModelIndex index = m_model->indexOf(node);
    // Starts at the parent, as the node's own expansion does not matter. An invalid index has an
    // invalid parent, so the loop is skipped and the result is false.
    for (QModelIndex above = index.parent(); above.isValid(); above = above.parent()) {
        if (!isExpanded(above))
            return false;
    }
    return index.isValid();
}

QRect DXSidebarOutlineView::rectOfRow(const SidebarNode& node) const
{
    return highlightRect(m_model->indexOf(node));
}

SidebarNode DXSidebarOutlineView::parentOf(const SidebarNode& node) const
{
    return m_model->nodeAt(m_model->indexOf(node).parent());
}

SidebarNode DXSidebarOutlineView::selectedOutlineItem() const
{
    // `value(0)` gives an invalid index when the list is empty, where `first()` would not be
    // allowed.
    return m_model->nodeAt(selectionModel()->selectedIndexes().value(0));
}

void DXSidebarOutlineView::selectRow(const SidebarNode& node)
{
    const QScopedValueRollback quiet(m_isQuiet, true);
    // Moves the current index along with the selection, because the arrow keys and a context menu
    // opened from the keyboard start from it.
    selectionModel()->setCurrentIndex(m_model->indexOf(node), QItemSelectionModel::ClearAndSelect);
}

void DXSidebarOutlineView::expandItem(const SidebarNode& node)
{
    expand(m_model->indexOf(node));
}

void DXSidebarOutlineView::expandPathItems(const SidebarNode& node)
{
    // Going upwards is fine: QTreeView remembers that a row is expanded even while a row above it
    // is collapsed.
    for (QModelIndex above = m_model->indexOf(node).parent(); above.isValid(); above = above.parent())
        expand(above);
}

QStringList DXSidebarOutlineView::expandedSidebarItems() const
{
    QStringList keys;
    // Goes down only into expanded rows and puts each key before those of its children. If A is
    // expanded and its child B is collapsed over an expanded C, the result is just A; the state of
    // C is left out.
    const std::function<void(const QModelIndex&)> collect = [&](const QModelIndex& parent) {
        for (int row = 0; row < m_model->rowCount(parent); ++row) {
            if (const QModelIndex index = m_model->index(row, 0, parent); isExpanded(index)) {
                keys << m_model->nodeAt(index).key();
                collect(index);
            }
        }
    };
    collect({});
    return keys;
}

void DXSidebarOutlineView::expandSidebarWithItems(const QStringList& keys)
{
    const QScopedValueRollback quiet(m_isQuiet, true);
    // This only adds: rows that are not named stay as they are, expanded or not.
    for (const QString& key : keys)
        expand(m_model->indexWithKey(key));
}

void DXSidebarOutlineView::beginRenaming(const SidebarNode& node)
{
    const QModelIndex index = m_model->indexOf(node);
    scrollTo(index);
    edit(index);
}

QItemSelectionModel::SelectionFlags DXSidebarOutlineView::selectionCommand(const QModelIndex& index,
                                                                           const QEvent* event) const
{
    // Something is always selected: neither a plain header nor a click with Ctrl takes that away.
    const bool isSweep = event && (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonRelease);
    // Moving with the button held would otherwise carry the selection from row to row, and the
    // release has nothing left to do after the press. A null event counts as no sweep.
    return index.flags().testFlag(Qt::ItemIsSelectable) && !isSweep ? QItemSelectionModel::ClearAndSelect
                                                                    : QItemSelectionModel::NoUpdate;
}

void DXSidebarOutlineView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    DXSlateOutlineView::selectionChanged(selected, deselected);
    // The highlight of an indented row starts left of the row's own rectangle, so the whole
    // viewport is repainted.
    viewport()->update();
    if (const SidebarNode node = selectedOutlineItem(); node && !m_isQuiet)
        emit nodeChosen(node);
}

// Drawing.

DXSidebarGroupCellView::Button DXSidebarOutlineView::showHideButtonStatus(const SidebarNode& node) const
{
    return showHideButtonStatus(m_model->indexOf(node));
}

DXSidebarGroupCellView::Button DXSidebarOutlineView::showHideButtonStatus(const QModelIndex& index) const
{
    using Button = DXSidebarGroupCellView::Button;
    // Only the header under the pointer offers it, and none while the rows scroll beneath the pointer.
    if (!isHeader(index) || !m_pointer || m_isScrolling || indexAt(*m_pointer) != index)
        return Button::None;
    return isExpanded(index) ? Button::Hide : Button::Show;
}

QRect DXSidebarOutlineView::cellRect(const QModelIndex& index) const
{
    QRect cell = visualRect(index);
    // Keeps the bottom `kHeight` pixels, which cuts off a header's spacer. `bottom()` is the last
    // pixel inside, hence the + 1: with a height of 24, a row ending at 123 gets the top 100.
    cell.setTop(cell.bottom() + 1 - DXSidebarCellView::kHeight);
    return isHeader(index) ? cell : cell.adjusted(look::kSpacing, 0, 0, 0);
}

QRect DXSidebarOutlineView::highlightRect(const QModelIndex& index) const
{
    const QRect cell = cellRect(index);
    // Has the same width at every depth: in a viewport 200 wide it starts at 6 and is 188 wide.
    // For an invalid index `visualRect` is empty, and the result lies just above the viewport, so
    // repainting it has no effect.
    return {kInset, cell.top(), viewport()->width() - 2 * kInset, cell.height()};
}

void DXSidebarOutlineView::drawRow(QPainter* painter, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    const look::Colors& colors = look::colors();
    const SidebarNode node = m_model->nodeAt(index);
    const QRect cell = cellRect(index);
    const bool isSelected = selectionModel()->isSelected(index);
    const bool isPointedAt = m_pointer && indexAt(*m_pointer) == index;

    painter->save();
    painter->setOpacity(isEnabled() ? 1.0 : 0.45);
    // The selection wins over the hover colour. A header under the pointer gets no highlight, only
    // its button.
    if (isSelected)
        look::paintRounded(*painter, highlightRect(index), hasFocus() ? colors.selection : colors.inactiveSelection);
    else if (isPointedAt && !isHeader(index))
        look::paintRounded(*painter, highlightRect(index), colors.hover);

    if (isHeader(index)) {
        DXSidebarGroupCellView::paint(*painter, cell, node.name(), showHideButtonStatus(index), isSelected);
    } else {
        if (m_model->hasChildren(index)) {
            // For a cell that starts at 40 the chevron covers 28 to 36, leaving 3 pixels free.
            // `togglesRow` takes any point left of the cell, so the target is larger than the
            // icon.
            const QRect chevron(cell.left() - kChevronSize - 3, cell.top(), kChevronSize, cell.height());
            look::paintIcon(*painter, chevron, isExpanded(index) ? "chevron-down" : "chevron-right",
                            isSelected ? colors.brightText : colors.secondaryText);
        }
        DXSidebarCellView::paint(*painter, cell, node, isSelected);
    }
    painter->restore();
}

void DXSidebarOutlineView::paintEvent(QPaintEvent* event)
{
    DXSlateOutlineView::paintEvent(event);
    if (m_dropMarker.isEmpty())
        return;
    QPainter painter(viewport());
    // The height tells the two kinds of marker apart: 2 pixels is a line between rows, more is the
    // highlight of a row. Both are painted after the base class, and so on top of the rows.
    if (m_dropMarker.height() == kDropLineHeight)
        painter.fillRect(m_dropMarker, look::colors().accent);
    else
        look::paintRounded(painter, m_dropMarker, look::colors().hover, look::colors().accent);
}

// The pointer.

bool DXSidebarOutlineView::viewportEvent(QEvent* event)
{
    // Remembered so that the row the pointer leaves can be repainted without its hover colour or
    // button.
    const std::optional<QPoint> before = m_pointer;
    if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverMove) {
        m_pointer = static_cast<QHoverEvent*>(event)->position().toPoint();
        m_isScrolling = false;
    } else if (event->type() == QEvent::HoverLeave) {
        m_pointer.reset();
    } else if (event->type() == QEvent::Wheel) {
        // A scroll runs until its end, or until the pointer moves on.
        const auto* wheel = static_cast<QWheelEvent*>(event);
        // A wheel that knows no phases reports `NoScrollPhase`, so there the scroll lasts until
        // the pointer next enters or moves.
        m_isScrolling = wheel->phase() != Qt::ScrollEnd;
        m_pointer = wheel->position().toPoint();
        viewport()->update();
    }
    // The base class loses track of the row under the pointer when rows come or go.
    if (before && before != m_pointer)
        viewport()->update(highlightRect(indexAt(*before)));
    return DXSlateOutlineView::viewportEvent(event);
}

void DXSidebarOutlineView::scrollContentsBy(int dx, int dy)
{
    DXSlateOutlineView::scrollContentsBy(dx, dy);
    viewport()->update(); // Another row is under the pointer now.
    sidebar::scrolled.post();
}

// Returns true when the press was used up by expanding or collapsing. The callers then keep it
// from the base class, so it neither selects the row nor begins a drag.
bool DXSidebarOutlineView::togglesRow(const QMouseEvent& event)
{
    const QModelIndex index = indexAt(event.pos());
    if (!index.isValid() || event.button() != Qt::LeftButton)
        return false;
    const QRect cell = cellRect(index);
    // A header toggles only by its button; another row toggles by the space left of its cell, and
    // only if it has children.
    const bool onButton = isHeader(index) ? DXSidebarGroupCellView::showHideButtonRect(cell).contains(event.pos())
                                          : m_model->hasChildren(index) && event.pos().x() < cell.left();
    if (onButton)
        setExpanded(index, !isExpanded(index));
    return onButton;
}

void DXSidebarOutlineView::mousePressEvent(QMouseEvent* event)
{
    if (!togglesRow(*event))
        DXSlateOutlineView::mousePressEvent(event);
}

void DXSidebarOutlineView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second of two quick presses arrives here and not in `mousePressEvent`. It has to toggle
    // as well, or it would be lost.
    if (!togglesRow(*event))
        DXSlateOutlineView::mouseDoubleClickEvent(event);
}

void DXSidebarOutlineView::contextMenuEvent(QContextMenuEvent* event)
{
    // A menu key is meant for the current row, wherever the pointer happens to be.
    const QModelIndex index = event->reason() == QContextMenuEvent::Keyboard ? currentIndex() : indexAt(event->pos());
    if (!index.isValid() || isHeader(index))
        return;
    // `selectRow` is quiet, so the signal is sent by hand, also for a row that was selected
    // before. The base class comes last, when the selection is already on the row the menu is for.
    selectRow(m_model->nodeAt(index));
    emit nodeChosen(m_model->nodeAt(index));
    DXSlateOutlineView::contextMenuEvent(event);
}

// Dragging.

void DXSidebarOutlineView::startDrag(Qt::DropActions)
{
    const SidebarNode node = selectedOutlineItem();
    std::unique_ptr<QMimeData> data = m_dragHandler->pasteboardWriterForItem(node);
    if (!data)
        return;
    const QRect row = rectOfRow(node);
    auto* drag = new QDrag(this);
    // QDrag takes ownership of the data, hence `release`.
    drag->setMimeData(data.release());
    drag->setPixmap(viewport()->grab(row));
    drag->setHotSpot({-look::kSpacing, 0}); // Beside the pointer, where it does not hide the drop marker.
    // Blocks until the drag ends. The result is not used: no row is removed here after a move, as
    // Qt's own `startDrag` would do, because the handler carries out the drop.
    drag->exec(Qt::MoveAction);
}

DXSidebarOutlineView::Drop DXSidebarOutlineView::dropAt(const QMimeData& data, const QPoint& position) const
{
    const QModelIndex index = indexAt(position);
    if (!index.isValid() || !m_dragHandler)
        return {};
    const SidebarNode node = m_model->nodeAt(index);
    const SidebarNode parent = m_model->nodeAt(index.parent());
    const QRect row = highlightRect(index);
    const auto line = [&](int y, int depth) {
        // The line straddles the border between two rows: for y = 124 it covers 123 and 124. `max`
        // keeps a header's line from starting left of the highlight.
        const int left = std::max(cellRect(index).left() + depth * kIndentation, row.left());
        return QRect(left, y - kDropLineHeight / 2, row.right() - left, kDropLineHeight);
    };

    // The likeliest meaning that is allowed wins, so that the whole height of a row is good for something.
    QList<Drop> meanings;
    // Take a row from 100 to 123, whose centre is 111 and whose middle zone is 105 to 117. At 103
    // the order is before the row, then onto it; at 107 it is onto the row, then before it. At 120
    // in an expanded row it is first child, after the row, then onto it.
    if (position.y() < row.center().y()) {
        meanings << Drop{.place = {parent, index.row()}, .marker = line(row.top(), 0)};
    } else {
        // Just below an expanded row come its children, so the place of the first child is tried
        // before the one after the row. Both lines have the same height on screen and differ only
        // in their indentation.
        if (isExpanded(index) && m_model->rowCount(index) > 0)
            meanings << Drop{.place = {node, 0}, .marker = line(row.bottom() + 1, 1)};
        meanings << Drop{.place = {parent, index.row() + 1}, .marker = line(row.bottom() + 1, 0)};
    }
    const bool isNearMiddle = std::abs(position.y() - row.center().y()) <= row.height() / 4;
    meanings.insert(isNearMiddle ? 0 : meanings.size(), Drop{.place = {node}, .marker = row});

    for (Drop& drop : meanings) {
        // The handler is asked in order, and the first place it does not ignore is taken. If it
        // allows none, the empty `Drop` carries `IgnoreAction` and no marker.
        drop.action = m_dragHandler->validateDrop(data, drop.place);
        if (drop.action != Qt::IgnoreAction)
            return drop;
    }
    return {};
}

void DXSidebarOutlineView::showDropMarker(const QRect& marker)
{
    m_dropMarker = marker;
    viewport()->update();
}

void DXSidebarOutlineView::dragEnterEvent(QDragEnterEvent* event)
{
    // The base class would first ask the model whether it takes the data. Without acceptance here
    // no move events would follow, and no row could be judged.
    setState(DraggingState);
    event->accept(); // Whether it may land depends on the row.
}

void DXSidebarOutlineView::dragMoveEvent(QDragMoveEvent* event)
{
    // The base class may accept or ignore the event by its own rules, so the decision below must
    // come after it.
    DXSlateOutlineView::dragMoveEvent(event); // Scrolls at the edges, and springs rows open.
    const Drop drop = dropAt(*event->mimeData(), event->position().toPoint());
    showDropMarker(drop.marker);
    event->setDropAction(drop.action);
    event->setAccepted(drop.action != Qt::IgnoreAction);
}

void DXSidebarOutlineView::dragLeaveEvent(QDragLeaveEvent* event)
{
    DXSlateOutlineView::dragLeaveEvent(event);
    showDropMarker({});
}

void DXSidebarOutlineView::dropEvent(QDropEvent* event)
{
    // The base class is not called, so its cleaning up is done here; otherwise the view would
    // remain in `DraggingState`.
    stopAutoScroll();
    setState(NoState);
    showDropMarker({});
    const Drop drop = dropAt(*event->mimeData(), event->position().toPoint());
    event->setDropAction(drop.action);
    // `&&` keeps `acceptDrop` from being called for a place that was refused. It also means the
    // handler exists, since `dropAt` allows nothing without one.
    event->setAccepted(drop.action != Qt::IgnoreAction && m_dragHandler->acceptDrop(*event->mimeData(), drop.place));
}
