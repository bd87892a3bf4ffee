#include "controls/DXSlateHUDWindow.h"

DXSlateHUDWindow::DXSlateHUDWindow(const QString& title, QWidget* owner) : QWidget(owner, Qt::Tool)
{
    setWindowTitle(title);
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

void DXSlateHUDWindow::keyPressEvent(QKeyEvent* event)
{
    if (m_closesOnEscape && event->key() == Qt::Key_Escape)
        close();
    else
        QWidget::keyPressEvent(event);
}

void DXSlateHUDWindow::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    emit closed();
}
