#include "app/Utils/AppProfile.h"

AppProfile& AppProfile::current()
{
    static AppProfile profile;
    return profile;
}

void bringForward(QWidget* window)
{
    if (!window)
        return;
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}
