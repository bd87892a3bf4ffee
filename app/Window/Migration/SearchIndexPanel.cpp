/*
 * Follows the server's reports on the making of search indexes and shows a progress sheet once
 * that work outlasts a short delay. `follow` sets up one shared state, kept alive by the
 * notification's observer and used by the delay timer too. Each report updates the table of
 * unfinished libraries; the first starts the timer, its timeout opens the sheet, and an emptied
 * table ends both.
 */
#include "app/Window/Migration/SearchIndexPanel.h"

#include "catalog-client/core/ClientNotifications.h"
#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/core/DXLibraryManager.h"
#include "platform/Texts.h"

#include <QPointer>
#include <QTimer>

using namespace client;

namespace {

/// Indexes made sooner than this need no sheet.
constexpr auto kMoment = std::chrono::milliseconds(700);

/// The libraries whose indexes are being made, with how far each is, and the sheet once it shows.
struct Building {
    // Holds unfinished libraries only: a report of 1 or more removes its entry, so an empty table
    // means no work is left.
    QHash<QString, double> fractions;
    QPointer<SearchIndexPanel> panel;
    QTimer delay;
};

} // namespace

void SearchIndexPanel::follow(QWidget* window)
{
    auto building = std::make_shared<Building>();
    building->delay.setSingleShot(true);
    building->delay.setInterval(kMoment);
    const auto showLatest = [](Building& building) {
        if (building.panel && !building.fractions.isEmpty()) {
            const auto latest = building.fractions.constBegin();
            building.panel->showLibrary(latest.key(), latest.value());
        }
    };
    // The timer is the state's own, so it holds the state only weakly.
    QObject::connect(&building->delay, &QTimer::timeout, window, [weak = std::weak_ptr(building), window, showLatest] {
        const auto building = weak.lock();
        // The sheet is made here only while work is left and no sheet exists yet.
        if (!building || building->fractions.isEmpty() || building->panel)
            return;
        building->panel = new SearchIndexPanel;
        building->panel->begin(window);
        showLatest(*building);
    });
    DXLibraryDBIndexingNotification.observe(window, [building, showLatest](const QString& dbName, double fraction) {
        if (fraction >= 1)
            building->fractions.remove(dbName);
        else
            building->fractions.insert(dbName, fraction);
        if (building->fractions.isEmpty()) {
            // Work that ends within the delay stops the timer here, so no sheet flashes up.
            building->delay.stop();
            if (building->panel)
                building->panel->done(Accepted);
            return;
        }
        // An active timer is left alone, since restarting it at each report would keep putting the
        // sheet off.
        if (!building->panel && !building->delay.isActive())
            building->delay.start();
        showLatest(*building);
    });
}

SearchIndexPanel::SearchIndexPanel() : DXProgressWindow(LocalizedString("search.indexing.title"))
{
    setCancellable(false);
    setStatus(LocalizedString("search.indexing.status"));
}

void SearchIndexPanel::showLibrary(const QString& dbName, double fraction)
{
    const LibraryPtr library = DXLibraryManager::sharedManager().libraryForDBName(dbName);
    // The database name stands in when the manager knows no library for it.
    setMessage(LocalizedString("search.indexing.message", library ? library->name() : dbName));
    setProgress(fraction);
}
