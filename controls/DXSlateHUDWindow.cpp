#include "controls/DXSlateHUDWindow.h"

#include "controls/Look.h"
#include "controls/ScreenArea.h"

#include <QApplication>
#include <QScreen>

namespace {

DXSlateHUDWindow::PlaceStore& placeStore()
{
    static DXSlateHUDWindow::PlaceStore store;
    return store;
}

using screenarea::within;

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
    // Without room, each is at least a title bar lower than the one before, so that all can be reached; or higher,
    // where the screen ends below.
    constexpr int kCascade = 28;
    const int step = kCascade * int(taken.size());
    const QRect lower = wanted.translated(0, step);
    return within(area.contains(lower) ? lower : wanted.translated(0, -step), area);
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
    // The free area leaves out the menu bar and panels of the desktop, and room for the window's own frame.
    const QMargins frameMargins = screenarea::frameMargins(*this);
    const QRect area = screen->availableGeometry().marginsRemoved(frameMargins);

    QRect frame(QPoint(), size());
    const auto& store = placeStore();
    const auto kept = !m_autosaveName.isEmpty() && store.load ? store.load(m_autosaveName) : std::nullopt;
    if (kept && kept->isValid()) {
        // At the size that its content allows, which may differ from when it was kept.
        const QSize least = minimumSize().expandedTo(layout() ? layout()->totalMinimumSize() : QSize());
        frame = QRect(kept->topLeft(), kept->size().expandedTo(least).boundedTo(maximumSize()));
    } else if (owner && owner->isVisible()) {
        // Beside the owner's window where there is room, else inside its top right corner.
        const QRect ownerFrame = owner->frameGeometry();
        frame.moveTopLeft(ownerFrame.topRight() + QPoint(look::kSpacing + frameMargins.left(), frameMargins.top()));
        if (!area.contains(frame))
            frame.moveTopRight(owner->geometry().topRight() + QPoint(-look::kMargin, look::kMargin * 4));
    } else {
        frame.moveCenter(area.center());
    }
    // Not over another of the owner's floating windows: each would open at the same spot, and places kept from a
    // larger screen are all pushed to the edge of a smaller one.
    QList<QRect> taken;
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (owner && other != this && other->isVisible() && qobject_cast<const DXSlateHUDWindow*>(other) &&
            other->parentWidget() && other->parentWidget()->window() == owner)
            taken << other->frameGeometry();
    }
    setGeometry(within(freePlace(within(frame, area), frameMargins, area, taken), area));
}

void DXSlateHUDWindow::keepPlace()
{
    const auto& store = placeStore();
    if (!m_autosaveName.isEmpty() && store.save && m_isPlaced)
        store.save(m_autosaveName, geometry());
}
