/*
 * Adds selection, key, menu and placeholder habits to QTreeView by handling some events here and
 * passing the rest to the base class. A key goes to shouldKeyPress first, then to the delete
 * check, then to the tree. Menus are not built here: the view emits a signal with a screen
 * position and leaves the rest to the receiver. The table form is the same view with other
 * settings.
 */
#include "controls/DXSlateOutlineView.h"

#include "controls/Look.h"

DXSlateOutlineView::DXSlateOutlineView(QWidget* parent) : QTreeView(parent)
{
    setHeaderHidden(true);
    setAllColumnsShowFocus(true);
    header()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& position) { emit headerMenuRequested(header()->mapToGlobal(position)); });
}

void DXSlateOutlineView::setBackgroundColor(const QColor& color)
{
    QPalette colors = palette();
    colors.setColor(QPalette::Base, color);
    setPalette(colors);
}

void DXSlateOutlineView::setPlaceholderText(const QString& text)
{
    m_placeholder = text;
    viewport()->update();
}

QList<int> DXSlateOutlineView::selectedRowNumbers() const
{
    QList<int> rows;
    if (!selectionModel())
        return rows;
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows << row;
    }
    // Ranges come in no set order and may repeat a row: 4 to 5 and 2 to 4 give 2, 3, 4, 5.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

void DXSlateOutlineView::keyPressEvent(QKeyEvent* event)
{
    if (shouldKeyPress && !shouldKeyPress(event))
        return event->accept();
    const bool deletes = event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace;
    if (deletes && selectionModel() && selectionModel()->hasSelection())
        emit deleteRequested();
    else
        QTreeView::keyPressEvent(event);
}

void DXSlateOutlineView::mousePressEvent(QMouseEvent* event)
{
    if (indexAt(event->pos()).isValid())
        return QTreeView::mousePressEvent(event);
    // Other presses below the rows end here, so the base class cannot change the selection.
    if (m_allowsEmptySelection && event->button() == Qt::LeftButton) {
        clearSelection();
        QTreeView::mousePressEvent(event);
    }
}

void DXSlateOutlineView::contextMenuEvent(QContextMenuEvent* event)
{
    QPoint position = event->globalPos();
    if (event->reason() == QContextMenuEvent::Keyboard) {
        // The pointer may be anywhere when the menu is asked for by key, so the current row gives
        // the place.
        position = viewport()->mapToGlobal(visualRect(currentIndex()).center());
    } else if (const QModelIndex row = indexAt(event->pos());
               row.flags().testFlag(Qt::ItemIsSelectable) && !selectionModel()->isSelected(row)) {
        // A row already selected is left alone, so that the menu applies to the whole selection.
        // Below the rows the index is invalid and has no flags, so nothing changes.
        selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    setFocus(Qt::MouseFocusReason);
    emit menuRequested(position);
}

void DXSlateOutlineView::paintEvent(QPaintEvent* event)
{
    QTreeView::paintEvent(event);
    if (m_placeholder.isEmpty() || (model() && model()->rowCount(rootIndex()) > 0))
        return;
    QPainter painter(viewport());
    painter.setPen(look::colors().secondaryText);
    painter.drawText(viewport()->rect().adjusted(look::kMargin, 0, -look::kMargin, 0),
                     Qt::AlignCenter | Qt::TextWordWrap, m_placeholder);
}

DXSlateTableView::DXSlateTableView(QWidget* parent) : DXSlateOutlineView(parent)
{
    setHeaderHidden(false);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    // Lets the tree measure one row for all, which is right only while the rows share one height.
    setUniformRowHeights(true);
    setAlternatingRowColors(true);
    setSelectionMode(ExtendedSelection);
}
