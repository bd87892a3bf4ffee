#pragma once

#include <QSlider>

/// The thin look of a standard slider, as the timeline has it: a 2-point grey track, the played part as two 1-point
/// blue lines up to the knob, and a 2 × 8 white knob. Plain geometry and painting, for any bar.
struct DXPlaySliderCell {
    static constexpr int kKnobWidth = 2;
    static constexpr int kKnobHeight = 8;
    static constexpr int kTrackHeight = 2;

    /// The knob in the control's coordinates. It stands at the value's share of the bar, counted from the bar's left
    /// edge; a range of no length puts it at the start.
    static QRect knobRect(const QRect& bar, double value, double minimum, double maximum);

    /// The track across the bar, and the played part from its left edge to just before the knob.
    static void drawBar(QPainter& painter, const QRect& bar, const QRect& knob);

    static void drawKnob(QPainter& painter, const QRect& knob, const QColor& color = Qt::white);
};

/// A standard horizontal slider in the players' thin look. A press or a drag puts the value under the pointer; the
/// keys step it as on any slider.
class DXPlaySlider : public QSlider {
    Q_OBJECT
public:
    explicit DXPlaySlider(QWidget* parent = nullptr);

    /// Where the track lies: the room on the right keeps the knob inside at the maximum.
    QRect barRect() const;
    QRect knobRect() const { return DXPlaySliderCell::knobRect(barRect(), value(), minimum(), maximum()); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void moveTo(double x);
};
