#pragma once

#include "app/Sidebar/outline/SidebarCells.h"
#include "app/Sidebar/outline/SidebarModel.h"
#include "controls/DXSlateOutlineView.h"

/// Where something is dropped: onto a node, or among its children before the one at `childIndex`.
struct DropPlace {
    static constexpr int kOnRow = -1;

    SidebarNode target;
    int childIndex = kOnRow;

    bool isOnRow() const { return childIndex == kOnRow; }
};

/// Decides what may be dragged out of and into the outline, and does it.
class SidebarDragHandler {
public:
    virtual ~SidebarDragHandler() = default;

    /// Null when the node can't be dragged.
    virtual std::unique_ptr<QMimeData> pasteboardWriterForItem(const SidebarNode& node) const = 0;
    virtual Qt::DropAction validateDrop(const QMimeData& data, const DropPlace& place) const = 0;
    virtual bool acceptDrop(const QMimeData& data, const DropPlace& place) = 0;
};

/// Shows the tree of `DXSidebarManager`, and speaks of its rows as nodes.
class DXSidebarOutlineView : public DXSlateOutlineView {
    Q_OBJECT

public:
    explicit DXSidebarOutlineView(QWidget* parent = nullptr);

    SidebarModel& tree() const { return *m_model; }

    /// Not owned. Without one nothing can be dragged.
    void setDragHandler(SidebarDragHandler* handler);

    /// Shows the manager's tree as it is now. What is still there stays expanded and selected; nothing is signalled.
    void reloadData();

    /// Whether the node is in the tree, with all above it expanded.
    bool hasRow(const SidebarNode& node) const;
    QRect rectOfRow(const SidebarNode& node) const; ///< In the viewport.
    SidebarNode parentOf(const SidebarNode& node) const;

    SidebarNode selectedOutlineItem() const;
    void selectRow(const SidebarNode& node); ///< Signals nothing.

    void expandItem(const SidebarNode& node);
    void expandPathItems(const SidebarNode& node); ///< Gives the node a row, by expanding all above it.

    /// The keys of the expanded rows, from the top. Unknown keys are skipped.
    QStringList expandedSidebarItems() const;
    void expandSidebarWithItems(const QStringList& keys);

    /// What a section's header offers: "Show" or "Hide" while the pointer rests on it, else nothing.
    DXSidebarGroupCellView::Button showHideButtonStatus(const SidebarNode& node) const;

    void beginRenaming(const SidebarNode& node);
    bool isRenaming() const { return state() == EditingState; }

signals:
    /// The user selected or clicked the row.
    void nodeChosen(const SidebarNode& node);

    /// A row was expanded or collapsed, other than by `expandSidebarWithItems`.
    void expansionChanged();

protected:
    bool viewportEvent(QEvent* event) override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index, const QEvent* event) const override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

    void startDrag(Qt::DropActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    struct Drop {
        DropPlace place;
        Qt::DropAction action = Qt::IgnoreAction;
        QRect marker; ///< A row, or a line between two.
    };

    DXSidebarGroupCellView::Button showHideButtonStatus(const QModelIndex& index) const;
    QRect cellRect(const QModelIndex& index) const;
    QRect highlightRect(const QModelIndex& index) const;
    bool togglesRow(const QMouseEvent& event);
    Drop dropAt(const QMimeData& data, const QPoint& position) const;
    void showDropMarker(const QRect& marker);

    SidebarModel* m_model;
    SidebarDragHandler* m_dragHandler = nullptr;
    std::optional<QPoint> m_pointer;
    QRect m_dropMarker;
    bool m_isQuiet = false;
    bool m_isScrolling = false;
};
