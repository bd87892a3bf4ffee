#include "extension/libraries/DXLibraryListViewController.h"

#include "app/Utils/AppProfile.h"
#include "app/Utils/DXAlertBox.h"
#include "app/Utils/DXAppData.h"
#include "app/Utils/Notifications.h"
#include "app/Window/Libraries/LibraryInfoView.h"
#include "app/Window/Libraries/LibraryListView.h"
#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/core/DXLibraryManager.h"
#include "catalog-client/core/NetworkLibraries.h"
#include "controls/DXProgressWindow.h"
#include "controls/DXSlatePopover.h"
#include "extension-variants/ExtensionProfile.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Texts.h"
#include "service-links/request/ErrorCodes.h"

using namespace client;

namespace extension {
namespace {

/// How long opening a library may take before the wait shows.
constexpr auto kPatience = 500ms;

/// Closes the popover, and says whether it was showing.
bool closeIfShown(DXSlatePopover* popover)
{
    const bool isShown = popover && popover->isVisible();
    if (isShown)
        popover->closePopover();
    return isShown;
}

Result<> reload(const LibraryPtr& library)
{
    if (library->isLocal())
        RETURN_IF_FAILED(joinApplication());
    return DXLibraryManager::sharedManager().reloadLibrary(library);
}

void openReloaded(const LibraryPtr& library, const Result<>& reloaded)
{
    if (reloaded)
        return DXAppData::sharedData().setCurrentLibrary(library);
    const Error& error = reloaded.error();
    if (isApplicationNotRunning(error))
        return DXAlertBox::showOKAlertBoxWithMessage(error.description);
    // A login elsewhere raises a sheet of its own.
    if (!isCorvixError(error, ErrorCodeAlreadyLogin))
        DXAlertBox::showOKAlertBoxWithMessage(
            LocalizedString("library.message.library.load.error", library->name(), error));
    // The library that was open before stays so: only the one that failed is closed.
    DXAppData& data = DXAppData::sharedData();
    if (library == data.currentLibrary())
        data.setCurrentLibrary(nullptr);
}

void logOut(const LibraryPtr& library)
{
    logoutToNetworkLibrary(library, nullptr, [](const Result<>& loggedOut) {
        if (!loggedOut)
            logLine("Logout error :%@", loggedOut.error());
    });
}

} // namespace

void DXLibraryListViewController::toggle(QWidget* button)
{
    if (closeIfShown(m_list) || m_isOpeningList)
        return;
    LibraryListView* list = showList(button, false);
    if (DXLibraryManager::sharedManager().localLibraries().isEmpty())
        return;

    // Network libraries are asked about at once; local ones once the local account is fresh. Without the application
    // they stay as last known, and opening one says why: an alert now would stand in front of the list, and of the
    // network libraries that can be opened all the same.
    m_isOpeningList = true;
    dispatch::run(button, joinApplication, [this, list = QPointer(list)](const Result<>& joined) {
        m_isOpeningList = false;
        if (!list)
            return;
        if (joined)
            list->reloadLocalLibraries();
    });
}

void DXLibraryListViewController::close()
{
    closeIfShown(m_list);
}

LibraryListView* DXLibraryListViewController::showList(QWidget* button, bool hasLocalAccount)
{
    using Self = DXLibraryListViewController;
    auto* list = new LibraryListView(hasLocalAccount);
    connect(list, &LibraryListView::connectRequested, this, &Self::connectToLibrary);
    connect(list, &LibraryListView::deleteRequested, this, &Self::deleteLibraryAction);
    connect(list, &LibraryListView::infoRequested, this, &Self::showLibraryInfoAction);
    m_list = DXSlatePopover::showOnce(list, button);
    return list;
}

void DXLibraryListViewController::showLibraryInfoAction(const LibraryPtr& library, QWidget* button)
{
    if (!closeIfShown(m_info))
        m_info = DXSlatePopover::showOnce(new LibraryInfoView(library), button);
}

void DXLibraryListViewController::connectToLibrary(const LibraryPtr& library)
{
    close();
    const int thisSwitch = ++m_switchCount;
    // A server that does not answer keeps the user waiting as long as a request may take. Past a moment the wait
    // shows, in a sheet that can give it up; the sheet also keeps other sheets from coming between it and its answer.
    const auto sheet = std::make_shared<QPointer<DXProgressWindow>>();
    const auto waiting = std::make_shared<Timer>();
    waiting->once(kPatience, [this, library, sheet, thisSwitch] {
        auto* shown = new DXProgressWindow(LocalizedString("library.opening.title"));
        shown->setMessage(LocalizedString("library.opening.message", library->name()));
        connect(shown, &DXProgressWindow::cancelRequested, this, [this, shown, thisSwitch] {
            if (thisSwitch == m_switchCount)
                ++m_switchCount; // its answer is no longer wanted
            shown->accept();
        });
        shown->begin(appWindow());
        *sheet = shown;
    });
    dispatch::run(this, std::bind_front(reload, library),
                  [this, library, thisSwitch, sheet, waiting](const Result<>& reloaded) {
                      waiting->stop();
                      if (*sheet)
                          (*sheet)->accept();
                      if (thisSwitch == m_switchCount)
                          openReloaded(library, reloaded);
                  });
}

void DXLibraryListViewController::deleteLibraryAction(const LibraryPtr& library)
{
    DXAlertBox::confirm(
        LocalizedString(library->isNetwork() ? "librarybar.library.want.delete.network"
                                             : "librarybar.library.want.delete",
                        library->name()),
        this, [this, library] { deleteLibrary(library); }, AlertButton::OK,
        LocalizedString("librarybar.remove.confirm"));
}

void DXLibraryListViewController::deleteLibrary(const LibraryPtr& library)
{
    DXLibraryManager::sharedManager().deleteRemoteLibrary(library, this, [this, library](const Result<>& deleted) {
        if (!deleted)
            return DXAlertBox::showError(LocalizedString("librarybar.cant.remove", library->name()), deleted.error());
        logOut(library);
        DXAppData& data = DXAppData::sharedData();
        if (library == data.currentLibrary())
            data.setCurrentLibrary(nullptr);
        if (data.libraries().isEmpty())
            close();
        NOTI_LIBRARY_REMOVED.post(library);
    });
}

} // namespace extension
