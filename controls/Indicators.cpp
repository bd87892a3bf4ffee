/*
 * Paints spinners, progress rings, progress bars and a bar of shares. The static paint functions
 * do the drawing for the widgets and for item delegates alike, so both look the same. Moving
 * indicators keep no frame counter: each paint works out its position from the clock and starts a
 * timer, whose event stops it and asks for the next paint. Setters only store a value and call
 * `update`, so the loop starts and ends in `paintEvent`.
 */
#include "controls/Indicators.h"

#include "controls/Look.h"
#include "platform/Log.h"

namespace {

constexpr int kFrameInterval = 33;
constexpr int kBarSteps = 10000;
constexpr int kBarThickness = 6;

/// Runs from 0 to 1 once in each period, in step for all indicators.
qreal phase(int periodMilliseconds)
{
    // With a period of 900, a clock at 1350 ms leaves 450 and gives 0.5. Nothing is stored per
    // widget, which is what keeps them in step.
    return qreal(QDeadlineTimer::current().deadline() % periodMilliseconds) / periodMilliseconds;
}

/// Draws a faint ring with a part of it in colour. Both numbers are fractions of a turn, clockwise from the top.
void paintArc(QPainter& painter, const QRect& rect, qreal start, qreal length, const QColor& color)
{
    const qreal side = std::min(rect.width(), rect.height());
    const qreal thickness = std::max(2.0, side / 9);
    // The pen is centred on the circle's line, so the circle shrinks by a full thickness, and one
    // pixel more, to keep the stroke inside. A side of 18 gives a thickness of 2 and a diameter of
    // 15.
    QRectF circle(0, 0, side - thickness - 1, side - thickness - 1);
    circle.moveCenter(QRectF(rect).center());
    // QPainter counts angles in sixteenths of a degree, anticlockwise from three o'clock.
    constexpr int turn = 360 * 16;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(255, 255, 255, 34), thickness));
    painter.drawEllipse(circle);
    painter.setPen(QPen(color, thickness, Qt::SolidLine, Qt::RoundCap));
    // A quarter turn moves the origin to the top, and the minus signs turn the direction
    // clockwise. A start of 0 and a length of 0.25 begin at 1440 and span -1440, ending at three
    // o'clock.
    painter.drawArc(circle, qRound((0.25 - start) * turn), -qRound(length * turn));
    painter.restore();
}

QRectF barTrack(const QRect& rect)
{
    const int thickness = std::min(kBarThickness, rect.height());
    return QRect(rect.x(), rect.y() + (rect.height() - thickness) / 2, rect.width(), thickness);
}

QPainterPath capsule(const QRectF& rect)
{
    QPainterPath path;
    path.addRoundedRect(rect, rect.height() / 2, rect.height() / 2);
    return path;
}

} // namespace

DXSlateIndicator::DXSlateIndicator(QWidget* parent) : QWidget(parent), m_color(look::colors().text)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void DXSlateIndicator::setAnimating(bool animating)
{
    // The timer isn't touched here: a stopped spinner gets at most one more tick, and the paint
    // that follows doesn't start it again.
    m_animating = animating;
    update();
}

void DXSlateIndicator::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void DXSlateIndicator::setDisplayedWhenStopped(bool displayed)
{
    m_displayedWhenStopped = displayed;
    update();
}

void DXSlateIndicator::paintSpinner(QPainter& painter, const QRect& rect, const QColor& color)
{
    paintArc(painter, rect, phase(900), 0.28, color);
}

QSize DXSlateIndicator::sizeHint() const
{
    return {look::kIconSize, look::kIconSize};
}

void DXSlateIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_animating) {
        paintSpinner(painter, rect(), m_color);
        m_frames.start(kFrameInterval, this); // Each frame asks for the next, so a hidden spinner costs nothing.
    } else if (m_displayedWhenStopped) {
        paintArc(painter, rect(), 0, 0, m_color);
    }
}

void DXSlateIndicator::timerEvent(QTimerEvent*)
{
    // A QBasicTimer repeats until stopped. Stopping it here leaves the next frame to `paintEvent`,
    // which doesn't come while the widget is hidden.
    m_frames.stop();
    update();
}

DXProgressIndicator::DXProgressIndicator(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void DXProgressIndicator::showProgress(double fraction)
{
    if (fraction < 0)
        return;
    m_progress = std::min(fraction, 1.0);
    update();
}

void DXProgressIndicator::setRingColor(const QColor& color)
{
    m_color = color;
    update();
}

void DXProgressIndicator::paintRing(QPainter& painter, const QRect& rect, double fraction, const QColor& color)
{
    paintArc(painter, rect, 0, std::clamp(fraction, 0.0, 1.0), color.isValid() ? color : look::colors().accent);
}

QSize DXProgressIndicator::sizeHint() const
{
    return {20, 20};
}

void DXProgressIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintRing(painter, rect(), m_progress, m_color);
}

DXSlateAppProgressBar::DXSlateAppProgressBar(QWidget* parent) : QProgressBar(parent)
{
    // QProgressBar holds whole numbers, so a fraction is kept in steps of 1/10000: 0.5 is stored
    // as 5000, and `floatValue` divides it back.
    setRange(0, kBarSteps);
    setValue(0);
    setTextVisible(false);
    setFixedHeight(kBarThickness);
}

void DXSlateAppProgressBar::setFloatValue(double fraction)
{
    if (fraction >= 0 && fraction <= 1)
        setValue(qRound(fraction * kBarSteps));
    else
        logLine("A progress of %f is out of range", fraction);
}

double DXSlateAppProgressBar::floatValue() const
{
    return double(value()) / kBarSteps;
}

void DXSlateAppProgressBar::setAnimates(bool animates)
{
    m_animates = animates;
    update();
}

void DXSlateAppProgressBar::paintBar(QPainter& painter, const QRect& rect, double fraction, const QColor& color)
{
    QRectF bar = barTrack(rect);
    const qreal radius = bar.height() / 2;
    look::paintRounded(painter, bar, QColor(255, 255, 255, 28), {}, radius);
    if (fraction > 0) {
        // Never narrower than it is high, or the round ends would collapse: on a track of 200 by
        // 6, a fraction of 0.01 would be 2 wide and is drawn 6 wide.
        bar.setWidth(std::max(bar.height(), bar.width() * std::min(fraction, 1.0)));
        look::paintRounded(painter, bar, color.isValid() ? color : look::colors().accent, {}, radius);
    }
}

void DXSlateAppProgressBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintBar(painter, rect(), floatValue());
    if (!m_animates)
        return;

    constexpr qreal pitch = 8;
    // The gradient runs diagonally over 8 by 8 pixels, so along the bar it repeats every 16. One
    // period shifts it by just those 16 pixels, and the stripes start over without a jump.
    const QPointF start(2 * pitch * phase(700), 0);
    QLinearGradient stripes(start, start + QPointF(pitch, pitch));
    stripes.setSpread(QGradient::RepeatSpread);
    const QColor light(255, 255, 255, 26);
    // Nearly half of each repeat is light and nearly half clear; the short ramps between them
    // soften the edges.
    stripes.setStops({{0, light}, {0.45, light}, {0.5, Qt::transparent}, {0.95, Qt::transparent}, {1, light}});
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(capsule(barTrack(rect())), stripes);
    m_frames.start(kFrameInterval, this);
}

void DXSlateAppProgressBar::timerEvent(QTimerEvent*)
{
    m_frames.stop();
    update();
}

DXSlateDiskUsageView::DXSlateDiskUsageView(QWidget* parent) : QWidget(parent)
{
    setFixedHeight(10);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void DXSlateDiskUsageView::setSegments(const QList<Segment>& segments)
{
    m_segments = segments;
    update();
}

void DXSlateDiskUsageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath whole = capsule(rect());
    painter.fillPath(whole, QColor(255, 255, 255, 28));
    int x = 0;
    for (const Segment& segment : std::as_const(m_segments)) {
        if (segment.share <= 0)
            continue;
        const int length = qCeil(segment.share * width()); // Even the smallest share shows.
        // Each share fills the whole capsule through a clip of its own, which replaces the one
        // before. Only the outer ends of the bar come out rounded, and lengths that add up past
        // the width through rounding up stay inside the shape.
        painter.setClipRect(x, 0, length, height());
        painter.fillPath(whole, segment.color);
        x += length;
    }
}
