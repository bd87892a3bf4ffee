/*
 * Wires the workflow manager's migration check into the launch, and sets up the workflow panel,
 * the encoder and watch folder panes, the watch folder agent and the popover of background jobs.
 * The agent runs as an app service and follows a preference and a permission notification. When it
 * has imported something, the page on screen is refreshed if the new item belongs there.
 */
#include "app/DXAppDelegate.h"
#include "app/Feature.h"
#include "app/MainWindow.h"
#include "app/Utils/Commands.h"
#include "app/Utils/DXAppData.h"
#include "app/Utils/Notifications.h"
#include "app/Utils/Preferences.h"
#include "app/browser/search/ContentActions.h"
#include "app/browser/search/DXSearchCache.h"
#include "app/workflows/DXPrefEncoderViewController.h"
#include "app/workflows/DXWorkflowManager.h"
#include "app/workflows/editor/DXWorkflowPanel.h"
#include "app/workflows/jobs/DXWorkflowPopup.h"
#include "app/workflows/watch-folders/DXPrefWatcherViewController.h"
#include "app/workflows/watch-folders/DXWatcherInterface.h"
#include "catalog-client/core/DXProject.h"
#include "platform/Texts.h"

namespace {

void wireWatchFolders(DXAppDelegate& app)
{
    // The service callbacks own the agent together. The observers below use plain pointers to it
    // and so depend on those callbacks staying registered.
    const auto agent = std::make_shared<DXWatcherInterface>();
    app.addService(
        ServicePlace::WatchFolderAgent, [agent] { agent->start(); }, [agent] { agent->stop(); });
    NOTI_ROOT_PERMISSION_ALLOWED.observe(&app, [link = agent.get()] { link->startAllBookmarks(); });
    preferences::watchFolderIntervalsMode.changed.observe(
        &app, [link = agent.get()] { link->setCheckInterval(preferences::watchFolderIntervals()); });

    // What arrives appears on the page that shows its project or group, unless the user is working on a selection.
    NOTI_WATCH_FOLDER_ITEM_IMPORTED.observe(&app, [](const client::ProjectPtr& target) {
        DXSearchCache& search = DXSearchCache::sharedCache();
        if (!content::selectedItems().isEmpty())
            return;
        // Null when the page doesn't show a project. For the kind Project that stands for the
        // search of all media, which is why `!shown` is tested with it below.
        const client::ProjectPtr shown = search.subject<client::ProjectPtr>();
        const SearchKind kind = search.searchType();
        // The search of all media, of recent imports and of those of watch folders.
        bool shows = (kind == SearchKind::WatchFolder || kind == SearchKind::LastImport ||
                      (kind == SearchKind::Project && !shown)) &&
                     target->library() == DXAppData::sharedData().currentLibrary();
        // Climbs from the target through its parents until one is the shown project. For an import
        // into group G of project P with P on screen, G doesn't match, P does, and the page is
        // refreshed. The loop is skipped when the kind of search has already settled it, and a
        // null `shown` can't match because the loop ends at a null project.
        for (client::ProjectPtr project = target; project && !shows; project = project->parent())
            shows = project == shown;
        if (shows)
            search.refresh();
    });

    app.preferencePanes().addPane(PanePlace::WatchFolders, LocalizedString("preferences.watchfolder.title"),
                                  "folder-symlink", [] { return new DXPrefWatcherViewController; });
}

void wireJobPopover(DXAppDelegate& app)
{
    auto* popup = new DXWorkflowPopup(&app);
    commands::bind(
        CommandId::ShowBackgroundJobs, popup,
        [popup, &app] {
            // Without a button for this command the popover hangs on the menu bar instead.
            QWidget* button = commands::buttonFor(CommandId::ShowBackgroundJobs);
            popup->showWorkflowPopup(button ? button : app.window().menuBar());
        },
        [popup] {
            return CommandState().titled(LocalizedString(popup->isShowWorkflowPopup() ? "menu.hide.backgroundjobs"
                                                                                      : "menu.show.backgroundjobs"));
        });
}

const Feature feature(Feature::Order::Workflows, [](DXAppDelegate& app) {
    // `proceed` is passed as the follow-up to the migration check, so the launch doesn't continue
    // from this lambda itself.
    app.addLaunchStep(
        [&app](std::function<void()> proceed) { dispatch::run(&app, DXWorkflowManager::checkMigration, proceed); });
    // A new panel is made for each use, with the library that is current at that moment.
    commands::bind(CommandId::Workflows, &app,
                   [&app] { (new DXWorkflowPanel(DXAppData::sharedData().currentLibrary()))->begin(&app.window()); });
    app.preferencePanes().addPane(PanePlace::Encoder, LocalizedString("preferences.encoder.title"), "film",
                                  [] { return new DXPrefEncoderViewController; });
    wireWatchFolders(app);
    wireJobPopover(app);
});

} // namespace
