#include "app/browser/views/DXThumbnailBrowserView.h"

#include "app/browser/views/DXThumbnailCell.h"

#include <QScrollBar>

namespace {

constexpr int kNarrowestCell = 100;
constexpr int kWidestCell = 314; ///< Holds a thumbnail at its own size.
constexpr int kEdge = 6;
constexpr int kGap = 5;                ///< The border of a cell that counts as empty space.
constexpr auto kScrollSettles = 200ms; ///< After the last step of a wheel.

} // namespace

DXThumbnailBrowserView::DXThumbnailBrowserView(QWidget* parent) : QListView(parent)
{
    setFrameShape(NoFrame);
    setFlow(LeftToRight);
    setResizeMode(Adjust);
    setUniformItemSizes(true);
    setSelectionMode(ExtendedSelection);
    setSelectionRectVisible(true);
    setEditTriggers(NoEditTriggers);
    setVerticalScrollMode(ScrollPerPixel);
    setHorizontalScrollMode(ScrollPerPixel);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    viewport()->setAttribute(Qt::WA_Hover);
    setStrip(false);
    for (const QScrollBar* bar : {verticalScrollBar(), horizontalScrollBar()}) {
        connect(bar, &QScrollBar::sliderPressed, this, &DXThumbnailBrowserView::scrolled);
        connect(bar, &QScrollBar::sliderReleased, this, &DXThumbnailBrowserView::endLiveScroll);
    }
}

void DXThumbnailBrowserView::setZoomValue(double zoom)
{
    m_zoom = std::clamp(zoom, 0.0, 1.0);
    fitCells();
}

void DXThumbnailBrowserView::setStrip(bool strip)
{
    setWrapping(!strip);
    setViewportMargins(kEdge, strip ? 0 : kEdge, 0, 0);
    setVerticalScrollBarPolicy(strip ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(strip ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    fitCells();
}

QSize DXThumbnailBrowserView::fittingCellSize() const
{
    // Room for the scroll bar is always left, so that the cells stay as they are when it appears.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    if (!isWrapping())
        return DXThumbnailCell::sizeForHeight(maximumViewportSize().height() - bar);
    const int room = std::max(kNarrowestCell, maximumViewportSize().width() - bar - 2);
    const double wanted = std::lerp(kNarrowestCell, kWidestCell, m_zoom);
    const int columns = std::clamp(qRound(room / wanted), (room - 1) / kWidestCell + 1, room / kNarrowestCell);
    return DXThumbnailCell::sizeForWidth(room / columns);
}

void DXThumbnailBrowserView::fitCells()
{
    const QSize size = fittingCellSize();
    if (size == gridSize())
        return;
    // What the user was looking at stays in sight: the current item if that is on screen, else the first that is.
    const bool seesCurrent = currentIndex().isValid() && viewport()->rect().intersects(visualRect(currentIndex()));
    const QModelIndex anchor = seesCurrent ? currentIndex() : QListView::indexAt({kGap, kGap});
    const int anchorTop = visualRect(anchor).top();
    setGridSize(size);
    if (!anchor.isValid())
        return;
    doItemsLayout();
    verticalScrollBar()->setValue(verticalScrollBar()->value() + visualRect(anchor).top() - anchorTop);
    if (!isWrapping())
        scrollTo(anchor);
}

QModelIndex DXThumbnailBrowserView::indexAt(const QPoint& point) const
{
    const QModelIndex index = QListView::indexAt(point);
    return visualRect(index).adjusted(kGap, kGap, -kGap, -kGap).contains(point) ? index : QModelIndex();
}

void DXThumbnailBrowserView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command)
{
    // A rubber band takes the thumbnails that it touches, not those whose gap it ends in.
    const QRect band = rect.normalized().adjusted(kGap, kGap, -kGap, -kGap);
    if (state() == DragSelectingState)
        return QListView::setSelection(band.isValid() ? band : rect, command);
    const QModelIndex from = QListView::indexAt(rect.topLeft());
    const QModelIndex to = QListView::indexAt(rect.bottomRight());
    if (!from.isValid() || !to.isValid())
        return QListView::setSelection(rect, command);
    // With Shift, everything between the two items in reading order: one range, however many they are.
    selectionModel()->select(QItemSelection(std::min(from, to), std::max(from, to)), command);
}

QModelIndex DXThumbnailBrowserView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return QListView::moveCursor(action, modifiers);
    const int last = model()->rowCount() - 1;
    const int columns = isWrapping() ? std::max(1, (viewport()->width() - 1) / gridSize().width()) : 1;
    const auto moved = [&](int step) { return model()->index(std::clamp(current.row() + step, 0, last), 0); };
    switch (action) {
    case MoveLeft: // on past the end of a line, as in text
        return moved(-1);
    case MoveRight:
        return moved(1);
    case MoveUp:
        return current.row() >= columns ? moved(-columns) : current;
    case MoveDown: // also into a last line that is not full
        return current.row() / columns < last / columns ? moved(columns) : current;
    default:
        return QListView::moveCursor(action, modifiers);
    }
}

QRegion DXThumbnailBrowserView::visualRegionForSelection(const QItemSelection& selection) const
{
    // Qt lays out every selected cell to find what to repaint. When there are more than the screen holds, it is all of
    // what is on screen anyway.
    const QSize cell = gridSize().expandedTo({1, 1});
    const qsizetype onScreen = (viewport()->width() / cell.width() + 1) * (viewport()->height() / cell.height() + 2);
    qsizetype count = 0;
    for (const QItemSelectionRange& range : selection) {
        if ((count += range.height()) > onScreen)
            return viewport()->rect();
    }
    return QListView::visualRegionForSelection(selection);
}

void DXThumbnailBrowserView::updateGeometries()
{
    QListView::updateGeometries();
    // A notch of the wheel is three steps: one line of thumbnails.
    verticalScrollBar()->setSingleStep(gridSize().height() / 3);
    horizontalScrollBar()->setSingleStep(gridSize().width() / 3);
}

void DXThumbnailBrowserView::resizeEvent(QResizeEvent* event)
{
    fitCells();
    QListView::resizeEvent(event);
}

void DXThumbnailBrowserView::wheelEvent(QWheelEvent* event)
{
    if (isWrapping())
        QListView::wheelEvent(event);
    else
        QCoreApplication::sendEvent(horizontalScrollBar(), event);
}

void DXThumbnailBrowserView::focusInEvent(QFocusEvent* event)
{
    QListView::focusInEvent(event);
    viewport()->update(); // the colour of the selection follows the focus
}

void DXThumbnailBrowserView::focusOutEvent(QFocusEvent* event)
{
    QListView::focusOutEvent(event);
    viewport()->update();
}

bool DXThumbnailBrowserView::viewportEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
        m_pointer = static_cast<QHoverEvent*>(event)->position().toPoint();
        if (m_isScrolling)
            return true;
        break;
    case QEvent::HoverLeave:
        m_pointer.reset();
        break;
    default:
        break;
    }
    const bool handled = QListView::viewportEvent(event);
    // The platform view marks the cell under the pointer on a move as well.
    if (m_isScrolling && event->type() == QEvent::MouseMove)
        sendHover(QEvent::HoverLeave, {-1, -1});
    return handled;
}

void DXThumbnailBrowserView::verticalScrollbarValueChanged(int value)
{
    QListView::verticalScrollbarValueChanged(value); // marks the cell now under the pointer
    scrolled();
}

void DXThumbnailBrowserView::horizontalScrollbarValueChanged(int value)
{
    QListView::horizontalScrollbarValueChanged(value);
    scrolled();
}

void DXThumbnailBrowserView::scrolled()
{
    m_isScrolling = true;
    sendHover(QEvent::HoverLeave, {-1, -1});
    // A dragged scroll bar ends the scroll when it is let go.
    if (!verticalScrollBar()->isSliderDown() && !horizontalScrollBar()->isSliderDown())
        m_scrollEnd.once(kScrollSettles, [this] { endLiveScroll(); });
}

void DXThumbnailBrowserView::endLiveScroll()
{
    m_scrollEnd.stop();
    m_isScrolling = false;
    if (m_pointer)
        sendHover(QEvent::HoverMove, *m_pointer);
}

void DXThumbnailBrowserView::sendHover(QEvent::Type type, const QPoint& point)
{
    // Straight to the platform view, which keeps the mark; this view's own handler would take it for the pointer.
    QHoverEvent hover(type, point, viewport()->mapToGlobal(point), point);
    QListView::viewportEvent(&hover);
}
