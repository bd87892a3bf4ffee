#include "controls/DXSlateHUDWindow.h"

#include "controls/Look.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>

namespace {

DXSlateHUDWindow::PlaceStore& placeStore()
{
    static DXSlateHUDWindow::PlaceStore store;
    return store;
}

/// The frame moved, and if need be shrunk, to lie wholly in the area.
QRect within(QRect frame, const QRect& area)
{
    frame.setSize(frame.size().boundedTo(area.size()));
    frame.moveLeft(std::clamp(frame.left(), area.left(), area.right() - frame.width() + 1));
    frame.moveTop(std::clamp(frame.top(), area.top(), area.bottom() - frame.height() + 1));
    return frame;
}

/// The first of the places that lies in the area and covers none of the frames taken, trying the spot below each
/// taken frame, then the spot to its left.
QRect freePlace(const QRect& wanted, const QMargins& frameMargins, const QRect& area, QList<QRect> taken)
{
    const auto isFree = [&](const QRect& frame) {
        const QRect outer = frame.marginsAdded(frameMargins);
        return area.contains(frame) &&
               std::ranges::none_of(taken, [&](const QRect& other) { return other.intersects(outer); });
    };
    if (isFree(wanted))
        return wanted;
    std::ranges::sort(taken, {}, [](const QRect& frame) { return std::pair(frame.top(), -frame.left()); });
    for (const bool below : {true, false}) {
        for (const QRect& other : taken) {
            QRect frame = wanted;
            if (below)
                frame.moveTop(other.bottom() + 1 + look::kSpacing + frameMargins.top());
            else
                frame.moveTopRight(
                    {other.left() - 1 - look::kSpacing - frameMargins.right(), other.top() + frameMargins.top()});
            if (frame = within(frame, area); isFree(frame))
                return frame;
        }
    }
    // Without room, each is at least a title bar lower than the one before, so that all can be reached.
    constexpr int kCascade = 28;
    return within(wanted.translated(0, kCascade * int(taken.size())), area);
}

} // namespace

void DXSlateHUDWindow::setPlaceStore(PlaceStore store)
{
    placeStore() = std::move(store);
}

DXSlateHUDWindow::DXSlateHUDWindow(const QString& title, QWidget* owner) : QWidget(owner, Qt::Tool)
{
    setWindowTitle(title);
}

DXSlateHUDWindow::~DXSlateHUDWindow()
{
    // A program that quits takes its windows down without hiding them.
    if (isVisible())
        keepPlace();
}

void DXSlateHUDWindow::toggle()
{
    if (isVisible()) {
        close();
    } else {
        show();
        raise();
    }
}

bool DXSlateHUDWindow::event(QEvent* event)
{
    // Escape closes the window wherever its focus is; a field that has a use for the key, such as a search field
    // with text to clear, takes it first.
    if (event->type() == QEvent::ShortcutOverride && m_closesOnEscape) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier)
            key->accept();
    }
    return QWidget::event(event);
}

void DXSlateHUDWindow::keyPressEvent(QKeyEvent* event)
{
    if (m_closesOnEscape && event->key() == Qt::Key_Escape)
        close();
    else
        QWidget::keyPressEvent(event);
}

void DXSlateHUDWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    if (!std::exchange(m_isPlaced, true))
        place();
    // A window for typing takes the keys, Escape among them, as soon as it is there.
    if (!testAttribute(Qt::WA_ShowWithoutActivating))
        activateWindow();
}

void DXSlateHUDWindow::hideEvent(QHideEvent* event)
{
    keepPlace();
    QWidget::hideEvent(event);
}

void DXSlateHUDWindow::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    emit closed();
}

void DXSlateHUDWindow::place()
{
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    const QScreen* screen = owner ? owner->screen() : this->screen();
    if (!screen)
        return;
    // The free area leaves out the menu bar and panels of the desktop, and room for the window's own frame, which
    // before the window is first on screen is only known to have a title bar.
    QMargins frameMargins(geometry().left() - frameGeometry().left(), geometry().top() - frameGeometry().top(),
                          frameGeometry().right() - geometry().right(), frameGeometry().bottom() - geometry().bottom());
    if (frameMargins.isNull())
        frameMargins.setTop(style()->pixelMetric(QStyle::PM_TitleBarHeight));
    const QRect area = screen->availableGeometry().marginsRemoved(frameMargins);

    QRect frame(QPoint(), size());
    const auto& store = placeStore();
    if (const auto kept = !m_autosaveName.isEmpty() && store.load ? store.load(m_autosaveName) : std::nullopt;
        kept && kept->isValid()) {
        frame = *kept;
    } else if (owner && owner->isVisible()) {
        // Beside the owner's window where there is room, else inside its top right corner; and not over another of
        // its floating windows, which would open at the same spot.
        const QRect ownerFrame = owner->frameGeometry();
        frame.moveTopLeft(ownerFrame.topRight() + QPoint(look::kSpacing + frameMargins.left(), frameMargins.top()));
        if (!area.contains(frame))
            frame.moveTopRight(owner->geometry().topRight() + QPoint(-look::kMargin, look::kMargin * 4));
        QList<QRect> taken;
        for (const QWidget* other : QApplication::topLevelWidgets()) {
            if (other != this && other->isVisible() && qobject_cast<const DXSlateHUDWindow*>(other) &&
                other->parentWidget() && other->parentWidget()->window() == owner)
                taken << other->frameGeometry();
        }
        frame = freePlace(within(frame, area), frameMargins, area, taken);
    } else {
        frame.moveCenter(area.center());
    }
    setGeometry(within(frame, area));
}

void DXSlateHUDWindow::keepPlace()
{
    const auto& store = placeStore();
    if (!m_autosaveName.isEmpty() && store.save && m_isPlaced)
        store.save(m_autosaveName, geometry());
}
