#pragma once

#include <QString>

/// Messages in the desktop's notification area. A click on one brings the main window forward.
namespace DXNotiManager {

void showNotificationWithTitle(const QString& title, const QString& message);

/// Where new assets arrived: in a project or a live folder, whichever ID is set.
struct ImportPlace {
    QString projectID;
    QString liveFolderID;
    QString assetID; ///< The one to show there; may be empty.
};

/// With a Show button, which posts NOTI_LIVEFOLDER_REMOTE_ITEMS_IMPORTED or NOTI_PROJECT_REMOTE_ITEMS_IMPORTED.
void showNotificationForImportWithTitle(const QString& title, const QString& message, const ImportPlace& place);

} // namespace DXNotiManager
