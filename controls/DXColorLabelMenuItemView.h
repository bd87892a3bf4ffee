#pragma once

#include "controls/ColorSwatches.h"

#include <QBasicTimer>

class QMenu;
class QWidgetAction;

/// Picks a colour label in a menu or a popover. The picked swatch blinks, and then the menu closes.
class DXColorLabelMenuItemView : public ColorSwatches {
    Q_OBJECT
public:
    explicit DXColorLabelMenuItemView(QWidget* parent = nullptr);

    /// Adds a picker as an item of the menu, which owns it.
    static DXColorLabelMenuItemView* addToMenu(QMenu& menu);

    /// Its menu item; null outside a menu.
    QAction* menuItem() const;

    int selectedLabel() const { return m_selected; }
    void setSelectedLabel(int label); ///< A number outside 0 to 7 is ignored.

    /// Off, it shows no selection and picks nothing.
    void setEditable(bool editable);

signals:
    /// Sent at once on a pick.
    void selected(int label);

    /// The blinking has ended: the moment for a popover to close.
    void finished();

protected:
    void pick(int label) override;
    int ringedLabel() const override;
    void mousePressEvent(QMouseEvent*) override {}
    void mouseReleaseEvent(QMouseEvent* event) override;
    void timerEvent(QTimerEvent*) override;

private:
    void closeMenus();

    QWidgetAction* m_menuItem = nullptr;
    QBasicTimer m_blinkTimer;
    int m_selected = 0;
    int m_blinkCount = 0;
};
