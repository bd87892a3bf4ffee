#include "app/Window/Migration/DXDBMigrationPanel.h"

#include "app/Window/Migration/DatabaseMigration.h"
#include "platform/Texts.h"

void DXDBMigrationPanel::runIfNeeded(QWidget* window, std::function<void()> proceed)
{
    dispatch::run(window, migration::isNeeded, [window, proceed = std::move(proceed)](bool isNeeded) {
        if (!isNeeded)
            return proceed();
        auto* panel = new DXDBMigrationPanel;
        panel->begin(window, [proceed](int) { proceed(); });
        panel->startDBMigration();
    });
}

DXDBMigrationPanel::DXDBMigrationPanel() : DXProgressWindow(LocalizedString("migration.title"))
{
    setMessage(LocalizedString("migration.message"));
    setCancellable(false);
}

void DXDBMigrationPanel::startDBMigration()
{
    const auto report = [this, recipient = dispatch::Recipient(this)](double fraction) {
        recipient.post([this, fraction] { setProgress(fraction); });
    };
    dispatch::run(
        this, [report] { migration::run(report); }, [this] { done(Accepted); });
}
