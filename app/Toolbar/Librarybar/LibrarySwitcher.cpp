/*
 * Runs the slow library work in the background and takes its outcome back to this object, which
 * then updates the application data and posts notifications. A switch syncs the library, reloads
 * its record and makes it current, or leaves none current on failure. A deletion asks first,
 * releases the library, and then announces the removal or the failure. The two paths share no
 * state, and a counter settles which of several switches counts.
 */
#include "app/Toolbar/Librarybar/LibrarySwitcher.h"

#include "app/Utils/DXAlertBox.h"
#include "app/Utils/DXAppData.h"
#include "app/Utils/Notifications.h"
#include "catalog-client/LocalLibraries.h"
#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/core/DXLibraryManager.h"
#include "catalog-client/core/NetworkLibraries.h"
#include "platform/Log.h"
#include "platform/Texts.h"
#include "service-links/request/ErrorCodes.h"

using namespace client;

namespace {

/// The description of a failure is a whole message for the user.
Result<> prepareToOpen(const LibraryPtr& library)
{
    if (const auto synced = syncLibrary(library); !synced) {
        Error error = synced.error();
        // Only the description is replaced. The rest of the error stays, so switchTo can still
        // recognise a login elsewhere.
        error.description = LocalizedString("import.openfiles.library.sync.failed", library->packageFolder());
        return error;
    }
    if (const auto reloaded = DXLibraryManager::sharedManager().reloadLibrary(library); !reloaded) {
        Error error = reloaded.error();
        // The message is built before it is assigned, so the error passed into it still has its
        // first description.
        error.description = LocalizedString("library.message.library.load.error", library->name(), error);
        return error;
    }
    return {};
}

Result<> release(const LibraryPtr& library, const SyncHandler& syncing)
{
    RETURN_IF_FAILED(deleteLibrary(library, Deletion::KeepPackage, syncing));
    // The library is already deleted by now, so a failed logout is logged and does not turn the
    // removal into a failure.
    if (const auto loggedOut = logoutToNetworkLibrary(library); !loggedOut)
        logLine("Logout error :%@", loggedOut.error());
    return {};
}

} // namespace

void LibrarySwitcher::switchTo(const LibraryPtr& library)
{
    if (DXAppData::sharedData().isLocalLibrary())
        NOTI_LIBRARY_SYNCING.post(library);
    dispatch::run(
        this, [library] { return prepareToOpen(library); },
        [this, library, thisSwitch = ++m_switchCount](const Result<>& prepared) {
            if (thisSwitch != m_switchCount)
                return;
            // A login elsewhere raises a sheet of its own.
            if (!prepared && !isCorvixError(prepared.error(), ErrorCodeAlreadyLogin))
                DXAlertBox::showOKAlertBoxWithMessage(prepared.error().description);
            DXAppData::sharedData().setCurrentLibrary(prepared ? library : nullptr);
        });
}

void LibrarySwitcher::confirmAndDelete(const LibraryPtr& library)
{
    DXAlertBox::confirm(
        LocalizedString(library->isNetwork() ? "librarybar.library.want.delete.network"
                                             : "librarybar.library.want.delete",
                        library->name()),
        this, [this, library] { deleteLibrary(library); }, AlertButton::OK,
        LocalizedString("librarybar.remove.confirm"));
}

void LibrarySwitcher::deleteLibrary(const LibraryPtr& library)
{
    // Shared by the background work, which may set it, and the handler that reads it after this
    // method has returned; hence the shared pointer and the atomic.
    const auto synced = std::make_shared<std::atomic_bool>(false);
    const auto syncing = [synced](const LibraryPtr& library) {
        *synced = true;
        NOTI_LIBRARY_SYNCING.post(library);
    };
    dispatch::run(
        this, [library, syncing] { return release(library, syncing); },
        [this, library, synced](const Result<>& released) {
            if (released)
                return deleted(library, *synced);
            DXAlertBox::showError(LocalizedString("librarybar.cant.remove", library->name()), released.error());
            // The sync may have left the bar busy, and this brings it back to the current library.
            NOTI_LIBRARY_SYNC_FAILED.post(DXAppData::sharedData().currentLibrary());
        });
}

// Another library's removal ends with a completed notice only if a sync was announced, since the
// bar is then busy and needs an end to it.
void LibrarySwitcher::deleted(const LibraryPtr& library, bool synced)
{
    DXAppData& data = DXAppData::sharedData();
    NOTI_LIBRARY_REMOVED.post(library);
    if (library == data.currentLibrary())
        data.setCurrentLibrary(nullptr);
    else if (synced)
        NOTI_LIBRARY_SYNC_COMPLETED.post(data.currentLibrary());
}
