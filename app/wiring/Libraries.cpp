/*
 * Sets up what belongs to libraries as a whole: the library bar, the commands to create and
 * connect them, the users pane, the migration step at launch, the session popup and the garbage
 * agent. The bar is made first because the session popup falls back to it as an anchor.
 */
#include "app/DXAppDelegate.h"
#include "app/Feature.h"
#include "app/Toolbar/Librarybar/DXLibraryViewController.h"
#include "app/Utils/Commands.h"
#include "app/Utils/DXCorvixAction.h"
#include "app/Window/Connect/NetworkLogin.h"
#include "app/Window/Migration/DXDBMigrationPanel.h"
#include "app/Window/Migration/SearchIndexPanel.h"
#include "app/Window/NewLibrary/DXNewLibraryPanel.h"
#include "app/Window/Users/DXSessionPopup.h"
#include "app/Window/Users/UsersPane.h"
#include "app/garbage/DXGarbageInterface.h"
#include "platform/Texts.h"

namespace {

void wireSessionMonitor(DXAppDelegate& app, QWidget* fallbackAnchor)
{
    commands::bind(
        CommandId::ShowActiveSessions, &app,
        [fallbackAnchor] {
            // Looked up anew on each call, since there may be no button for this command; the
            // popup then hangs on the fallback widget.
            QWidget* button = commands::buttonFor(CommandId::ShowActiveSessions);
            DXSessionPopup::showSessionPopup(button ? button : fallbackAnchor);
        },
        [] {
            return CommandState().titled(LocalizedString(
                DXSessionPopup::isShowSessionPopup() ? "menu.hide.activeSessions" : "menu.show.activeSessions"));
        });
}

void wireGarbageAgent(DXAppDelegate& app)
{
    // One agent serves two services, its own run and the database backup worker. Their callbacks
    // share ownership, so it lives as long as any of them does.
    const auto agent = std::make_shared<DXGarbageInterface>();
    app.addService(
        ServicePlace::GarbageAgent, [agent] { agent->start(); }, [agent] { agent->stop(); });
    app.addService(
        ServicePlace::DatabaseBackup, [agent] { agent->startDBBackupWorker(); },
        [agent] { agent->stopDBBackupWorker(); });
    // A plain pointer, which relies on the service callbacks above to keep the agent alive.
    // Dropping those while the app still observes would leave it dangling.
    NOTI_ROOT_PERMISSION_ALLOWED.observe(&app, [link = agent.get()] { link->startAllBookmarks(); });
}

const Feature feature(Feature::Order::Libraries, [](DXAppDelegate& app) {
    auto* bar = new DXLibraryViewController;
    app.window().setLibraryBar(bar);

    commands::bind(CommandId::NewLibrary, &app, [] { beginNewLibrary(); });
    DXCorvixAction::newLibraryAction.provide(&app, beginNewLibrary);

    auto* login = new NetworkLogin(&app);
    commands::bind(CommandId::ConnectRemoteLibrary, login, [login] { login->connectRemoteLibraryAction(); });

    app.preferencePanes().addPane(PanePlace::Users, LocalizedString("preferences.users.title"), "people",
                                  [] { return new UsersPane; });
    // The launch goes on through `proceed`, which is handed to the migration panel, so the panel
    // decides when that happens.
    app.addLaunchStep(
        [&app](std::function<void()> proceed) { DXDBMigrationPanel::runIfNeeded(&app.window(), std::move(proceed)); });
    SearchIndexPanel::follow(&app.window());
    wireSessionMonitor(app, bar);
    wireGarbageAgent(app);
});

} // namespace
