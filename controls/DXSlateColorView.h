#pragma once

#include <QWidget>

class QHBoxLayout;

/// A surface of one colour, with hairlines along the chosen edges.
class DXSlateColorView : public QWidget {
    Q_OBJECT
public:
    explicit DXSlateColorView(const QColor& color, Qt::Edges lines = {}, QWidget* parent = nullptr);

    /// A hairline, to divide the things in a layout.
    static DXSlateColorView* divider(Qt::Orientation orientation = Qt::Horizontal, QWidget* parent = nullptr);

    void setColor(const QColor& color);
    QColor color() const { return m_color; }
    void setBorderColor(const QColor& color);

    /// Makes it a card: rounded, and bordered all round when it has any line.
    void setRounded(bool rounded);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QColor m_color;
    QColor m_borderColor;
    Qt::Edges m_lines;
    bool m_rounded = false;
};

/// The strip of controls above or below a pane. `line` is the edge that faces the pane.
class ControlBar : public DXSlateColorView {
    Q_OBJECT
public:
    explicit ControlBar(Qt::Edge line, QWidget* parent = nullptr);
    QHBoxLayout* row() const { return m_row; }

private:
    QHBoxLayout* m_row;
};
