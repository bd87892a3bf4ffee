/*
 * Shows a content widget in a bubble whose arrow points at an anchor. displayPopoverWithView()
 * records the anchor, the focus and the opener, has place() pick a side and lay out the bubble,
 * then watches the application's events until closePopover(). That filter closes the popover on
 * outside presses, hiding or deactivation, and queues place() when something moves. The instances
 * share openPopovers: through it and m_opener, nested popovers count as inside their opener and
 * close with it.
 */
#include "controls/DXSlatePopover.h"

#include "controls/Look.h"

using Position = DXSlatePopover::Position;

namespace {

constexpr int kArrowHeight = 8;
constexpr int kArrowHalfWidth = 8;
constexpr int kCorner = 8;
constexpr int kRim = kArrowHeight + 2; ///< Around the body: room for the arrow and the shadow.
constexpr int kInset = kRim + 2;       ///< Around the content.

/// The visible popovers, the newest last.
QList<DXSlatePopover*> openPopovers;

bool isVertical(Position position)
{
    return position == Position::Below || position == Position::Above;
}

/// The frame of a bubble on one side of its target, slid along that side to stay within `room`.
QRect frameAt(Position position, const QSize& size, const QRect& target, const QRect& room)
{
    QRect frame({}, size);
    frame.moveCenter(target.center());
    if (isVertical(position)) {
        position == Position::Below ? frame.moveTop(target.bottom()) : frame.moveBottom(target.top());
        // The outer max wins, so a bubble wider than the room keeps its left edge inside. In a
        // room from 0 to 299, a bubble 100 wide that would start at 250 is moved to 200.
        frame.moveLeft(std::max(room.left(), std::min(frame.left(), room.right() + 1 - size.width())));
    } else {
        position == Position::Right ? frame.moveLeft(target.right()) : frame.moveRight(target.left());
        frame.moveTop(std::max(room.top(), std::min(frame.top(), room.bottom() + 1 - size.height())));
    }
    return frame;
}

/// The wanted side if the bubble fits there, else the opposite one, else either of the others.
std::optional<Position> sideWithRoom(Position wanted, const QSize& size, const QRect& target, const QRect& room)
{
    // Relies on Position numbering its four sides so that opposite ones are two apart: a wanted 3
    // is tried as 3, 1, 0, 2.
    for (const int turn : {0, 2, 1, 3}) {
        const auto side = static_cast<Position>((static_cast<int>(wanted) + turn) % 4);
        if (room.contains(frameAt(side, size, target, room)))
            return side;
    }
    return {};
}

} // namespace

/// Lies over its anchor's window as a child of it, which needs nothing of the window manager. Only where that window
/// is too small does it become a window of its own.
class DXSlatePopover::Bubble : public QWidget {
public:
    explicit Bubble(DXSlatePopover& popover) : m_popover(popover)
    {
        setAttribute(Qt::WA_NoMousePropagation);
        setFocusPolicy(Qt::ClickFocus);
        QPalette colors = palette();
        colors.setColor(QPalette::Window, look::colors().raised);
        setPalette(colors);
        (new QVBoxLayout(this))->setContentsMargins(kInset, kInset, kInset, kInset);
    }

    QSize wantedSize() const
    {
        QSize size = layout()->totalSizeHint().expandedTo(layout()->totalMinimumSize());
        // Wrapped text gets taller as it gets narrower, so the height is asked for again at the
        // chosen width.
        if (layout()->hasHeightForWidth())
            size.setHeight(layout()->totalHeightForWidth(size.width()));
        return size;
    }

    // Rebuilds the outline with an arrow aimed at `target`, which is in the bubble's own
    // coordinates. Must run after setGeometry(), as it reads the current size.
    void pointAt(Position side, const QPoint& target)
    {
        const QRectF body = bodyRect();
        constexpr qreal keep = kCorner + kArrowHalfWidth;
        // The arrow's middle stays 16 from the body's ends, clear of the round corners: a body
        // from 10.5 to 190.5 allows 26.5 to 174.5. If the body is narrower than 32, both limits
        // meet at its centre, so the lower never passes the upper, as qBound requires.
        const qreal x = qBound(body.left() + std::min(keep, body.width() / 2), qreal(target.x()),
                               std::max(body.center().x(), body.right() - keep));
        const qreal y = qBound(body.top() + std::min(keep, body.height() / 2), qreal(target.y()),
                               std::max(body.center().y(), body.bottom() - keep));
        const QPointF base = isVertical(side) ? QPointF(x, side == Position::Below ? body.top() : body.bottom())
                                              : QPointF(side == Position::Right ? body.left() : body.right(), y);
        const qreal outward = side == Position::Below || side == Position::Right ? -1 : 1;
        const QPointF out = isVertical(side) ? QPointF(0, outward) : QPointF(outward, 0);
        const QPointF along = out.transposed() * (kArrowHalfWidth + 1);

        QPainterPath arrow;
        // The foot lies 1 inside the body and is 1 wider on each side, so the shapes overlap and
        // unite without a seam, and the arrow has exactly kArrowHalfWidth on each side where it
        // leaves the body.
        arrow.addPolygon(QPolygonF({base - out - along, base + out * kArrowHeight, base - out + along}));
        arrow.closeSubpath();
        m_shape = {};
        m_shape.addRoundedRect(body, kCorner, kCorner);
        m_shape = m_shape.united(arrow);
        // A window of its own is cut to the outline, which takes the shadow off; as a child it
        // needs no mask, for the host shows through the unpainted rim.
        isWindow() ? setMask(QRegion(m_shape.toFillPolygon().toPolygon())) : clearMask();
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        for (int spread = 1; spread < kRim - 2; ++spread) {
            const QRectF shadow = bodyRect().adjusted(-spread, 2 - spread, spread, 2 + spread);
            look::paintRounded(painter, shadow, QColor(0, 0, 0, 14), {}, kCorner + spread);
        }
        painter.setPen(look::colors().border);
        painter.setBrush(look::colors().raised);
        painter.drawPath(m_shape);
    }

    // Keys end here: they must not reach the sheet or window underneath.
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Escape)
            return m_popover.closePopover();
        if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
            return;
        for (QPushButton* button : findChildren<QPushButton*>()) {
            if (button->isDefault() && button->isVisible())
                return button->click();
        }
    }

    bool focusNextPrevChild(bool next) override
    {
        const auto step = [next](QWidget* from) {
            return next ? from->nextInFocusChain() : from->previousInFocusChain();
        };
        // As a child, the bubble shares the focus chain of the host window, so the walk skips what
        // is not inside it. The chain is a ring: back at the start, there is nowhere else to go
        // and the focus stays.
        QWidget* start = isAncestorOf(focusWidget()) ? focusWidget() : this;
        for (QWidget* widget = step(start); widget != start; widget = step(widget)) {
            if (isAncestorOf(widget) && widget->isVisible() && widget->isEnabled() && !widget->focusProxy() &&
                (widget->focusPolicy() & Qt::TabFocus)) {
                widget->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                break;
            }
        }
        return true;
    }

private:
    QRectF bodyRect() const { return QRectF(rect()).adjusted(kRim + 0.5, kRim + 0.5, -kRim - 0.5, -kRim - 0.5); }

    DXSlatePopover& m_popover;
    QPainterPath m_shape;
};

DXSlatePopover::DXSlatePopover(QWidget* content, QObject* parent)
    : QObject(parent), m_bubble(new Bubble(*this)), m_content(content)
{
    // Makes the content a child of the bubble, so it is deleted with it.
    m_bubble->layout()->addWidget(content);
    m_bubble->layout()->setSizeConstraint(QLayout::SetNoConstraint);
}

DXSlatePopover::~DXSlatePopover()
{
    // The bubble's children are told of its end while it is no longer a bubble: the filter must not look at it.
    qApp->removeEventFilter(this);
    openPopovers.removeAll(this);
    delete m_bubble;
}

DXSlatePopover* DXSlatePopover::showOnce(QWidget* content, QWidget* anchor, Position position, const QRect& part)
{
    auto* popover = new DXSlatePopover(content, anchor);
    // Deleted later, since closePopover() is still running when the signal comes. As a child of
    // the anchor, the popover goes with it at the latest.
    connect(popover, &DXSlatePopover::popOverClosed, popover, &QObject::deleteLater);
    popover->setPosition(position);
    popover->setClosesWhenApplicationBecomesInactive(true);
    popover->displayPopoverWithView(anchor, part);
    return popover;
}

QWidget* DXSlatePopover::popoverWindow() const
{
    return m_bubble;
}

void DXSlatePopover::setPassive()
{
    // Call this before displaying: the flag is read there to leave the focus alone.
    m_passive = true;
    m_closesOnOutsideClick = false;
    m_bubble->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_bubble->setAttribute(Qt::WA_ShowWithoutActivating);
}

void DXSlatePopover::displayPopoverWithView(QWidget* anchor, const QRect& part)
{
    if (m_visible || !anchor || !m_bubble)
        return;
    m_anchor = anchor;
    m_part = part;
    m_opener = nullptr;
    // The last match wins: a bubble inside another bubble's window lies within both, and the newer
    // one is the true opener.
    for (DXSlatePopover* other : std::as_const(openPopovers)) {
        if (other->m_bubble && other->m_bubble->isAncestorOf(anchor))
            m_opener = other;
    }
    m_previousFocus = QApplication::focusWidget();
    // Set before place(), which does nothing for a popover that is not visible.
    m_visible = true;
    openPopovers << this;
    place();
    qApp->installEventFilter(this);
    if (m_passive)
        return;

    m_bubble->activateWindow();
    // Without a field to focus, the bubble takes the focus itself, so that Escape and Return reach
    // it.
    if (QWidget* wanted = m_content->focusProxy() ? m_content->focusProxy() : m_content->focusWidget())
        wanted->setFocus(Qt::PopupFocusReason);
    else
        m_bubble->setFocus(Qt::PopupFocusReason);
}

void DXSlatePopover::movePopoverToPoint(const QPoint& pointInAnchor)
{
    m_part = QRect(pointInAnchor, QSize(1, 1));
    place();
}

void DXSlatePopover::toggle(QWidget* anchor)
{
    m_visible ? closePopover() : displayPopoverWithView(anchor);
}

void DXSlatePopover::closePopover()
{
    // Cleared first: moving the focus or hiding may lead back here, and the second call must end
    // at once.
    if (!std::exchange(m_visible, false))
        return;
    qApp->removeEventFilter(this);
    openPopovers.removeAll(this);
    const QPointer self(this);
    // A copy with guarded pointers, because closing one popover changes the list, and handlers of
    // its signal may delete others, this one included.
    for (const QPointer<DXSlatePopover>& other :
         QList<QPointer<DXSlatePopover>>(openPopovers.begin(), openPopovers.end())) {
        if (other && other->m_opener == this)
            other->closePopover();
    }
    if (self && m_bubble) {
        // Moving the focus first lets a field that is being edited commit.
        if (QWidget* focused = QApplication::focusWidget(); holds(focused))
            m_previousFocus ? m_previousFocus->setFocus(Qt::OtherFocusReason) : focused->clearFocus();
        m_bubble->hide();
    }
    if (self)
        emit popOverClosed();
}

void DXSlatePopover::place()
{
    if (!m_visible || !m_anchor || !m_bubble)
        return;
    QWidget* host = m_anchor->window();
    const QRect part = m_part.isNull() ? m_anchor->rect() : m_part;
    const QRect target(m_anchor->mapToGlobal(part.topLeft()), part.size());
    m_bubble->ensurePolished();
    const QSize size = m_bubble->wantedSize();

    QRect room(host->mapToGlobal(QPoint()), host->size());
    std::optional<Position> side = sideWithRoom(m_position, size, target, room);
    const bool needsWindow = !side || (m_bubble->isVisible() && m_bubble->isWindow());
    if (needsWindow) {
        room = host->screen()->availableGeometry();
        side = sideWithRoom(m_position, size, target, room).value_or(m_position);
    }
    // setParent() hides the widget, so it is called only on a change; the isHidden() branch below
    // then shows it again.
    if (m_bubble->parentWidget() != host || m_bubble->isWindow() != needsWindow)
        m_bubble->setParent(host, needsWindow ? Qt::Tool | Qt::FramelessWindowHint : Qt::WindowFlags());

    const QRect frame = frameAt(*side, size, target, room);
    // A child's geometry counts from the host's corner: with the host at 100, 100, a frame at 150,
    // 180 goes to 50, 80.
    m_bubble->setGeometry(needsWindow ? frame : frame.translated(-room.topLeft()));
    m_bubble->pointAt(*side, target.center() - frame.topLeft());
    if (m_bubble->isHidden()) {
        m_bubble->show();
        m_bubble->raise();
    }
}

bool DXSlatePopover::isAnyOpen()
{
    return !openPopovers.isEmpty();
}

bool DXSlatePopover::holds(const QWidget* widget) const
{
    // parentWidget() also leads from a window to its owner, so a dialog whose parent is in the
    // content counts as inside.
    for (; widget; widget = widget->parentWidget()) {
        if (widget == m_bubble)
            return true;
        // A popover opened from this one may have its bubble beside this one's, not in it, so the
        // way leads through its opener, at any depth.
        for (const DXSlatePopover* other : std::as_const(openPopovers)) {
            if (widget == other->m_bubble && other->m_opener && holds(other->m_opener->m_bubble))
                return true;
        }
    }
    return false;
}

void DXSlatePopover::pressed(QWidget* widget)
{
    // Menus, alerts and choosers are windows of their own, and the button that the popover hangs from toggles it.
    const QWidget* window = widget->window();
    // The anchor's own window is exempt: a popover in a modal dialog must still close when the
    // dialog is pressed.
    const bool inTransientWindow =
        window != m_anchor->window() && (window->isModal() || window->windowType() == Qt::Popup);
    // If the press closed it, the click that follows would make toggle() open it again.
    const bool onOwnButton = widget == m_anchor && qobject_cast<QAbstractButton*>(widget);
    if (!inTransientWindow && !onOwnButton && !holds(widget))
        closePopover();
}

bool DXSlatePopover::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_anchor || !m_bubble) {
        closePopover();
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // A press travels up to the parents of a widget that ignores it; only its first stop counts.
        if (auto* widget = qobject_cast<QWidget*>(watched); widget && m_closesOnOutsideClick) {
            if (!widget->childAt(static_cast<QMouseEvent*>(event)->pos()))
                pressed(widget);
        }
        break;
    case QEvent::Hide:
        if (watched == m_anchor || watched == m_anchor->window())
            closePopover();
        break;
    case QEvent::LayoutRequest:
    case QEvent::Move:
    case QEvent::Resize:
        // A layout request of the bubble means that its content may want another size. The call is
        // queued, so that place() does not change geometry while the event is being delivered.
        if (event->type() == QEvent::LayoutRequest ? watched == m_bubble
                                                   : watched == m_anchor || watched == m_anchor->window())
            QMetaObject::invokeMethod(this, &DXSlatePopover::place, Qt::QueuedConnection);
        break;
    case QEvent::ApplicationDeactivate:
        if (m_closesWhenInactive)
            closePopover();
        break;
    default:
        break;
    }
    // Nothing is consumed: the press that closes a popover still does its work where it landed.
    return false;
}
