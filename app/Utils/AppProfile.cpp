#include "app/Utils/AppProfile.h"

#include "platform/Folders.h"
#include "platform/Paths.h"

AppProfile& AppProfile::current()
{
    static AppProfile profile;
    return profile;
}

QString applicationLockPath()
{
    return paths::join(folders::runtime(), "TrovaneDesk.lock");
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
