/*
 * Checks in the background whether databases have to be moved, and if so runs the migration behind
 * a sheet with a progress bar. `runIfNeeded` starts the work after a short pause, and the closing
 * of the sheet calls `proceed`.
 */
#include "app/Window/Migration/DXDBMigrationPanel.h"

#include "app/Window/Migration/DatabaseMigration.h"
#include "platform/Texts.h"

namespace {

constexpr auto kBeforeStart = 1s;  ///< Lets the sheet finish appearing before the disk gets busy.
constexpr auto kAtFullBar = 500ms; ///< Lets the full bar be seen before the sheet goes.

} // namespace

void DXDBMigrationPanel::runIfNeeded(QWidget* window, std::function<void()> proceed)
{
    dispatch::run(window, migration::isNeeded, [window, proceed = std::move(proceed)](bool isNeeded) {
        // With nothing to migrate, no panel is created and the caller goes on directly.
        if (!isNeeded)
            return proceed();
        auto* panel = new DXDBMigrationPanel;
        panel->begin(window, [proceed](int) { proceed(); });
        panel->m_pause.once(kBeforeStart, [panel] { panel->startDBMigration(); });
    });
}

DXDBMigrationPanel::DXDBMigrationPanel() : DXProgressWindow(LocalizedString("migration.title"))
{
    setMessage(LocalizedString("migration.message"));
    setCancellable(false);
}

void DXDBMigrationPanel::startDBMigration()
{
    setProgress(0);
    // The migration calls this from its background task. Widgets belong to the main thread, so the
    // fraction is posted to the panel.
    const auto report = [this, recipient = dispatch::Recipient(this)](double fraction) {
        recipient.post([this, fraction] { setProgress(fraction); });
    };
    dispatch::run(
        this, [report] { migration::run(report); },
        [this] {
            setProgress(1);
            m_pause.once(kAtFullBar, [this] { done(Accepted); });
        });
}
