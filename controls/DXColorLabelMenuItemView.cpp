/*
 * Turns a pick into a short blink that ends by closing the menu. A pick stores the label, emits
 * selected and starts the timer; the parity of m_blinkCount then makes ringedLabel hide and show
 * the ring, and the last tick triggers the menu item, closes the menus and emits finished. Picks
 * and releases that come while the timer runs are dropped.
 */
#include "controls/DXColorLabelMenuItemView.h"

#include "controls/Look.h"

namespace {

constexpr int kBlinkMilliseconds = 65;
constexpr int kBlinkSteps = 4;

} // namespace

DXColorLabelMenuItemView::DXColorLabelMenuItemView(QWidget* parent) : ColorSwatches(parent)
{
    setContentsMargins(look::kMargin, 3, look::kSpacing, 3);
}

DXColorLabelMenuItemView* DXColorLabelMenuItemView::addToMenu(QMenu& menu)
{
    auto* view = new DXColorLabelMenuItemView;
    view->m_menuItem = new QWidgetAction(&menu);
    view->m_menuItem->setText(view->accessibleName());
    view->m_menuItem->setDefaultWidget(view);
    menu.addAction(view->m_menuItem);
    return view;
}

QAction* DXColorLabelMenuItemView::menuItem() const
{
    return m_menuItem;
}

void DXColorLabelMenuItemView::setSelectedLabel(int label)
{
    if (label < 0 || label >= kCount)
        return;
    m_selected = label;
    update();
}

void DXColorLabelMenuItemView::setEditable(bool editable)
{
    if (m_menuItem)
        m_menuItem->setEnabled(editable);
    setEnabled(editable);
    if (!editable) {
        // Set directly, as setSelectedLabel refuses kNoSwatch. Making the picker editable again
        // does not bring the old selection back.
        m_selected = kNoSwatch;
        setOveredLabel(kNoSwatch);
    }
}

int DXColorLabelMenuItemView::ringedLabel() const
{
    return m_blinkCount % 2 == 1 ? kNoSwatch : m_selected;
}

void DXColorLabelMenuItemView::pick(int label)
{
    if (m_blinkTimer.isActive())
        return;
    setSelectedLabel(label);
    setOveredLabel(kNoSwatch);
    // An odd count hides the ring, so it goes out at once. It is hidden at 1 and 3 and shown at 2
    // and 4; the fourth tick, after about 260 ms, ends the blink.
    m_blinkCount = 1;
    m_blinkTimer.start(kBlinkMilliseconds, this);
    emit selected(label);
}

void DXColorLabelMenuItemView::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_blinkTimer.isActive())
        return;
    if (const int label = labelAt(event->pos()); label != kNoSwatch)
        return pick(label);
    // Just beside the hovered swatch the label is still the one meant: the pick is told, but without the blink the
    // menu stays open.
    if (const int label = overedLabel(); label != kNoSwatch) {
        setSelectedLabel(label);
        setOveredLabel(kNoSwatch);
        emit selected(label);
    }
}

void DXColorLabelMenuItemView::timerEvent(QTimerEvent*)
{
    update();
    if (++m_blinkCount <= kBlinkSteps)
        return;
    // Reset before the menu item is triggered, so that slots called from there find the ring shown
    // and the picker ready for another pick.
    m_blinkCount = 0;
    m_blinkTimer.stop();
    if (m_menuItem) {
        m_menuItem->trigger();
        closeMenus();
    }
    emit finished();
}

void DXColorLabelMenuItemView::closeMenus()
{
    // Climbs from a submenu through its parent menus and stops at the first parent that is not a
    // menu.
    for (QWidget* above = parentWidget(); qobject_cast<QMenu*>(above); above = above->parentWidget())
        above->close();
}
