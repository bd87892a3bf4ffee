#pragma once

#include <QAbstractButton>

/// One round swatch that shows a colour label. With `setWantClickEvent` it is a button, and sends `clicked`.
class DXColorLabelPotView : public QAbstractButton {
    Q_OBJECT
public:
    explicit DXColorLabelPotView(QWidget* parent = nullptr);

    int selectedLabel() const { return m_label; }
    void setSelectedLabel(int label);

    /// Draws label 0 as an empty ring. Off by default, when it draws nothing.
    void setDisplayNoneLabel(bool display);
    void setWantClickEvent(bool want);

    QSize sizeHint() const override;

protected:
    bool hitButton(const QPoint& point) const override;
    void paintEvent(QPaintEvent*) override;

private:
    int m_label = 0;
    bool m_displayNoneLabel = false;
    bool m_wantClickEvent = false;
};
