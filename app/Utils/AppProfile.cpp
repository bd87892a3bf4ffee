/*
 * Holds the one profile that the whole program shares, and has the steps for starting up and for
 * showing a window.
 */
#include "app/Utils/AppProfile.h"

#include "controls/Look.h"
#include "platform/Folders.h"
#include "platform/Paths.h"

#include <clocale>

AppProfile& AppProfile::current()
{
    static AppProfile profile;
    return profile;
}

void prepareApplication(const QString& name, const QString& version, const QString& desktopFileName)
{
    // This must follow the making of QApplication, which on Unix takes the locale from the
    // environment.
    std::setlocale(LC_NUMERIC, "C"); // The player's library fails where the decimal mark is a comma.
    QApplication::setApplicationName(name);
    QApplication::setApplicationVersion(version);
    QApplication::setDesktopFileName(desktopFileName);
    QApplication::setWindowIcon(QIcon(":/trovanedesk.svg"));
    QApplication::setQuitOnLastWindowClosed(false);
    look::install();
}

QString applicationLockPath()
{
    return paths::join(folders::runtime(), "TrovaneDesk.lock");
}

void bringForward(QWidget* window)
{
    if (!window)
        return;
    // Only the minimised flag is cleared, so a maximised window comes back maximised.
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}
