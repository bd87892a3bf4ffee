#pragma once

#include "controls/DXProgressWindow.h"
#include "platform/Clock.h"

/// Runs the database migration and shows how far it is. It can't be cancelled, and ends by itself, a moment after its
/// bar is full.
class DXDBMigrationPanel : public DXProgressWindow {
    Q_OBJECT

public:
    /// Shows the sheet on the window if there is something to migrate. Either way `proceed` is called in the end.
    static void runIfNeeded(QWidget* window, std::function<void()> proceed);

private:
    DXDBMigrationPanel();
    void startDBMigration();

    Timer m_pause;
};
