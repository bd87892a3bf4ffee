/*
 * Keeps the current library and carries out the switch from one to another. setCurrentLibrary
 * makes the new one current at once, posts that it is connecting and loads it through
 * dispatch::run; opened then marks it connected or clears it and reports the failure. A count of
 * switches makes late results of an earlier switch harmless. While a library is connected,
 * refreshAccess renews its permissions and whether its package can be reached. The remaining
 * functions word failures and search network volumes for a library's package.
 */
#include "app/Utils/DXAppData.h"

#include "app/Utils/AppProfile.h"
#include "app/Utils/DXAlertBox.h"
#include "app/Utils/LibraryExtensions.h"
#include "app/Utils/Notifications.h"
#include "app/Utils/Preferences.h"
#include "catalog-client/core/DXCorvixUtil.h"
#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/core/DXLibraryManager.h"
#include "catalog-client/core/DXUserManager.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/PropertyList.h"
#include "platform/Texts.h"
#include "platform/Volumes.h"
#include "service-links/request/ErrorCodes.h"
#include "service-links/request/Requests.h"

using namespace client;

namespace {

// Levels of folders below the mount point. With 4, a package at a/b/c/x.trovane is found, and one
// a folder deeper is not.
constexpr int kPackageSearchDepth = 4;

/// Loads what the window shows of a library, and says whether its package can be reached.
Result<bool> load(const LibraryPtr& library)
{
    // A profile may leave this check out. A failure here, or in loading projects or users, fails
    // the whole load; live folders and the FCPX mirror only write to the log.
    if (const auto& check = AppProfile::current().checkLibrary)
        RETURN_IF_FAILED(check(library));
    RETURN_IF_FAILED(library->projectTree().loadProjects());
    if (library->isNetwork())
        library->fetchPermissions();

    if (const auto folders = library->liveFolderRegistry().loadLiveFolders(); !folders)
        logLine("Can't load live folders. - %@", library->name());
    else if (!folders->isEmpty() && (library->isNetwork() || library->fromTrovanePro()))
        library->liveFolderRegistry().updateScanStausForLiveFolders();
    if (const auto mirror = library->fcpxMirror().loadFCPXLibraries(); !mirror)
        logLine("Error - Load FCPX Library : %@", mirror.error());

    RETURN_IF_FAILED(DXUserManager::sharedManager().loadUsers());
    return ::isMountedLibrary(*library);
}

// Goes depth first and returns the first match, or an empty string. A .trovane folder with another
// id is passed over and not searched inside. Symbolic links are left out, so a link back to a
// parent can't send the search in circles.
QString findPackage(const QString& folder, const QString& dbName, int levels)
{
    for (const QString& name : QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        const QString path = paths::join(folder, name);
        if (paths::extension(name) == "trovane") {
            if (isLibraryPackage(path, dbName))
                return path;
        } else if (const QString found = levels > 1 ? findPackage(path, dbName, levels - 1) : QString();
                   !found.isEmpty()) {
            return found;
        }
    }
    return {};
}

} // namespace

DXAppData& DXAppData::sharedData()
{
    static DXAppData data;
    return data;
}

DXAppData::DXAppData()
{
    // The first call may come from another thread; the object must still belong to the main one,
    // where its observers are registered.
    moveToThread(qApp->thread());
    dispatch::onMain([this] {
        NOTI_LIBRARY_INFO_CHANGED.observe(this, [this] { refreshAccess(); });
        NOTI_SEARCH_REQUESTED.observe(this, [this] { refreshAccess(); });
    });
}

LibraryPtr DXAppData::currentLibrary() const
{
    // The lock covers the copy, so a caller on another thread never reads the pointer while
    // makeCurrent replaces it.
    const std::scoped_lock lock(m_mutex);
    return m_library;
}

QList<LibraryPtr> DXAppData::libraries() const
{
    return DXLibraryManager::sharedManager().libraries();
}

void DXAppData::setCurrentLibrary(const LibraryPtr& library)
{
    if (library == currentLibrary())
        return;
    // Each switch takes a number, and a result counts only while its number is the latest. If A is
    // chosen, then B, then A again, the first load of A carries 1 against a count of 3 and is
    // dropped, which comparing the libraries would not achieve.
    const int thisSwitch = ++m_switchCount;
    makeCurrent(library);
    // Posted after makeCurrent, so observers that ask for the current library get the new one, not
    // yet connected.
    NOTI_LIBRARY_CONNECTING.post(library);

    if (!library) {
        return dispatch::onMain(this, [this, thisSwitch] {
            if (thisSwitch == m_switchCount)
                NOTI_LIBRARY_NO_SELECTION.post();
        });
    }
    // Stored before loading and only for a real library, so neither a failed load nor clearing the
    // selection erases the id.
    preferences::currentLibraryID.set(library->dbName());
    dispatch::run(
        this, [library] { return load(library); },
        [this, library, thisSwitch](const Result<bool>& mounted) {
            if (thisSwitch == m_switchCount)
                opened(library, mounted);
        });
}

void DXAppData::makeCurrent(const LibraryPtr& library)
{
    const std::scoped_lock lock(m_mutex);
    m_library = library;
    m_connected = false;
    m_mounted = false;
}

void DXAppData::opened(const LibraryPtr& library, const Result<bool>& mounted)
{
    if (mounted) {
        // Both flags are set before the notification, as observers may ask for them.
        m_mounted = *mounted;
        m_connected = true;
        return NOTI_LIBRARY_CONNECTED.post(library);
    }
    // Cleared so that the same library can be chosen again; otherwise setCurrentLibrary would see
    // no change and return.
    makeCurrent(nullptr);
    // A profile's own report replaces the standard alert. An empty message means that there is
    // nothing to show.
    if (const auto& report = AppProfile::current().reportLibraryFailure)
        report(library, mounted.error());
    else if (const QString message = libraryFailureMessage(*library, mounted.error()); !message.isEmpty())
        DXAlertBox::showOKAlertBoxWithMessage(message);
    NOTI_LIBRARY_NO_SELECTION.post();
}

bool DXAppData::isLocalLibrary() const
{
    const LibraryPtr library = currentLibrary();
    return library && library->isLocal();
}

bool DXAppData::isCreatableLibrary() const
{
    const LibraryPtr library = currentLibrary();
    return library && (library->isLocal() || library->isCreatable());
}

bool DXAppData::isEditableLibrary() const
{
    const LibraryPtr library = currentLibrary();
    return library && (library->isLocal() || library->isEditable());
}

void DXAppData::refreshAccess()
{
    const LibraryPtr library = currentLibrary();
    if (!library || !m_connected)
        return;
    // One refresh runs at a time. However many requests arrive meanwhile, they lead to a single
    // further run, which picks up changes the running one may have missed.
    if (m_refreshing) {
        m_refreshAgain = true;
        return;
    }
    m_refreshing = true;
    dispatch::run(
        this,
        [library] {
            if (library->isNetwork())
                library->fetchPermissions();
            return ::isMountedLibrary(*library);
        },
        [this, library](bool mounted) {
            m_refreshing = false;
            // The library may have changed during the work, and the answer would then belong to
            // the old one.
            if (library == currentLibrary())
                m_mounted = mounted;
            if (std::exchange(m_refreshAgain, false))
                refreshAccess();
        });
}

QString libraryFailureMessage(const DXLibrary& library, const Error& error)
{
    // Empty on purpose: opened shows no alert for it.
    if (isCorvixError(error, ErrorCodeAlreadyLogin))
        return {};
    if (isTooManyPasswordTries(error))
        return error.description;
    static constexpr std::pair<CorvixErrorCode, const char*> networkFailures[] = {
        {ErrorCodeNotFoundDatabase, "librarybar.connect.not.found.library"},
        {ErrorCodeNotSharedLibrary, "librarybar.connect.not.shared.library"},
        {ErrorCodeFailedAuthentication, "librarybar.connect.not.auth"},
        {ErrorCodeNoAuthority, "librarybar.connect.no.permission"},
        {ErrorCodeNotFoundFile, "librarybar.connect.remote.not.found.library"},
    };
    for (const auto& [code, key] : networkFailures) {
        // These texts are for network libraries; a local one with the same code gets the general
        // message below, which includes the error.
        if (library.isNetwork() && isCorvixError(error, code))
            return LocalizedString(key, library.name());
    }
    return LocalizedString("app.library.cant.open", library.name(), error);
}

bool isLibraryPackage(const QString& folder, const QString& dbName)
{
    if (folder.isEmpty())
        return false;
    // A property list that can't be read counts as no match, not as an error.
    const auto entry = plist::readMap(DXCorvixUtil::libraryPlistWithPackageFolder(folder));
    return entry && entry->value("dbname").toString() == dbName;
}

// Looks through network volumes only, in the order they are listed, and gives an empty string when
// none holds the library. It reads folder after folder and can be slow, so callers on the main
// thread should prefer findNetworkLibraryWithID.
QString networkLibraryPathWithLibraryID(const QString& dbName)
{
    for (const Volume& volume : volumes::mounted()) {
        const QString found =
            volume.isNetwork ? findPackage(volume.mountPoint, dbName, kPackageSearchDepth) : QString();
        if (!found.isEmpty())
            return found;
    }
    return {};
}

void findNetworkLibraryWithID(const QString& dbName, const QObject* context, std::function<void(QString)> completion)
{
    // The id is captured by value, because the search can outlast this call.
    dispatch::run(
        context, [dbName] { return networkLibraryPathWithLibraryID(dbName); }, std::move(completion));
}
