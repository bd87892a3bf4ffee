/*
 * Sets the process up as a guest of the desktop application and decides whether local libraries
 * can be reached through it. installProfile fills the shared AppProfile, whose hooks lead back
 * here: checkLibrary runs joinApplication for a local library, and reportLibraryFailure turns an
 * error into an alert. joinApplication looks at the application's lock first, then installs the
 * client profile again and asks for the system info. The not-running error is told from others by
 * its text, so one function builds it for both making and testing.
 */
#include "extension-variants/ExtensionProfile.h"

#include "app/Utils/DXCacheManager.h"

#include "app/Utils/AppProfile.h"
#include "app/Utils/DXAlertBox.h"
#include "app/Utils/DXAppData.h"
#include "app/Utils/Preferences.h"
#include "app/browser/search/DXSearchCache.h"
#include "app/downloads/queue/DXDownloadManager.h"
#include "catalog-client/core/ClientError.h"
#include "catalog-client/core/ClientProfile.h"
#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/core/DXLibraryManager.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "platform/PropertyList.h"
#include "platform/Settings.h"
#include "platform/Texts.h"
#include "service-links/request/ErrorCodes.h"

using namespace client;

namespace extension {
namespace {

constexpr int kHundredPerPage = 1;
constexpr int kTimecodeDisplay = 1;

/// Not through `Settings`, which would set a damaged file aside: that file is the application's.
int applicationPort()
{
    // A default-constructed AppProfile supplies the application's domain, because
    // AppProfile::current() carries the extension's own. A file that can't be read counts as an
    // empty map, and so yields kDefaultServerPort, as does one without the key.
    const QVariantMap settings = plist::readMap(Settings::pathForDomain(AppProfile().settingsDomain)).valueOr({});
    return settings.value(preferences::servicePort.key(), kDefaultServerPort).toInt();
}

void installClientProfile()
{
    ClientProfile::install(
        {.guestFolder = folders::applicationSupport(kBundleIdentifier), .localPort = applicationPort()});
}

Error notRunningError()
{
    return clientError(ClientError::OperationFailed, "library.message.not.running.trovanepro");
}

void reportLibraryFailure(const LibraryPtr& library, const Error& error)
{
    if (isCorvixError(error, ErrorCodeExceedSessionCount))
        return; // It has a sheet of its own.
    // The not-running error already carries words for the user, while other errors are worded with
    // the library's help. An empty message means that nothing is shown.
    if (const QString message =
            isApplicationNotRunning(error) ? error.description : libraryFailureMessage(*library, error);
        !message.isEmpty())
        DXAlertBox::showOKAlertBoxWithMessage(message);
}

QString downloadedPreviewPath(const QString& assetID)
{
    const auto item = DXDownloadManager::sharedManager().downloadItemWithAssetID(assetID);
    // A recorded path counts only while a file is still there. The empty string makes
    // previewPathForSending fall back on the mounted preview.
    return item && files::isFile(item->downloadedPath) ? item->downloadedPath : QString();
}

} // namespace

void installProfile()
{
    installTextTable(":/extension-wordings.texts");
    installClientProfile();

    AppProfile& profile = AppProfile::current();
    profile.productTitle = QStringLiteral("TrovaneDesk Extension");
    profile.settingsDomain = kBundleIdentifier;
    profile.defaultPreferences = {
        {preferences::chosenDownloadPath.key(), paths::join(folders::documents(), "TrovanePro/Previews")}};
    profile.fixedPreferences = {{preferences::searchItemsCountForPageMode.key(), kHundredPerPage},
                                {preferences::videoPlayerTimeDisplayMode.key(), kTimecodeDisplay},
                                {preferences::audioPlayerTimeDisplayMode.key(), kTimecodeDisplay}};
    // Only local libraries depend on the running application, so others pass without a look at its
    // lock.
    profile.checkLibrary = [](const LibraryPtr& library) {
        return library->isLocal() ? joinApplication() : Result<>();
    };
    profile.reportLibraryFailure = reportLibraryFailure;
    profile.downloadedPreviewPath = downloadedPreviewPath;

    DXCacheManager::sharedManager().setLogsNetworkThumbnails(true);
    DXSearchCache::sharedCache().setOptions(
        {.refreshesFirstPage = true, .alertsOnBadText = false, .comparesAllLocalHashes = true, .logsPaging = true});
}

bool isApplicationRunning()
{
    // Only read: trying the lock could turn away an application that starts at this moment.
    qint64 holder = 0;
    // A lock file can outlive an application that crashed, so the process it names must also be
    // alive. Without a readable lock file getLockInfo returns false, and no process is looked up.
    return QLockFile(applicationLockPath()).getLockInfo(&holder, nullptr, nullptr) &&
           processes::isRunning(static_cast<int>(holder));
}

bool isApplicationNotRunning(const Error& error)
{
    // Other failures share its code.
    return isClientError(error, ClientError::OperationFailed) && error.description == notRunningError().description;
}

Result<> joinApplication()
{
    if (!isApplicationRunning())
        return notRunningError();
    // Reads the port again before the request, since the application may have been given another
    // one after installProfile ran.
    installClientProfile();
    return DXLibraryManager::sharedManager().systemInfo();
}

} // namespace extension
