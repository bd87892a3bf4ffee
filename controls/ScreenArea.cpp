/*
 * Takes the window's frame margins off its screen's available geometry, then fits the window's
 * inside into what is left. Since the margins are already gone from the area, keepOnScreen
 * compares it with geometry() and not with frameGeometry().
 */
#include "controls/ScreenArea.h"

#include <QScreen>
#include <QStyle>
#include <QWidget>

namespace screenarea {

QRect within(QRect frame, const QRect& area)
{
    // Shrinking comes first, so that the upper bound of each clamp can't fall below the lower one.
    // As right() is left + width - 1, an area from 0 to 999 lets a frame 300 wide start at 999 -
    // 300 + 1 = 700 at most.
    frame.setSize(frame.size().boundedTo(area.size()));
    frame.moveLeft(std::clamp(frame.left(), area.left(), area.right() - frame.width() + 1));
    frame.moveTop(std::clamp(frame.top(), area.top(), area.bottom() - frame.height() + 1));
    return frame;
}

QMargins frameMargins(const QWidget& window)
{
    const QRect inside = window.geometry();
    const QRect outside = window.frameGeometry();
    QMargins margins(inside.left() - outside.left(), inside.top() - outside.top(), outside.right() - inside.right(),
                     outside.bottom() - inside.bottom());
    if (margins.isNull() && !window.windowFlags().testFlag(Qt::FramelessWindowHint))
        margins.setTop(window.style()->pixelMetric(QStyle::PM_TitleBarHeight));
    return margins;
}

QRect freeArea(const QWidget& window)
{
    const QScreen* screen = window.screen();
    return screen ? screen->availableGeometry().marginsRemoved(frameMargins(window)) : QRect();
}

void keepOnScreen(QWidget& window)
{
    const QRect area = freeArea(window);
    if (area.isEmpty())
        return;
    const QRect frame = within(window.geometry(), area);
    // A window that can't be smaller than the area still shows its top left corner, where its title and menus are.
    const QSize size = frame.size().expandedTo(window.minimumSize());
    if (frame != window.geometry() || size != frame.size())
        window.setGeometry(QRect(frame.topLeft(), size));
}

} // namespace screenarea
