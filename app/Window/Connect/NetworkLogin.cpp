#include "app/Window/Connect/NetworkLogin.h"

#include "app/Utils/AppProfile.h"
#include "app/Utils/DXAlertBox.h"
#include "app/Utils/DXAppData.h"
#include "app/Utils/Notifications.h"
#include "app/Utils/Preferences.h"
#include "app/Window/Connect/DXRemoteLibraryPanel.h"
#include "catalog-client/core/ClientNotifications.h"
#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/core/DXLibraryManager.h"
#include "platform/Texts.h"
#include "service-links/request/ErrorCodes.h"

using namespace client;

namespace {

bool isOverSessionLimit(const Result<>& login)
{
    return !login && isCorvixError(login.error(), ErrorCodeExceedSessionCount);
}

void closeIfOpen(const LibraryPtr& library)
{
    if (DXAppData::sharedData().currentLibrary() == library)
        DXAppData::sharedData().setCurrentLibrary(nullptr);
}

} // namespace

DXForceLoginPanel::DXForceLoginPanel(const QString& libraryName) : Sheet(LocalizedString("login.connect.force.title"))
{
    setSubtitle(LocalizedString("login.connect.force.message", libraryName));
    addCancelButton();
    addDefaultButton(LocalizedString("login.connect.force.button"));
}

DXSessionExpiredPanel::DXSessionExpiredPanel() : Sheet(LocalizedString("login.session.expired.title"))
{
    setSubtitle(LocalizedString("login.connect.exceed.session"));
    addDefaultButton();
}

NetworkLogin::NetworkLogin(QObject* parent) : QObject(parent)
{
    DXNetworkLibraryAlreadyLoginNotification.observe(this, [this](const QString& dbName) { alreadyLoggedIn(dbName); });
    DXNetwokLibraryExceedSessionCountNotification.observe(this, [this] { sessionExpired(); });
}

void NetworkLogin::connectRemoteLibraryAction(const ServerNetwork& network)
{
    auto* panel = new DXConnectCorvixPanel(network);
    panel->begin(appWindow(), [this, panel](int code) {
        if (code == Sheet::Accepted)
            selectRemoteLibrary(panel->server());
    });
}

void NetworkLogin::selectRemoteLibrary(const ConnectedServer& server)
{
    auto* panel = new DXRemoteLibraryPanel(server);
    panel->begin(appWindow(), [this, panel](int) {
        if (!panel->addedLibraries().isEmpty())
            openAdded(panel->addedLibraries());
    });
}

void NetworkLogin::openAdded(const QList<LibraryPtr>& added)
{
    loginToNetWorkLibrary(added.first(), true, this, [added](const Result<>& login) {
        // They are in the list whatever the server says.
        NOTI_LIBRARY_ADDED.post(added);
        if (isOverSessionLimit(login))
            DXAlertBox::showOKAlertBoxWithMessage(LocalizedString("login.connect.exceed.session"));
        else if (!login)
            DXAlertBox::showError(LocalizedString("login.connect.failed", added.first()->name()), login.error());
        else
            DXAppData::sharedData().setCurrentLibrary(added.first());
    });
}

void NetworkLogin::alreadyLoggedIn(const QString& dbName)
{
    const LibraryPtr library =
        DXLibraryManager::sharedManager().libraryForDBName(dbName.isEmpty() ? preferences::currentLibraryID() : dbName);
    if (m_refusal || m_isLoggingIn || !library || library->isLocal())
        return;
    m_refusal = new DXForceLoginPanel(library->name());
    m_refusal->begin(appWindow(), [this, library](int code) {
        code == Sheet::Accepted ? forceLogin(library) : closeIfOpen(library);
    });
}

void NetworkLogin::forceLogin(const LibraryPtr& library)
{
    m_isLoggingIn = true;
    loginToNetWorkLibrary(library, true, this, [this, library](const Result<>& login) {
        m_isLoggingIn = false;
        closeIfOpen(library); // What it showed dates from the session that was lost.
        if (login) {
            library->setOnlineStatus(true);
            DXAppData::sharedData().setCurrentLibrary(library);
        } else if (isOverSessionLimit(login)) {
            DXAlertBox::showOKAlertBoxWithMessage(LocalizedString("login.connect.exceed.session"));
        } else {
            DXAlertBox::showError(LocalizedString("login.connect.failed", library->name()), login.error());
        }
    });
}

void NetworkLogin::sessionExpired()
{
    if (m_refusal)
        return;
    m_refusal = new DXSessionExpiredPanel;
    m_refusal->begin(appWindow(), [](int) { DXAppData::sharedData().setCurrentLibrary(nullptr); });
}
