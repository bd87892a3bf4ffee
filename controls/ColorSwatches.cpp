/*
 * Keeps painting and hit testing on one geometry: rectForColorViewAtIndex gives a label its cell,
 * and both paintEvent and labelAt go through it. The pointer and the arrow keys share one state,
 * the hovered label, which is changed through setOveredLabel and read back for the thin ring and
 * the name beside the row. Space and Return hand that label to the subclass's pick, while
 * ringedLabel lets the subclass say which swatch is the selected one.
 */
#include "controls/ColorSwatches.h"

#include "controls/Look.h"
#include "platform/Texts.h"

namespace {

constexpr int kPitch = 24;
constexpr int kSide = 20;
constexpr int kRingGap = 3;

} // namespace

ColorSwatches::ColorSwatches(QWidget* parent) : QWidget(parent)
{
    // Without tracking Qt sends moves only while a button is held, and hovering would show
    // nothing.
    setMouseTracking(true);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAccessibleName(LocalizedString("color.picker"));
}

QString ColorSwatches::colorNameForIndex(int label)
{
    static const QStringList keys{"color.none",  "color.red",  "color.orange", "color.yellow",
                                  "color.green", "color.blue", "color.purple", "color.gray"};
    // The range check also covers kNoSwatch, so paintEvent can pass the hovered label unchecked
    // and draw an empty name.
    return label >= 0 && label < kCount ? LocalizedString(keys[label]) : QString();
}

void ColorSwatches::paintSwatch(QPainter& painter, const QRectF& rect, int label)
{
    const QColor ring = label == 0 ? look::colors().secondaryText : QColor();
    look::paintRounded(painter, rect, look::colorFromColorType(label), ring, rect.height() / 2);
}

QRect ColorSwatches::rectForColorViewAtIndex(int label) const
{
    if (label < 0 || label >= kCount)
        return {};
    const QRect area = contentsRect();
    // With no margins label 3 starts at x = 1 + 3 * 24 = 73 and is 20 wide; the 4 pixels from 93
    // up to label 4 at 97 belong to no swatch.
    return {area.x() + 1 + label * kPitch, area.y() + (area.height() - kSide) / 2, kSide, kSide};
}

QSize ColorSwatches::minimumSizeHint() const
{
    return QSize(kCount * kPitch, look::kControlHeight).grownBy(contentsMargins());
}

QSize ColorSwatches::sizeHint() const
{
    const QFontMetrics metrics(look::font(look::Font::Small));
    int widestName = 0;
    // Room for the longest name is kept from the start, so the width need not change as the
    // pointer moves along the row.
    for (int label = 0; label < kCount; ++label)
        widestName = std::max(widestName, metrics.horizontalAdvance(colorNameForIndex(label)));
    return minimumSizeHint() + QSize(widestName + look::kSpacing, 0);
}

int ColorSwatches::labelAt(const QPoint& point) const
{
    for (int label = 0; label < kCount; ++label) {
        if (rectForColorViewAtIndex(label).contains(point))
            return label;
    }
    return kNoSwatch;
}

void ColorSwatches::setOveredLabel(int label)
{
    // Moves come often, so a repaint is asked for only when the label differs from the old one.
    if (std::exchange(m_overed, label) != label)
        update();
}

void ColorSwatches::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isEnabled() ? 1 : 0.4);
    for (int label = 0; label < kCount; ++label) {
        const QRectF rect = rectForColorViewAtIndex(label);
        // The selection colour wins when a swatch is both selected and hovered. The ring is 20
        // wide, and the gap of 3 on either side leaves 14 for the swatch.
        if (label == ringedLabel() || label == m_overed) {
            painter.setPen(QPen(label == ringedLabel() ? look::colors().brightText : look::colors().disabledText, 1.5));
            painter.drawEllipse(rect);
        }
        paintSwatch(painter, rect.adjusted(kRingGap, kRingGap, -kRingGap, -kRingGap), label);
    }
    painter.setFont(look::font(look::Font::Small));
    painter.setPen(look::colors().secondaryText);
    painter.drawText(contentsRect().adjusted(kCount * kPitch + look::kSpacing / 2, 0, 0, 0), Qt::AlignVCenter,
                     colorNameForIndex(m_overed));
}

void ColorSwatches::mouseMoveEvent(QMouseEvent* event)
{
    setOveredLabel(labelAt(event->pos()));
}

void ColorSwatches::leaveEvent(QEvent*)
{
    setOveredLabel(kNoSwatch);
}

void ColorSwatches::focusOutEvent(QFocusEvent*)
{
    setOveredLabel(kNoSwatch);
}

void ColorSwatches::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Left || key == Qt::Key_Right) {
        // The arrows start from the selection when nothing is hovered. If nothing is selected
        // either, -1 becomes 0 with both keys; at 7, Right stays at 7.
        const int from = m_overed == kNoSwatch ? ringedLabel() : m_overed;
        setOveredLabel(std::clamp(from + (key == Qt::Key_Left ? -1 : 1), 0, kCount - 1));
    } else if (m_overed != kNoSwatch && (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)) {
        pick(m_overed);
    } else {
        // Left to the parent, so that Return with no hovered swatch can still reach a dialog or
        // menu.
        event->ignore();
    }
}
