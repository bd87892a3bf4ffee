/*
 * Decides which library is current at the start and when an open one fails. Loading ends in one of
 * two notifications, after a library has been made current or when none is to be opened. Later
 * errors arrive by database name, and the one that matches the current library clears it.
 */
#include "extension/libraries/LibrarySession.h"

#include "app/Utils/DXAlertBox.h"
#include "app/Utils/DXAppData.h"
#include "app/Utils/Notifications.h"
#include "app/Utils/Preferences.h"
#include "catalog-client/core/ClientNotifications.h"
#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/core/DXLibraryManager.h"
#include "platform/Texts.h"

using namespace client;

namespace extension {

void loadLibrary(const QObject* context)
{
    DXLibraryManager::sharedManager().loadAllLibraries(context, [](const QList<LibraryPtr>& libraries) {
        const QString rememberedID = preferences::currentLibraryID();
        // Without a remembered ID nothing is opened, even if three libraries were loaded.
        if (rememberedID.isEmpty() || libraries.isEmpty())
            return NOTI_LIBRARY_NOTHING.post();
        const LibraryPtr remembered = DXLibraryManager::sharedManager().libraryForDBName(rememberedID);
        // Set before the post, so that observers of NOTI_LIBRARIES_LOADED find the choice already
        // made.
        DXAppData::sharedData().setCurrentLibrary(remembered ? remembered : libraries.first());
        NOTI_LIBRARIES_LOADED.post();
    });
}

void closeLibraryOnErrors(const QObject* context)
{
    const std::pair<Notification<QString>*, const char*> errors[] = {
        {&DXLibraryCannotConnectToHostNotification, "library.message.library.disconnected"},
        {&DXLibraryNotSharedNotification, "library.message.library.not.shared"},
        {&DXLibraryAuthFailedNotification, "library.message.library.no.auth"},
        {&DXLibraryTooManyPasswordsNotification, "request.error.too.many.passwords"},
        {&DXLibraryDBNotFoundNotification, "library.message.library.removed"},
        {&DXLibraryDBErrorNotification, "library.message.library.dberror"},
        {&DXLibraryNoAuthorityNotification, "library.message.library.no.auth"},
    };
    for (const auto& [notification, key] : errors) {
        // The key is captured by value because the array ends with this function; the literal it
        // points to does not.
        notification->observe(context, [key](const QString& dbName) {
            const LibraryPtr library = DXAppData::sharedData().currentLibrary();
            if (!library || library->dbName() != dbName)
                return;
            // Cleared before the alert, so a second error for the same library returns above and
            // raises no second alert.
            DXAppData::sharedData().setCurrentLibrary(nullptr);
            DXAlertBox::showOKAlertBoxWithMessage(LocalizedString(key, library->name()));
        });
    }
}

} // namespace extension
