#pragma once

#include "CorvixWAS/frontend/Request.h"
#include "CorvixWAS/frontend/Response.h"
#include "platform/Notification.h"

/// Live folders belong to the application, so what is asked about them here is relayed to it.
namespace server {

struct ManualScan {
    QString dbName;
    QString liveFolderID;
    QString scanFileName; ///< Empty to scan the whole folder.
};

inline Notification<ManualScan> DXLiveFolderManualScanDidAddedNotification;

/// GET "livefolders" and "livefolders/status".
Response responseForLiveFolders(const Request& request);

/// POST "livefolders/scan".
Response responseManualScanForLiveFolder(const Request& request);

} // namespace server
