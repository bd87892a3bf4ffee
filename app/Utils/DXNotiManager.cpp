/*
 * Builds desktop notices under the product's title and decides what a click does. Both kinds bring
 * the main window forward, and the one for imports then posts a notification that leads to the new
 * asset.
 */
#include "app/Utils/DXNotiManager.h"

#include "app/Utils/AppProfile.h"
#include "app/Utils/Notifications.h"
#include "platform/Texts.h"
#include "platform/desktop/Desktop.h"

void DXNotiManager::showNotificationWithTitle(const QString& title, const QString& message)
{
    desktop::notify({AppProfile::current().productTitle, title, message, {}, [] { bringForward(appWindow()); }});
}

void DXNotiManager::showNotificationForImportWithTitle(const QString& title, const QString& message,
                                                       const ImportPlace& place)
{
    // The place is copied, since the click comes after this call has returned. A live folder wins
    // when both IDs are set; with neither, only the window comes forward.
    const auto showPlace = [place] {
        bringForward(appWindow());
        if (!place.liveFolderID.isEmpty())
            NOTI_LIVEFOLDER_REMOTE_ITEMS_IMPORTED.post(place.liveFolderID, place.assetID);
        else if (!place.projectID.isEmpty())
            NOTI_PROJECT_REMOTE_ITEMS_IMPORTED.post(place.projectID, place.assetID);
    };
    desktop::notify(
        {AppProfile::current().productTitle, title, message, LocalizedString("notification.action.show"), showPlace});
}
