#pragma once

#include "controls/DXProgressWindow.h"

/// Shows how far the catalog server is in making the search indexes that a library lacked, as one made before them
/// does once, when that takes more than a moment. It can't be cancelled, and ends by itself.
class SearchIndexPanel : public DXProgressWindow {
    Q_OBJECT

public:
    /// Follows the server's reports for as long as `window` lives, showing the sheet on it.
    static void follow(QWidget* window);

private:
    SearchIndexPanel();
    void showLibrary(const QString& dbName, double fraction);
};
