/*
 * Adapts the base table's scrolling, selecting, searching and renaming to flat rows of assets.
 * Renaming begins either with a click, which the three-argument edit() narrows to the name of the
 * one selected row, or with a key, which keyPressEvent() sends to the name cell. Both need the
 * item delegate to be an AssetDelegate and the model an AssetItemModel, since the casts here are
 * unchecked.
 */
#include "app/browser/views/AssetTableView.h"

#include "app/browser/views/AssetDelegate.h"
#include "app/browser/views/AssetItemModel.h"

AssetTableView::AssetTableView(QWidget* parent) : DXSlateTableView(parent)
{
    setFrameShape(NoFrame);
    // Double clicks start no editor. The rename keys do not depend on this setting:
    // keyPressEvent() opens the editor itself.
    setEditTriggers(SelectedClicked);
    setVerticalScrollMode(ScrollPerPixel);
    setHorizontalScrollMode(ScrollPerPixel);
    setExpandsOnDoubleClick(false);
}

QModelIndex AssetTableView::currentName() const
{
    return currentIndex().siblingAtColumn(static_cast<const AssetItemModel*>(model())->nameColumn());
}

void AssetTableView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    // The base call may move both scroll bars, so the sideways position is noted first and put
    // back after.
    const int left = horizontalScrollBar()->value();
    DXSlateTableView::scrollTo(index, hint);
    horizontalScrollBar()->setValue(left);
}

void AssetTableView::selectAll()
{
    // The rows are flat, so all of them are one range; the tree would visit each row to learn that.
    const int rows = model() ? model()->rowCount() : 0;
    const int columns = model() ? model()->columnCount() : 0;
    // With nothing to select, or a mode that forbids several rows, the base class decides.
    if (!selectionModel() || rows == 0 || columns == 0 || selectionMode() == SingleSelection ||
        selectionMode() == NoSelection)
        return DXSlateTableView::selectAll();
    selectionModel()->select(QItemSelection(model()->index(0, 0), model()->index(rows - 1, columns - 1)),
                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void AssetTableView::keyboardSearch(const QString& search)
{
    // Qt's item views search the column of the current item, so the name becomes current first.
    // NoUpdate leaves the selection alone.
    if (const QModelIndex name = currentName(); name.isValid())
        selectionModel()->setCurrentIndex(name, QItemSelectionModel::NoUpdate);
    DXSlateTableView::keyboardSearch(search);
}

bool AssetTableView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    if (trigger == SelectedClicked && event && event->isSinglePointEvent()) {
        const QRect name = static_cast<AssetDelegate*>(itemDelegate())->controls(visualRect(index), index).name;
        const auto* click = static_cast<QSinglePointEvent*>(event);
        // The clickable part ends three letters "m" after the text, so a click in the blank rest
        // of a wide name column only selects.
        const int textEnd = name.left() + fontMetrics().horizontalAdvance(index.data().toString() + "mmm");
        const QPoint point = click->position().toPoint();
        if (!name.contains(point) || point.x() > textEnd || click->modifiers() || selectedRowNumbers().size() != 1)
            return false;
    }
    return DXSlateTableView::edit(index, trigger, event);
}

void AssetTableView::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const bool renames = key == Qt::Key_F2 || (key == Qt::Key_Return && !event->modifiers());
    const QModelIndex name = currentName();
    // An invalid index has no flags, so without a current row the key goes on to the base class.
    if (renames && state() != EditingState && name.flags().testFlag(Qt::ItemIsEditable))
        edit(name);
    else
        DXSlateTableView::keyPressEvent(event);
}
