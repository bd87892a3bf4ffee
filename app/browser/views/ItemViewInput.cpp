/*
 * Sees the events of an item view and its viewport before they do, and turns keys, clicks and menu
 * requests into commands, signals or calls. Each handler answers whether the event is used up; if
 * not, the view treats it in its usual way. A press that was used up takes the drag and the
 * release after it along, so the view never gets half a click.
 */
#include "app/browser/views/ItemViewInput.h"

#include "app/Utils/Commands.h"
#include "app/browser/search/ContentActions.h"
#include "app/browser/views/AssetDelegate.h"
#include "app/browser/views/AssetItemModel.h"
#include "app/browser/views/ViewHooks.h"

ItemViewInput::ItemViewInput(QAbstractItemView& view, const AssetItemModel& model, const ViewOptions& options)
    : QObject(&view), m_view(view), m_model(model), m_shouldKeyPress(options.shouldKeyPress)
{
    // Keys arrive at the view but mouse events at its viewport, so both need the filter.
    view.installEventFilter(this);
    view.viewport()->installEventFilter(this);
    connect(&view, &QAbstractItemView::doubleClicked, this, [&view] {
        if (view.selectionModel()->hasSelection())
            commands::run(CommandId::Preview);
    });
    bindCommands();
}

void ItemViewInput::bindCommands()
{
    commands::bindInFocus(CommandId::SelectAll, &m_view, [this] { m_view.selectAll(); });
    commands::bindInFocus(
        CommandId::DeselectAll, &m_view, [this] { m_view.clearSelection(); },
        [this] { return m_view.selectionModel()->hasSelection(); });
}

bool ItemViewInput::eventFilter(QObject* watched, QEvent* event)
{
    // A pointer event that the viewport doesn't accept can travel on to the view; handling it
    // there again would count one click twice.
    if (event->isPointerEvent() && watched != m_view.viewport())
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
        // Keys that a name's editor passes on are not ours.
        return !qobject_cast<QLineEdit*>(m_view.focusWidget()) && keyPressed(*static_cast<QKeyEvent*>(event));
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        return m_pressWasUsed = mousePressed(*static_cast<QMouseEvent*>(event));
    case QEvent::MouseMove:
        // Only moves with a button held are swallowed, so hovering still reaches the view.
        return m_pressWasUsed && static_cast<QMouseEvent*>(event)->buttons();
    case QEvent::MouseButtonRelease:
        return std::exchange(m_pressWasUsed, false);
    case QEvent::ContextMenu:
        return menuRequested(*static_cast<QContextMenuEvent*>(event));
    default:
        return false;
    }
}

bool ItemViewInput::keyPressed(QKeyEvent& event)
{
    // The hook comes before all other keys, and its refusal uses the key up, so the view doesn't
    // get it either.
    if (m_shouldKeyPress && !m_shouldKeyPress(&event))
        return true;
    const int key = event.key();
    // Tested before the plain Space below, which would open Quick Look on the marker. Return on an
    // ordinary item is left to the view.
    if ((key == Qt::Key_Space || key == Qt::Key_Return) && m_model.isLoadMoreMarker(m_view.currentIndex().row()))
        emit loadMoreRequested();
    else if (key == Qt::Key_Space)
        views::showQuickLook(event.modifiers().testFlag(Qt::AltModifier) || preferences::quicklookVideoMode() != 0);
    else if (key == Qt::Key_Delete || key == Qt::Key_Backspace)
        commands::run(CommandId::MoveToTrash);
    else
        return false;
    return true;
}

bool ItemViewInput::mousePressed(const QMouseEvent& event)
{
    const QModelIndex index = m_view.indexAt(event.pos());
    if (event.button() != Qt::LeftButton || !index.isValid())
        return false;
    const bool isDoubleClick = event.type() == QEvent::MouseButtonDblClick;
    if (m_model.isLoadMoreMarker(index.row())) {
        // A double-click follows a press that has already asked for more, so it doesn't ask again.
        if (!isDoubleClick)
            emit loadMoreRequested();
        return true;
    }
    // A double-click on a control is used up in every view; passed on, it would also run the
    // preview command.
    const auto* delegate = static_cast<const AssetDelegate*>(m_view.itemDelegate());
    // A flag on a thumbnail is part of it, so the click goes on to select; a table's controls keep theirs.
    if (delegate->click(m_view.visualRect(index), index, event.pos()))
        return isDoubleClick || qobject_cast<QTreeView*>(&m_view);
    return false;
}

bool ItemViewInput::menuRequested(const QContextMenuEvent& event)
{
    const QWidget& viewport = *m_view.viewport();
    QPoint position = event.globalPos();
    // A request from the keyboard has no click to go by, so the menu opens at the centre of the
    // current cell.
    if (event.reason() == QContextMenuEvent::Keyboard) {
        position = viewport.mapToGlobal(m_view.visualRect(m_view.currentIndex()).center());
    } else if (const QModelIndex index = m_view.indexAt(viewport.mapFromGlobal(position));
               m_model.itemAt(index.row()) && !m_view.selectionModel()->isSelected(index)) {
        // An item outside the selection becomes the only one selected. A click inside the
        // selection keeps all of it, and one on empty space changes nothing.
        m_view.selectionModel()->setCurrentIndex(index,
                                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    m_view.setFocus(Qt::MouseFocusReason);
    content::showContextMenu(position);
    return true;
}
