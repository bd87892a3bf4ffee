#pragma once

#include <QWidget>

/// The eight colour labels in a row, from 0 (none) to 7 (grey), with the name of the one under the pointer. The base of
/// the pickers, which decide what a click means. The arrows, Space and Return work too.
class ColorSwatches : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCount = 8;
    static constexpr int kNoSwatch = -1;

    /// "None", "Red" and so on; empty for any other number.
    static QString colorNameForIndex(int label);

    /// For item delegates: a round swatch that fills the rectangle. Label 0 is an empty ring.
    static void paintSwatch(QPainter& painter, const QRectF& rect, int label);

    QRect rectForColorViewAtIndex(int label) const;

    /// The label under the pointer, or `kNoSwatch`.
    int overedLabel() const { return m_overed; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    explicit ColorSwatches(QWidget* parent);

    /// The user chose a label.
    virtual void pick(int label) = 0;

    /// The label that wears the selection ring just now.
    virtual int ringedLabel() const = 0;

    int labelAt(const QPoint& point) const;
    void setOveredLabel(int label);

    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent*) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent*) override;

private:
    int m_overed = kNoSwatch;
};
