/*
 * Draws a standard slider as a thin track with a narrow knob and lets the pointer set its value
 * directly. Painting and pointer handling share one bar rectangle, and moveTo reverses the
 * arithmetic that places the knob, so the knob lands under the pointer.
 */
#include "app/players/core/DXPlaySlider.h"

#include "controls/Look.h"

namespace {

constexpr QColor kTrackColor(204, 204, 204);
constexpr QColor kPlayedUpper(105, 194, 252);
constexpr QColor kPlayedLower(69, 168, 238);
constexpr int kHeight = 16;
constexpr int kWidth = 100;

} // namespace

QRect DXPlaySliderCell::knobRect(const QRect& bar, double value, double minimum, double maximum)
{
    // A range of no length would divide by zero.
    const double range = maximum - minimum;
    const double share = range > 0 ? (value - minimum) * bar.width() / range : 0;
    // The half point makes the smallest offset 1. On a bar 97 wide, the minimum gives round(0.5) =
    // 1, the middle round(49.0) = 49 and the maximum round(97.5) = 98.
    const int offset = int(std::round(float(share) + 0.5F));
    const int top = bar.top() + int(std::round((bar.height() - kKnobHeight) / 2.0));
    return {bar.left() + offset, top, kKnobWidth, kKnobHeight};
}

void DXPlaySliderCell::drawBar(QPainter& painter, const QRect& bar, const QRect& knob)
{
    painter.save();
    // Without antialiasing the one-point lines stay sharp; save and restore keep this from the
    // caller's painter.
    painter.setRenderHint(QPainter::Antialiasing, false);
    const int top = bar.top() + int(std::round((bar.height() - kTrackHeight) / 2.0));
    painter.fillRect(QRect(bar.left(), top, bar.width(), kTrackHeight), kTrackColor);
    // Lines from the bar's start to one point before the knob: none at all while the knob is at the start.
    const int played = knob.left() - bar.left() - 1;
    if (played > 0) {
        painter.fillRect(QRect(bar.left(), top, played, 1), kPlayedUpper);
        painter.fillRect(QRect(bar.left(), top + 1, played, 1), kPlayedLower);
    }
    painter.restore();
}

void DXPlaySliderCell::drawKnob(QPainter& painter, const QRect& knob, const QColor& color)
{
    painter.fillRect(knob, color);
}

DXPlaySlider::DXPlaySlider(QWidget* parent) : QSlider(Qt::Horizontal, parent)
{
    setTickPosition(NoTicks);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QRect DXPlaySlider::barRect() const
{
    // The bar gives up the knob's width plus its smallest offset, 3 points. In a control 100 wide
    // the last offset is 98, so the knob fills columns 98 and 99.
    return rect().adjusted(0, 0, -(DXPlaySliderCell::kKnobWidth + 1), 0);
}

QSize DXPlaySlider::sizeHint() const
{
    return {kWidth, kHeight};
}

QSize DXPlaySlider::minimumSizeHint() const
{
    return {DXPlaySliderCell::kKnobWidth * 8, kHeight};
}

void DXPlaySlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect knob = knobRect();
    DXPlaySliderCell::drawBar(painter, barRect(), knob);
    // The keyboard's place shows in the accent colour.
    if (isEnabled())
        DXPlaySliderCell::drawKnob(painter, knob, hasFocus() ? look::colors().accent : QColor(Qt::white));
}

void DXPlaySlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QSlider::mousePressEvent(event);
    // The slider has to be down before it moves, since QSlider emits sliderMoved only in that
    // state.
    setSliderDown(true);
    moveTo(event->position().x());
}

void DXPlaySlider::mouseMoveEvent(QMouseEvent* event)
{
    if (isSliderDown())
        moveTo(event->position().x());
}

void DXPlaySlider::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && isSliderDown())
        setSliderDown(false);
}

/// The value whose knob stands nearest the pointer.
void DXPlaySlider::moveTo(double x)
{
    const QRect bar = barRect();
    // The 1 taken off is the knob's smallest offset. On a bar 97 wide at 0, a pointer at 49.5
    // gives 48.5 / 97 = 0.5, the middle of the range. Pointers beyond the ends are held to the
    // minimum or maximum.
    const double share = bar.width() > 0 ? std::clamp((x - bar.left() - 1) / bar.width(), 0.0, 1.0) : 0;
    setSliderPosition(minimum() + int(std::lround(share * (maximum() - minimum()))));
}
