#include "app/players/FullScreen.h"

#include <QApplication>
#include <QScopedValueRollback>
#include <QTimer>

FullScreen::FullScreen(QWidget& surface) : QWidget(surface.parentWidget(), Qt::Window), m_surface(surface)
{
    (new QVBoxLayout(this))->setContentsMargins({});
}

void FullScreen::toggle()
{
    if (isVisible()) {
        close();
        return;
    }
    layout()->addWidget(&m_surface);
    setGeometry(parentWidget()->screen()->geometry());
    showFullScreen();
    activateWindow();
    m_surface.setFocus();
}

bool FullScreen::event(QEvent* event)
{
    // Another program coming forward leaves no window of ours active, and full screen stays for the user's return.
    if (event->type() == QEvent::WindowDeactivate) {
        QTimer::singleShot(0, this, [this] {
            const QWidget* active = QApplication::activeWindow();
            if (!isVisible() || !active || active == this)
                return;
            const QScopedValueRollback givingWay(m_isGivingWay, true);
            close();
        });
    }
    return QWidget::event(event);
}

void FullScreen::closeEvent(QCloseEvent*)
{
    if (m_surface.parentWidget() != this)
        return;
    static_cast<QBoxLayout*>(parentWidget()->layout())->insertWidget(0, &m_surface, 1);
    m_surface.show(); // at once, since a hidden widget cannot keep the focus
    if (m_isGivingWay)
        return;
    parentWidget()->activateWindow();
    m_surface.setFocus();
}
