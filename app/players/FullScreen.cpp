#include "app/players/FullScreen.h"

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

void FullScreen::closeEvent(QCloseEvent*)
{
    if (m_surface.parentWidget() != this)
        return;
    static_cast<QBoxLayout*>(parentWidget()->layout())->insertWidget(0, &m_surface, 1);
    m_surface.show(); // at once, since a hidden widget cannot keep the focus
    parentWidget()->activateWindow();
    m_surface.setFocus();
}
