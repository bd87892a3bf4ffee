/*
 * Hands files over to the desktop: shows them in the file manager, or opens them with an
 * application picked from a menu. The menu gets its fixed items at once, and the applications are
 * put in when the background query answers. Failures of the desktop calls go to an alert that
 * names the file.
 */
#include "app/Utils/DXFinderMenu.h"

#include "app/Utils/DXAlertBox.h"
#include "platform/Paths.h"
#include "platform/Texts.h"
#include "platform/desktop/Desktop.h"

namespace {

void openSelectedFileWithApplication(const QString& application, const QString& path)
{
    desktop::openWith(application, path,
                      DXAlertBox::errorReporter(LocalizedString("app.open.with.failed", paths::fileName(path))));
}

} // namespace

void DXFinderMenu::reveal(const QString& path, const QString& name)
{
    desktop::reveal({path}, DXAlertBox::errorReporter(
                                LocalizedString("app.reveal.failed", name.isEmpty() ? paths::fileName(path) : name)));
}

void DXFinderMenu::fillOpenWithMenu(QMenu& menu, const QString& path)
{
    // Clearing deletes the actions that the menu owns, the old separator among them, so the menu
    // can be filled again for another file.
    menu.clear();
    QAction* separator = menu.addSeparator();
    menu.addAction(LocalizedString("app.open.with.other"), [path] {
        chooseFiles({.title = LocalizedString("import.openpanel.app.select.title"),
                     .prompt = LocalizedString("import.openpanel.app.open"),
                     .startPath = "/usr/share/applications"},
                    nullptr,
                    [path](const QStringList& chosen) { openSelectedFileWithApplication(chosen.first(), path); });
    });

    // The separator goes when the menu is filled anew, and a late answer with it.
    dispatch::run(
        separator, [path] { return desktop::applicationsForFile(path); },
        [&menu, separator, path](const QList<desktop::Application>& applications) {
            for (const desktop::Application& application : applications) {
                auto* item = new QAction(application.name + (application.isDefault ? " (default)" : ""), &menu);
                // The captures are copies, because the click comes after the list of applications
                // is gone.
                QObject::connect(item, &QAction::triggered,
                                 [=] { openSelectedFileWithApplication(application.path, path); });
                // Inserting before the separator keeps the applications in the order they came,
                // above the item for choosing another.
                menu.insertAction(separator, item);
            }
        });
}
