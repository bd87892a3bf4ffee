/*
 * Draws a zoomable world map and moves it by pointer, wheel or keys. The view keeps a shown region
 * and a target region: jumpTo sets both at once, while glideTo animates the shown one towards the
 * target. Every conversion between world and widget positions derives from the shown region, so a
 * change of it needs only a repaint. Painting layers coastlines, tiles, credit and pins, and
 * collects the addresses of absent tiles, which it requests once no glide runs. An arriving tile
 * triggers the next repaint.
 */
#include "app/metadata/map/MapView.h"

#include "app/metadata/map/Mercator.h"
#include "controls/Look.h"
#include "platform/Texts.h"

#include <cmath>

namespace {

constexpr int kTileSize = 256;
constexpr int kDeepestLevel = 19;
constexpr int kCoarserLevelsTried = 4;
constexpr double kSmallestSpan = 4e-6;      // a street
constexpr double kClosestFittedSpan = 5e-5; // a neighbourhood
constexpr double kLonePinSpan = 0.02;       // a region, which even the coastlines can tell
constexpr double kFitMargin = 1.5;
constexpr double kZoomStep = 2;
// A usual wheel notch reports 120 units, half a step, and so zooms by the square root of 2.
constexpr double kWheelUnitsPerStep = 240;
constexpr double kKeyPanShare = 0.25;
constexpr int kGlideMilliseconds = 300;
constexpr int kPinSize = 26;
constexpr int kWidestCallout = 320;

/// The way from one place to the nearest repeat of another.
QPointF shortestWay(const QPointF& from, const QPointF& to)
{
    // The world repeats every 1.0 sideways, so from x 0.9 to x 0.1 the way is 0.2 east and not 0.8
    // west. There is no repeat to the north or south, so y is a plain difference.
    return {std::remainder(to.x() - from.x(), 1.0), to.y() - from.y()};
}

MapView::Region limited(const MapView::Region& region)
{
    // At most one whole world fits across the shorter side.
    const double span = std::clamp(region.span, kSmallestSpan, 1.0);
    const QPointF& center = region.center;
    // The x wraps, so 1.25 becomes 0.25 and -0.1 becomes 0.9, while y stops at the edges of the
    // world.
    return {{center.x() - std::floor(center.x()), std::clamp(center.y(), 0.0, 1.0)}, span};
}

// The tip is the middle of the lower edge, so the icon stands on its place. Painting and hit
// testing share this box.
QRect pinRect(const QPointF& tip)
{
    return {qRound(tip.x()) - kPinSize / 2, qRound(tip.y()) - kPinSize, kPinSize, kPinSize};
}

void paintPin(QPainter& painter, const QPointF& tip, const QColor& color)
{
    const QRect rect = pinRect(tip);
    // The same icon, one pixel larger on each side, leaves a rim that sets the pin off from the
    // map.
    look::paintIcon(painter, rect.adjusted(-1, -1, 1, 1), "geo-alt-fill", look::colors().content);
    look::paintIcon(painter, rect, "geo-alt-fill", color);
}

} // namespace

MapView::MapView()
{
    setAccessibleName(LocalizedString("map.view"));
    // Qt then does not clear the widget before a paint, which holds only as long as
    // paintCoastlines fills the whole of it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    connect(&m_tiles, &MapTiles::tileArrived, this, qOverload<>(&QWidget::update));

    m_glide.setDuration(kGlideMilliseconds);
    m_glide.setEasingCurve(QEasingCurve::OutCubic);
    m_glide.setStartValue(0.0);
    m_glide.setEndValue(1.0);
    connect(&m_glide, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        const double share = value.toDouble();
        // The span changes by equal ratios, so that the zoom looks even: from 0.4 to 0.1 it is 0.2
        // at half way, not 0.25.
        m_shown = {m_start.center + shortestWay(m_start.center, m_target.center) * share,
                   m_start.span * std::pow(m_target.span / m_start.span, share)};
        update();
    });
    // A glide over the date line ends at an x such as 1.1 when the target is 0.1. The jump puts
    // the shown region back in range, and its repaint requests the tiles that were held back
    // during the glide.
    connect(&m_glide, &QVariantAnimation::finished, this, [this] { jumpTo(m_target); });
}

void MapView::setMapType(MapType type)
{
    m_type = type;
    update();
}

void MapView::setAnnotations(QList<DXMapAnnotation> pins)
{
    m_pins = std::move(pins);
    update();
}

const DXMapAnnotation* MapView::annotationWithID(const QString& id) const
{
    const auto found = std::ranges::find(m_pins, id, &DXMapAnnotation::id);
    return found == m_pins.end() ? nullptr : &*found;
}

void MapView::selectAnnotation(const QString& id)
{
    m_selectedID = id;
    update();
}

void MapView::showBounds(const QRectF& bounds)
{
    // A hidden view does not know its shape yet.
    const double aspect = isVisible() && height() > 0 ? std::max(1.0, 1.0 * width() / height()) : 1.0;
    // The span counts along the shorter side, so a wide view has more room sideways. At 800 by 400
    // the aspect is 2, and a box 0.2 wide and 0.05 high needs 1.5 * max(0.1, 0.05) = 0.15.
    const double span = kFitMargin * std::max(bounds.width() / aspect, bounds.height());
    // A single pin, or several at one place, gives a box without size, for which a fixed span is
    // used.
    glideTo({bounds.center(), span > 0 ? std::max(span, kClosestFittedSpan) : kLonePinSpan});
}

void MapView::showAllAnnotations()
{
    QList<QPointF> positions;
    for (const DXMapAnnotation& pin : m_pins)
        positions << pin.position;
    if (!positions.isEmpty())
        showBounds(mercator::boundsOf(positions));
}

double MapView::worldSize() const
{
    // The width of the whole world at the present zoom: with a shorter side of 500 and a span of
    // 0.25 it is 2000. The lower bound of 1 keeps an empty widget from giving zero, by which other
    // methods divide.
    return std::max(1, std::min(width(), height())) / m_shown.span;
}

QRectF MapView::visibleWorld() const
{
    // May reach below 0 or beyond 1 on both axes, and the painters deal with that themselves.
    QRectF visible({}, QSizeF(size()) / worldSize());
    visible.moveCenter(m_shown.center);
    return visible;
}

QPointF MapView::toView(const QPointF& position) const
{
    // Measured from the centre to the nearest repeat, so a place has one position in the view even
    // when the world shows more than once.
    return QRectF(rect()).center() + shortestWay(m_shown.center, position) * worldSize();
}

MapView::Region MapView::zoomedAt(const QPointF& point, double factor) const
{
    // The span is limited before the centre is worked out. At the deepest zoom the ratio below is
    // then 1 and the map stays put instead of drifting.
    const double span = limited({{}, m_shown.span / factor}).span;
    const QPointF offset = (point - QRectF(rect()).center()) / worldSize();
    // Keeps the place under the pointer where it is: when the span halves, the centre moves half
    // of the way to that place.
    return {m_shown.center + offset * (1 - span / m_shown.span), span};
}

void MapView::jumpTo(const Region& region)
{
    // The target follows too, since key presses and region() start from it.
    m_shown = m_target = limited(region);
    m_glide.stop();
    update();
}

void MapView::glideTo(const Region& region)
{
    // There is nobody to watch a glide in a hidden view, so it takes the new region at once.
    if (!isVisible())
        return jumpTo(region);
    m_glide.stop();
    // Starting from what is shown, not from the old target, lets a new glide take over from a
    // running one without a leap.
    m_start = m_shown;
    m_target = limited(region);
    m_glide.start();
}

const DXMapAnnotation* MapView::annotationAt(const QPointF& point) const
{
    const auto isHit = [&](const DXMapAnnotation& pin) {
        return pinRect(toView(pin.position)).contains(point.toPoint());
    };
    // Searched from the end, because paintEvent draws the list in order and a later pin covers an
    // earlier one.
    const auto topmost = std::find_if(m_pins.rbegin(), m_pins.rend(), isHit);
    return topmost == m_pins.rend() ? nullptr : &*topmost;
}

void MapView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    paintCoastlines(painter);

    const bool isStandard = m_type == MapType::Standard;
    QStringList missing;
    // Both calls add to the same list of missing tiles, since each request replaces the one before
    // it.
    const bool hasTiles = paintTiles(painter, isStandard ? maptiles::standardURL() : maptiles::satelliteURL(), missing);
    if (m_type == MapType::Hybrid)
        paintTiles(painter, maptiles::labelsURL(), missing);
    // Tiles of the levels that a glide merely passes through are not fetched.
    if (m_glide.state() != QAbstractAnimation::Running)
        m_tiles.request(missing);
    paintCredit(painter, !hasTiles    ? LocalizedString("map.offline")
                         : isStandard ? maptiles::standardCredit()
                                      : maptiles::satelliteCredit());

    // A tip just outside the widget can still have part of its icon inside.
    const QRectF reach = rect().adjusted(-kPinSize, -kPinSize, kPinSize, kPinSize);
    for (const DXMapAnnotation& pin : m_pins) {
        if (const QPointF tip = toView(pin.position); reach.contains(tip))
            paintPin(painter, tip, look::colors().danger);
    }
    // The selected pin is drawn a second time, over its neighbours, in its own colour.
    if (const DXMapAnnotation* pin = selectedAnnotation(); pin && reach.contains(toView(pin->position))) {
        paintPin(painter, toView(pin->position), look::colors().accent);
        paintCallout(painter, *pin);
    }
}

void MapView::paintCoastlines(QPainter& painter) const
{
    const look::Colors& colors = look::colors();
    const bool isStandard = m_type == MapType::Standard;
    painter.fillRect(rect(), isStandard ? colors.content : colors.selection.darker(380));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(isStandard ? colors.raised : colors.success.darker(320));
    // A pen of width 0 stays one pixel wide under the large scale set below.
    painter.setPen(QPen(colors.border, 0));

    const QRectF visible = visibleWorld();
    // One round for each copy of the world in view: from -0.2 to 0.8 these are the copies -1 and
    // 0.
    for (double repeat = std::floor(visible.left()); repeat < visible.right(); ++repeat) {
        const QRectF part = visible.translated(-repeat, 0);
        // Points are first moved by the corner of the visible part and then scaled, the reverse of
        // the order in which the calls are written.
        painter.setTransform(QTransform::fromScale(worldSize(), worldSize()).translate(-part.x(), -part.y()));
        for (const QPainterPath& land : mercator::landMasses()) {
            if (land.controlPointRect().intersects(part))
                painter.drawPath(land);
        }
    }
    painter.restore();
}

/// Says whether it painted any. A coarser tile stands in for one that is missing.
bool MapView::paintTiles(QPainter& painter, const QString& pattern, QStringList& missing) const
{
    if (pattern.isEmpty())
        return false;
    // Picks the level whose tiles come closest to their natural size: a world of 2048 points is 8
    // tiles wide, which is level 3.
    const int level = std::clamp(qRound(std::log2(worldSize() / kTileSize)), 0, kDeepestLevel);
    const int count = 1 << level;
    const QRectF visible = visibleWorld();
    const auto corner = [&](int column, int row) {
        // Rounding the corners to whole points makes neighbouring tiles share an edge, so no seams
        // show between them.
        return ((QPointF(column, row) / count - visible.topLeft()) * worldSize()).toPoint();
    };

    bool hasPainted = false;
    for (int row = std::max(0, qFloor(visible.top() * count)); row < std::min(1.0, visible.bottom()) * count; ++row) {
        for (int place = qFloor(visible.left() * count); place < visible.right() * count; ++place) {
            // The count is a power of two, so the mask wraps columns, negative ones included: with
            // 8 columns, place -1 is column 7.
            const int column = place & (count - 1);
            for (int up = 0; up <= std::min(level, kCoarserLevelsTried); ++up) {
                // Each level up halves both indexes, and so gives the tile that contains this one.
                const QString address = MapTiles::address(pattern, level - up, column >> up, row >> up);
                if (const QImage* tile = m_tiles.cached(address)) {
                    const int parts = 1 << up;
                    const double side = 1.0 * tile->width() / parts;
                    painter.drawImage(QRectF(corner(place, row), corner(place + 1, row + 1)), *tile,
                                      QRectF(column % parts * side, row % parts * side, side, side));
                    hasPainted = true;
                    break;
                }
                // Only the tile of the proper level is asked for; the coarser ones serve if they
                // happen to be cached.
                if (up == 0)
                    missing << address;
            }
        }
    }
    return hasPainted;
}

void MapView::paintCallout(QPainter& painter, const DXMapAnnotation& pin) const
{
    const QFontMetrics title(look::font(look::Font::Strong));
    const QFontMetrics subtitle(look::font(look::Font::Small));
    const int textWidth = std::max(title.horizontalAdvance(pin.title), subtitle.horizontalAdvance(pin.subtitle)) + 1;
    // Both lines share one box, the title at its top and the subtitle at its bottom, so its height
    // is the sum of the two.
    QRect text(0, 0, std::min(textWidth, kWidestCallout), title.height() + subtitle.height());
    const QRect head = pinRect(toView(pin.position));
    text.moveCenter(head.center());
    text.moveBottom(head.top() - look::kMargin);

    const int padding = look::kSpacing;
    look::paintRounded(painter, text.adjusted(-padding, -padding, padding, padding), look::colors().window,
                       look::colors().border);
    painter.setFont(look::font(look::Font::Strong));
    painter.setPen(look::colors().text);
    painter.drawText(text, Qt::AlignTop, title.elidedText(pin.title, Qt::ElideMiddle, text.width()));
    painter.setFont(look::font(look::Font::Small));
    painter.setPen(look::colors().secondaryText);
    painter.drawText(text, Qt::AlignBottom, pin.subtitle);
}

void MapView::paintCredit(QPainter& painter, const QString& credit) const
{
    painter.setFont(look::font(look::Font::Small));
    QRect box({}, painter.fontMetrics().size(0, credit) + QSize(look::kMargin, look::kSpacing / 2));
    box.moveBottomRight(rect().bottomRight());
    painter.fillRect(box, look::colors().panel);
    painter.setPen(look::colors().secondaryText);
    painter.drawText(box, Qt::AlignCenter, credit);
}

void MapView::mousePressEvent(QMouseEvent* event)
{
    m_lastPointer = event->position();
    m_isPanning = false;
}

void MapView::mouseMoveEvent(QMouseEvent* event)
{
    // Mouse tracking also delivers moves without a button, which only choose the cursor.
    if (!event->buttons().testFlag(Qt::LeftButton))
        return setCursor(annotationAt(event->position()) ? Qt::PointingHandCursor : Qt::OpenHandCursor);
    const QPointF way = event->position() - m_lastPointer;
    // Once the pointer has gone far enough the press stays a drag, even if later moves are tiny.
    // Until then m_lastPointer is left alone, so that slow moves add up.
    m_isPanning |= way.manhattanLength() >= QApplication::startDragDistance();
    if (!m_isPanning)
        return;
    m_lastPointer = event->position();
    setCursor(Qt::ClosedHandCursor);
    jumpTo({m_shown.center - way / worldSize(), m_shown.span});
}

void MapView::mouseReleaseEvent(QMouseEvent* event)
{
    setCursor(Qt::OpenHandCursor);
    const DXMapAnnotation* pin = annotationAt(event->position());
    // The signal carries a copy of the ID, because a receiver may call setAnnotations and so
    // destroy the pin it came from.
    if (pin && !m_isPanning && event->button() == Qt::LeftButton)
        emit annotationClicked(QString(pin->id));
}

void MapView::mouseDoubleClickEvent(QMouseEvent* event)
{
    glideTo(zoomedAt(event->position(), kZoomStep));
}

void MapView::wheelEvent(QWheelEvent* event)
{
    // Jumps rather than glides, so the map keeps up with the small steps of a smooth wheel.
    jumpTo(zoomedAt(event->position(), std::pow(kZoomStep, event->angleDelta().y() / kWheelUnitsPerStep)));
}

void MapView::keyPressEvent(QKeyEvent* event)
{
    const auto pan = [this](int east, int south) {
        // Based on the target, so that quick key presses add up while the map is still gliding.
        centerOn(m_target.center + QPointF(east, south) * m_target.span * kKeyPanShare);
    };
    switch (event->key()) {
    case Qt::Key_Left:
        return pan(-1, 0);
    case Qt::Key_Right:
        return pan(1, 0);
    case Qt::Key_Up:
        return pan(0, -1);
    case Qt::Key_Down:
        return pan(0, 1);
    case Qt::Key_Plus:
    // On many keyboards the plus sign is Shift with this key, so zooming in works without Shift.
    case Qt::Key_Equal:
        return zoomBy(kZoomStep);
    case Qt::Key_Minus:
        return zoomBy(1 / kZoomStep);
    default:
        QWidget::keyPressEvent(event);
    }
}
