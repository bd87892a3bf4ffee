#pragma once

#include "controls/DXProgressWindow.h"

/// Runs the database migration and shows how far it is. It can't be cancelled, and ends by itself.
class DXDBMigrationPanel : public DXProgressWindow {
    Q_OBJECT

public:
    /// Shows the sheet on the window if there is something to migrate. Either way `proceed` is called in the end.
    static void runIfNeeded(QWidget* window, std::function<void()> proceed);

private:
    DXDBMigrationPanel();
    void startDBMigration();
};
