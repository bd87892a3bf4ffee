/*
 * Decides which files or assets may be mailed, sent to YouTube or offered to Frame.io, and starts
 * each transfer. The static checks touch no member state. The share methods test their input again
 * or probe the files, then open a mail, a view controller or the upload panel. Slow steps go
 * through dispatch::run, whose second callback receives the result and does the UI work. Upload
 * panels share one uploader and one submission queue, both owned by the service.
 */
#include "app/sharing/DXSharingService.h"

#include "app/Utils/AppProfile.h"
#include "app/Utils/DXAlertBox.h"
#include "app/Utils/Notifications.h"
#include "app/Utils/Preferences.h"
#include "app/browser/search/AssetPresentation.h"
#include "app/sharing/frameio/DXFrameIOManager.h"
#include "app/sharing/frameio/DXFrameioUploadPanel.h"
#include "app/sharing/youtube/DXYouTubeViewController.h"
#include "catalog-client/core/DXAsset.h"
#include "catalog-client/core/DXCorvixUtil.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/Texts.h"
#include "platform/desktop/Desktop.h"
#include "platform/media/Probe.h"

using client::AssetList;
using client::AssetPtr;
using client::AssetType;

namespace sharing {
namespace {

constexpr int kMostAttachments = 5;
constexpr int kSubmissionsAtOnce = 4;
const QStringList kExcludeExtensions{"vob", "r3d", "rmd"};
const QStringList kAvailableExtensions{"mov", "mp4"};

bool isExcluded(const QString& path)
{
    // The list is lower case, so the extension is lowered first: "CLIP.R3D" matches "r3d".
    return kExcludeExtensions.contains(paths::extension(path).toLower());
}

bool previewExists(const AssetPtr& asset)
{
    return files::isFile(presentation::mountPreviewPath(asset));
}

void composeMail(const QStringList& attachments)
{
    desktop::composeMail(attachments, {}, [](const Result<>& opened) {
        if (opened)
            return;
        logLine("Can't mail shareService : %@", opened.error());
        DXAlertBox::showError(LocalizedString("share.mail.failed"), opened.error());
    });
}

} // namespace

// The monitor is built from m_uploader, so the uploader must stay declared before it in the class.
DXSharingService::DXSharingService(QObject* parent)
    : QObject(parent), m_uploader(client::DXCorvixUtil::frameioJobDBPath(), preferences::frameIOUploadQueueSize()),
      m_monitor(m_uploader), m_submissions(kSubmissionsAtOnce)
{
    // The constructor reads the queue size once; this observer carries later changes of the
    // preference to the uploader.
    preferences::frameIOUploadQueueSizeMode.changed.observe(
        this, [this] { m_uploader.setQueueSize(preferences::frameIOUploadQueueSize()); });
}

bool DXSharingService::canShareMail(const QStringList& paths)
{
    // A lone excluded file is refused, but a mixed selection passes because shareMail drops the
    // excluded ones: a.mov with b.r3d mails a.mov. The limit counts files before that removal, so
    // five .mov and one .r3d are refused.
    if (paths.size() == 1)
        return !isExcluded(paths.first());
    return !paths.isEmpty() && paths.size() <= kMostAttachments;
}

bool DXSharingService::canShareYoutube(const AssetPtr& asset)
{
    if (asset->type() != AssetType::Video ||
        !asset->metaValue(u"mediainfo.video_codec").toString().contains("h.264", Qt::CaseInsensitive))
        return false;
    // The extension is tested before the file's existence, so other containers cost no lookup on
    // disk.
    const QString master = presentation::mountMasterPath(asset);
    return kAvailableExtensions.contains(paths::extension(master).toLower()) && files::exists(master);
}

bool DXSharingService::canShareFrameio(const AssetList& assets)
{
    // One qualifying video is enough, and the search stops there. hasPreview() comes first to
    // spare the disk check.
    return std::ranges::any_of(assets, [](const AssetPtr& asset) {
        return asset->type() == AssetType::Video && asset->hasPreview() && previewExists(asset);
    });
}

void DXSharingService::shareMail(const QStringList& paths)
{
    if (!canShareMail(paths))
        return;
    QStringList attachments = paths;
    // removeIf returns how many it removed; zero means nothing was left out, so the mail opens
    // without a message.
    if (attachments.removeIf(isExcluded) == 0)
        return composeMail(attachments);
    DXAlertBox::showOKAlertBoxWithMessage(LocalizedString(attachments.isEmpty() ? "share.cannot.share.protected.file"
                                                                                : "share.cannot.share.supported.file"),
                                          this, [attachments] { composeMail(attachments); });
}

void DXSharingService::shareYoutube(const QString& path)
{
    dispatch::run(
        this, [path] { return media::isProtected(path); },
        [path](bool isProtected) {
            if (isProtected)
                DXAlertBox::showOKAlertBoxWithMessage(LocalizedString("share.cannot.share.protected.file"));
            else
                (new DXYouTubeViewController(path))->begin(appWindow());
        });
}

void DXSharingService::shareFrameio(const AssetList& assets)
{
    if (!Reachability::isReachable())
        return DXAlertBox::showOKAlertBoxWithMessage(LocalizedString("share.frameio.internet.not.available"));
    // Holds its own copy of the list, because it runs only after the account has been delivered.
    const auto withPreviews = [assets] {
        AssetList kept = assets;
        kept.removeIf(std::not_fn(previewExists));
        return kept;
    };
    DXFrameIOManager::sharedManager().frameIOAccount(this, [=, this](const std::optional<DXFrameIOAccount>& account) {
        if (!account)
            return DXAlertBox::showOKAlertBoxWithMessage(LocalizedString("share.frameio.need.oauth"));
        dispatch::run(this, withPreviews,
                      [this, userName = account->userName](const AssetList& kept) { showUploadPanel(kept, userName); });
    });
}

void DXSharingService::showUploadPanel(const AssetList& assets, const QString& userName)
{
    // The list was filtered by previews on disk just before, so it can arrive empty.
    if (assets.isEmpty())
        return;
    auto* panel = new DXFrameioUploadPanel(assets, userName, m_uploader, m_submissions);
    // The result code is ignored: the notification goes out however the panel ends, and
    // ShareCommands answers it by looking at the selection again.
    panel->begin(appWindow(), [](int) { NOTI_SEARCH_ITEMS_UPDATED.post({}); });
}

} // namespace sharing
