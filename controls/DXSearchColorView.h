#pragma once

#include "controls/ColorSwatches.h"

/// Picks one colour label in a form, such as a search criterion or a workflow action.
class DXSearchColorView : public ColorSwatches {
    Q_OBJECT
public:
    explicit DXSearchColorView(QWidget* parent = nullptr) : ColorSwatches(parent) {}

    int selectedColor() const { return m_selected; }
    void setSelectedColor(int label); ///< A number outside 0 to 7 is kept, and marks no swatch.

signals:
    /// The user clicked a swatch, be it the selected one.
    void colorViewDidSelectedLabel(int label);

protected:
    void pick(int label) override;
    int ringedLabel() const override { return m_selected; }
    void mousePressEvent(QMouseEvent* event) override;

private:
    int m_selected = 0;
};
