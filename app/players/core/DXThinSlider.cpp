/*
 * Draws a timeline with a playhead, an in/out range and annotation pins, and turns pointer and
 * wheel input into changes of these. xOf and valueAt convert between values and points, and both
 * painting and hit tests build on them. Each kind of mark has a strip with its marks, its selected
 * and its current one. Changes of the value pass through setValue, which clamps it and finds the
 * current marks; updateKnob adds the signal for changes made by the user. A press settles what is
 * dragged, moves follow that choice, and pointAt keeps hover, cursor and popover in step with the
 * pointer.
 */
#include "app/players/core/DXThinSlider.h"

#include "controls/DXSlatePopover.h"
#include "controls/Look.h"
#include "platform/Texts.h"

using client::AnnotationList;
using client::AnnotationPtr;

namespace {

// Half a pin's width, so a pin centred on the first or last value still fits.
constexpr double kSideRoom = 4.5; // for a pin at either end
constexpr double kTrackHeight = 3;
constexpr double kRangeHeight = 10;
constexpr double kEdgeReach = 3;
constexpr QSizeF kPin(9, 10);
constexpr double kPinGap = 3;
constexpr QColor kRangeColor(255, 203, 46);

/// A house shape whose tip touches the track.
QPolygonF pinShape(const QRectF& rect, bool pointsDown)
{
    // The base is the flat side away from the track; the sides run straight to half the height and
    // then meet at the tip.
    const double base = pointsDown ? rect.top() : rect.bottom();
    const double tip = pointsDown ? rect.bottom() : rect.top();
    const double waist = rect.center().y();
    return QList<QPointF>{{rect.left(), base},
                          {rect.right(), base},
                          {rect.right(), waist},
                          {rect.center().x(), tip},
                          {rect.left(), waist}};
}

} // namespace

QColor markColor(client::MarkerType kind)
{
    static constexpr std::array colors{QColor(63, 150, 240), QColor(244, 164, 92), QColor(118, 196, 98)};
    // The kind's number is the index, so the colours must stand in the order of MarkerType, one
    // for each kind.
    return colors[size_t(kind)];
}

QColor markColor(const client::DXAnnotation& mark)
{
    static constexpr QColor kReject(232, 94, 94);
    // The reject flag counts only on a Favorite; on other kinds it changes nothing.
    return mark.markerType == client::MarkerType::Favorite && mark.isReject ? kReject : markColor(mark.markerType);
}

DXThinSlider::DXThinSlider(QWidget* parent) : QWidget(parent)
{
    // Without tracking, moves would arrive only with a button held, and hovering would not work.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(LocalizedString("play.timeline"));
}

QSize DXThinSlider::sizeHint() const
{
    return {200, 30};
}

void DXThinSlider::setValue(double value)
{
    // No signal is sent from here, so a caller can follow playback without being told of its own
    // change.
    m_value = std::clamp(value, minValue(), m_maxValue);
    findCurrentMarks();
    update();
}

void DXThinSlider::setMaxValue(double value)
{
    // At least 1, because xOf divides by it. The value is then set again so that it is clamped to
    // the new end.
    m_maxValue = std::max(value, 1.0);
    setValue(m_value);
}

void DXThinSlider::updateKnob(double value)
{
    setValue(value);
    emit valueChanged(m_value);
}

void DXThinSlider::setMarkRange(double markIn, double markOut)
{
    // The two marks are stored as given, without sorting; paintEvent copes with a reversed pair.
    m_markIn = markIn;
    m_markOut = markOut;
    update();
    emit markRangeChanged();
}

void DXThinSlider::setMarks(Kind kind, const AnnotationList& marks)
{
    Strip& changed = strip(kind);
    // Only a hovered mark that belonged to this strip can be lost here; one of another kind stays
    // hovered.
    if (changed.marks.contains(m_hovered) && !marks.contains(m_hovered))
        m_hovered.reset();
    changed.marks = marks;
    for (AnnotationPtr* mark : {&changed.selected, &changed.current}) {
        // A selected or current mark must not outlive its place in the list.
        if (!marks.contains(*mark))
            mark->reset();
    }
    update();
    emit marksChanged();
}

void DXThinSlider::setAnnotations(const AnnotationList& annotations)
{
    for (const Kind kind : kMarkKinds) {
        AnnotationList marks = annotations;
        // The list is copied for each kind and the other kinds are removed, so a kind with no
        // annotations gets an empty strip.
        marks.removeIf([kind](const AnnotationPtr& mark) { return mark->markerType != kind; });
        setMarks(kind, marks);
    }
}

void DXThinSlider::setCurrentMark(Kind kind, const AnnotationPtr& mark)
{
    strip(kind).current = mark;
    update();
}

void DXThinSlider::findCurrentMarks()
{
    // The fraction is cut off, so a value of 120.7 matches marks that start at frame 120. Only the
    // start counts: one frame later the mark is no longer current, however long it lasts.
    const auto startsHere = [frame = qint64(m_value)](const AnnotationPtr& mark) { return mark->startFrame == frame; };
    for (const Kind kind : kMarkKinds) {
        Strip& marks = strip(kind);
        // Of several that start together, the one that was chosen stays.
        if (marks.current && startsHere(marks.current))
            continue;
        const auto last = std::find_if(marks.marks.crbegin(), marks.marks.crend(), startsHere);
        const AnnotationPtr found = last == marks.marks.crend() ? nullptr : *last;
        // The selection follows only when the current mark really changes, and never for Marker
        // pins, whose selection is left to the press.
        if (std::exchange(marks.current, found) != found && kind != Kind::Marker)
            marks.selected = found;
    }
}

void DXThinSlider::setShowMarks(Kind kind, bool show)
{
    strip(kind).isShown = show;
    update();
}

void DXThinSlider::setShowMarkInOut(bool show)
{
    m_showMarkInOut = show;
    update();
}

void DXThinSlider::setShowCurrentAnnotation(bool show)
{
    m_showCurrentAnnotation = show;
    update();
}

void DXThinSlider::setShowPosition(bool show)
{
    m_showPosition = show;
    update();
}

void DXThinSlider::setShowPopWindow(bool show)
{
    m_showPopWindow = show;
    updateDisplay();
}

void DXThinSlider::setPopView(QWidget* view, std::function<bool(double)> fill)
{
    // The old popover goes with its replacement. The fill function gets the value under the
    // pointer and returns false when there is nothing to show.
    delete m_popOver;
    m_popOver = new DXSlatePopover(view, this);
    m_popOver->setPassive();
    m_popOver->setPosition(DXSlatePopover::Position::Above);
    m_fillPopView = std::move(fill);
}

void DXThinSlider::updateDisplay()
{
    // Runs the hover logic again for the last known place, so the popover appears, refreshes or
    // closes without a mouse move.
    pointAt(m_pointer);
}

// Geometry.

QRectF DXThinSlider::barRect() const
{
    return {kSideRoom, (height() - kTrackHeight) / 2, std::max(1.0, width() - 2 * kSideRoom), kTrackHeight};
}

double DXThinSlider::xOf(double value) const
{
    // With a width of 209 the bar is 200 wide; at a maximum of 100, the value 50 stands at 4.5 +
    // 100 = 104.5. valueAt turns that back into 50.
    return kSideRoom + value * barRect().width() / m_maxValue;
}

double DXThinSlider::valueAt(double x) const
{
    return std::clamp((x - kSideRoom) * m_maxValue / barRect().width(), minValue(), m_maxValue);
}

QRect DXThinSlider::knobRect() const
{
    return {int(xOf(m_value)), 0, 1, height()};
}

QRectF DXThinSlider::pinRect(Kind kind, const client::DXAnnotation& mark) const
{
    const double middle = height() / 2.0;
    // Marker pins stand above the track, the others hang below it. At a height of 30 the middle is
    // 15, so they span 2 to 12 and 18 to 28.
    const double top = kind == Kind::Marker ? middle - kPinGap - kPin.height() : middle + kPinGap;
    // The side room is also half the pin's width, so taking it off centres the pin on its frame.
    return {QPointF(std::round(xOf(double(mark.startFrame)) - kSideRoom), top), kPin};
}

bool DXThinSlider::showsRange() const
{
    return m_showMarkInOut && m_markIn != kNoMark && m_markOut != kNoMark;
}

DXThinSlider::Drag DXThinSlider::edgeAt(QPointF point) const
{
    if (!showsRange() || std::abs(point.y() - height() / 2.0) > kRangeHeight / 2)
        return Drag::None;
    // The in edge is tested first and wins when both are within reach.
    if (std::abs(point.x() - xOf(m_markIn)) <= kEdgeReach)
        return Drag::InEdge;
    return std::abs(point.x() - xOf(m_markOut)) <= kEdgeReach ? Drag::OutEdge : Drag::None;
}

/// The one that is drawn on top.
AnnotationPtr DXThinSlider::markAt(QPointF point) const
{
    AnnotationPtr found;
    for (const Kind kind : kMarkKinds) {
        for (const AnnotationPtr& mark : marks(kind)) {
            // The search goes on after a hit, so the last match in drawing order is returned.
            if (strip(kind).isShown && pinRect(kind, *mark).contains(point))
                found = mark;
        }
    }
    return found;
}

// The pointer.

bool DXThinSlider::event(QEvent* event)
{
    const QEvent::Type type = event->type();
    // No further move event comes in these cases, so the hover and the popover have to be cleared
    // here.
    if (type == QEvent::Leave || type == QEvent::Hide || type == QEvent::WindowDeactivate)
        pointAt(std::nullopt);
    return QWidget::event(event);
}

void DXThinSlider::pointAt(std::optional<QPointF> point)
{
    const bool isOverBar = point && point->x() >= barRect().left() && point->x() <= barRect().right();
    // The pointer is kept only while it is over the bar's length, but a pin may reach past the
    // ends and is hovered there too. During a drag nothing is hovered.
    m_pointer = isOverBar ? point : std::nullopt;
    m_hovered = point && m_drag == Drag::None ? markAt(*point) : nullptr;
    setCursor(point && edgeAt(*point) != Drag::None ? Qt::SizeHorCursor : Qt::ArrowCursor);
    if (m_pointer && m_showPopWindow)
        displayPopWindow(point->x(), valueAt(point->x()));
    else if (m_popOver)
        m_popOver->closePopover();
    update();
}

void DXThinSlider::displayPopWindow(double x, double value)
{
    // The fill function comes last, so it runs only when a popover exists; before setPopView it is
    // empty, and calling it would throw.
    if (!m_showPopWindow || !m_popOver || !m_fillPopView(value))
        return;
    const QPoint anchor(int(x), 0);
    m_popOver->displayPopoverWithView(this, {anchor, QSize(1, 1)});
    m_popOver->movePopoverToPoint(anchor);
}

void DXThinSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return event->ignore();
    emit activated();
    // QWidget passes a double click on to mousePressEvent by default, so the event's type tells
    // the two apart. The release needs to know it.
    m_isDoubleClick = event->type() == QEvent::MouseButtonDblClick;
    m_hovered = markAt(event->position());
    // An edge of the range wins over a pin at the same place, and grabbing it leaves the selection
    // as it was.
    m_drag = edgeAt(event->position());
    if (m_drag != Drag::None)
        return;
    for (Strip& marks : m_strips)
        marks.selected.reset();
    if (m_hovered)
        return chooseHoveredMark();
    // Only a press on the track or on the playhead moves it: one beside them, on no mark, is followed to its release.
    const QPointF at = event->position();
    // Within 5 points of the middle line anywhere along the track, or within 3 points of the
    // playhead at any height.
    const bool isOnTrack =
        std::abs(at.y() - height() / 2.0) <= kRangeHeight / 2 || std::abs(at.x() - xOf(m_value)) <= kEdgeReach;
    if (!isOnTrack)
        return;
    m_drag = Drag::Knob;
    dragTo(at.x());
}

void DXThinSlider::chooseHoveredMark()
{
    // The copy keeps the mark alive and unchanged, since the signals below may lead to setMarks,
    // which can reset m_hovered.
    const AnnotationPtr mark = m_hovered;
    for (Strip& marks : m_strips) {
        // The mark has to be current before the knob moves: findCurrentMarks then keeps it, even
        // if another mark starts on the same frame.
        if (marks.marks.contains(mark))
            marks.selected = marks.current = mark;
    }
    updateKnob(double(mark->startFrame));
    displayPopWindow(xOf(m_value), m_value);
    emit markSelected(mark);
}

void DXThinSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (m_drag != Drag::None)
        dragTo(event->position().x());
    pointAt(event->position());
}

void DXThinSlider::dragTo(double x)
{
    // The playhead goes along with a dragged edge, so the user sees the frame at which it will
    // lie.
    updateKnob(valueAt(x));
    if (m_drag == Drag::Knob)
        return;
    // An edge that crosses the other becomes that one.
    const double moved = std::floor(m_value);
    const double other = m_drag == Drag::InEdge ? m_markOut : m_markIn;
    // With a range of 100 to 200, the in edge dragged to 250 becomes the out edge and the range
    // 200 to 250. Dragged on to 180, it compares with 200 and is the in edge again. On the same
    // frame the role stays as it is.
    if (moved != other)
        m_drag = moved < other ? Drag::InEdge : Drag::OutEdge;
    setMarkRange(std::min(moved, other), std::max(moved, other));
}

void DXThinSlider::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_drag = Drag::None;
    // Over a mark the popover from the press stays open. Otherwise the hover is worked out again,
    // as the drag had suspended it. The signal gets its own copy of the pointer, since a receiver
    // may reset m_hovered.
    if (!m_hovered)
        pointAt(rect().contains(event->pos()) ? std::optional(event->position()) : std::nullopt);
    else if (m_isDoubleClick)
        emit markDoubleClicked(AnnotationPtr(m_hovered));
}

void DXThinSlider::scrollWheelWithEvent(const QWheelEvent& event)
{
    constexpr double kPixelsPerUnit = 0.25;
    // Angle deltas are eighths of a degree: a notch of 120 gives 15, which moves the knob 3.75
    // points. On a bar 200 wide with a maximum of 8000, that is 150 frames.
    const QPointF scroll = event.pixelDelta().isNull() ? QPointF(event.angleDelta()) / 8 : QPointF(event.pixelDelta());
    // With Shift, a vertical wheel scrolls sideways, unless the event already has a horizontal
    // part.
    const double sideways = scroll.x() == 0 && event.modifiers().testFlag(Qt::ShiftModifier) ? scroll.y() : scroll.x();
    if (sideways != 0)
        updateKnob(valueAt(xOf(m_value) + (event.inverted() ? sideways : -sideways) * kPixelsPerUnit));
}

// Painting.

void DXThinSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const look::Colors& colors = look::colors();
    const QRectF bar = barRect();
    const double middle = bar.center().y();
    const double knob = xOf(m_value);

    look::paintRounded(painter, bar, colors.border, {}, kTrackHeight / 2);
    look::paintRounded(painter, QRectF(bar.topLeft(), QPointF(knob, bar.bottom())), colors.accent, {},
                       kTrackHeight / 2);
    if (showsRange()) {
        const QRectF range(xOf(m_markIn), middle - kRangeHeight / 2, xOf(m_markOut) - xOf(m_markIn), kRangeHeight);
        painter.setPen(QPen(kRangeColor, 1.5));
        painter.setBrush(QColor(kRangeColor.red(), kRangeColor.green(), kRangeColor.blue(), 40));
        // A pair with the in mark after the out mark gives a negative width, which normalized()
        // turns round.
        painter.drawRoundedRect(range.normalized(), 2, 2);
    }
    for (const Kind kind : kMarkKinds)
        paintStrip(painter, kind);
    if (m_showPosition && m_pointer)
        painter.fillRect(QRectF(std::floor(m_pointer->x()), 1, 1, height() - 2), colors.danger);
    // The knob is painted last, so pins and the pointer's line never cover it.
    if (isEnabled())
        look::paintRounded(painter, QRectF(knob - 1.5, middle - 6, 3, 12), colors.brightText, {}, 1.5);
}

void DXThinSlider::paintStrip(QPainter& painter, Kind kind) const
{
    const Strip& marks = strip(kind);
    if (!marks.isShown)
        return;
    const auto paintPin = [&](const AnnotationPtr& mark, const QColor& border, bool isHovered = false) {
        painter.setPen(QPen(border, 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(isHovered ? markColor(*mark).lighter(130) : markColor(*mark));
        painter.drawPolygon(pinShape(pinRect(kind, *mark), kind == Kind::Marker));
    };
    const AnnotationPtr current = m_showCurrentAnnotation ? marks.current : nullptr;
    // A strip along the track shows how long the current mark lasts; one that runs past the end is
    // cut at the bar's right edge.
    if (current && kind != Kind::Marker) {
        const double from = xOf(double(current->startFrame));
        const double to = std::min(xOf(double(current->startFrame + current->duration)), barRect().right());
        painter.fillRect(QRectF(from, height() / 2.0 + kPinGap, to - from, 2), markColor(*current));
    }
    // Pins as dense as a transcript's would cover each other with their outlines.
    std::optional<double> lastX;
    for (const AnnotationPtr& mark : marks.marks) {
        const double x = xOf(double(mark->startFrame));
        // The distance is measured from the last pin drawn, not the last one skipped. With pins at
        // 10, 13 and 16, the second is 3 away and left out, the third 6 away and drawn.
        if (lastX && std::abs(x - *lastX) < kPin.width() / 2.0)
            continue;
        lastX = x;
        paintPin(mark, look::colors().content);
    }
    // The hovered and the current pin are painted after the others, so they lie on top and show
    // even if the loop left them out.
    if (m_hovered && m_hovered->markerType == kind)
        paintPin(m_hovered, look::colors().content, true);
    if (current)
        paintPin(current, look::colors().brightText);
}
