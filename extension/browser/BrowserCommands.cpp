#include "extension/browser/BrowserCommands.h"

#include "app/Utils/AppProfile.h"
#include "app/Utils/Preferences.h"
#include "app/browser/common/CommonCommands.h"
#include "app/browser/common/SelectionCommand.h"
#include "app/browser/search/AssetPresentation.h"
#include "app/browser/views/ViewHooks.h"
#include "app/downloads/queue/DXDownloadManager.h"
#include "app/interchange/export/AssetPasteboard.h"
#include "app/interchange/export/HandOff.h"
#include "app/players/quicklook/QuickLook.h"
#include "extension/chrome/Placeholders.h"
#include "extension/host/PluginWindow.h"
#include "platform/Files.h"
#include "platform/Log.h"

using namespace client;
using content::HandOff;

namespace extension {
namespace {

/// A proxy keeps its asset's ID, by which the drop zone later finds its master. The editor identifies masters itself.
void nameMedium(interchange::Medium& medium, bool isPreview)
{
    if (isPreview)
        medium.name.prepend("[Proxy] ");
    else
        medium.assetUID.clear();
}

interchange::MediaSource mediaSource()
{
    interchange::MediaSource source = interchange::libraryMediaSource();
    source.adjust = nameMedium;
    return source;
}

/// The download comes first, since it stays with the editor when the library's volume has gone.
QString previewPathForSending(const AssetPtr& asset)
{
    const QString downloaded = AppProfile::current().downloadedPreviewPath(asset->id());
    return downloaded.isEmpty() ? presentation::mountPreviewPath(asset) : downloaded;
}

interchange::HandOffProgress beginProgress(bool sends, const OverlayHost& showOverlay)
{
    auto* overlay =
        new ProgressViewController(LocalizedString(sends ? "sendfcpx.progress.title" : "export.progress.title"),
                                   LocalizedString(sends ? "sendfcpx.preparing" : "export.preparing"));
    showOverlay(overlay);
    return {interchange::ProgressLine(overlay, std::bind_front(&ProgressViewController::showProgress, overlay)),
            overlay->cancelToken(), [overlay] { delete overlay; }};
}

interchange::HandOffStyle styleOf(HandOff kind, const OverlayHost& showOverlay)
{
    const bool sends = kind == HandOff::SendToFCPX || kind == HandOff::SendToFCPXWithPreviewFiles;
    interchange::HandOffStyle style{.source = mediaSource(),
                                    .beginProgress = std::bind_front(beginProgress, sends, showOverlay)};
    if (sends) {
        style.source->previewPath = previewPathForSending;
        style.eventName = QStringLiteral("TrovaneDesk");
    }
    return style;
}

/// The default folder is made when it is first needed. One that the user chose may lie on a disk that is away.
bool hasDownloadFolder()
{
    const QString folder = preferences::downloadPath();
    if (!preferences::chosenDownloadPath.isSet() && !files::makeFolder(folder))
        logLine("%s, Can't create directory:%@", "downloadPath", folder);
    return files::isFolder(folder);
}

void downloadPreviews(const AssetList& selected)
{
    if (selected.isEmpty())
        return browser::alert("item.sendfcpx.no.selection");
    AssetList videos = selected;
    videos.removeIf([](const AssetPtr& asset) { return asset->type() != AssetType::Video || !asset->hasPreview(); });
    if (videos.isEmpty())
        return browser::alert("item.sendfcpx.no.previewitems");
    if (videos.size() < selected.size())
        browser::alert("item.sendfcpx.has.no.preview.items");
    DXDownloadManager::sharedManager().addDownloadPreviewItemsWithAssets(videos);
}

void sendVideoProxyToFCPX()
{
    dispatch::run(appWindow(), hasDownloadFolder, [selected = selection::selectedAssetItems()](bool exists) {
        exists ? downloadPreviews(selected) : browser::alert("item.sendfcpx.no.previewdownloadpath");
    });
}

bool showContextMenu(QWidget* parent, const QPoint& globalPosition)
{
    if (!selection::isBrowsing())
        return false;
    auto* menu = new QMenu(parent);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    fillContextMenu(*menu);
    menu->popup(globalPosition);
    return true;
}

/// There is no menu bar to answer the keys that the context menu shows.
void addShortcuts(QWidget& view)
{
    using enum CommandId;
    for (const CommandId id : {SendToFCPX, ExportFCPXML, QuickLook, Open, Reveal, Refresh})
        new QShortcut(commands::shortcut(id), &view, [id] { commands::run(id); });
}

} // namespace

void bindBrowserCommands(QWidget& view, OverlayHost showOverlay)
{
    content::handOff.provide(&view, [&view, showOverlay](HandOff kind, const AssetList& assets, bool withProgress) {
        interchange::handOff(kind, assets, withProgress, &view, styleOf(kind, showOverlay));
    });
    views::dragData.provide(&view, [](const AssetList& assets, bool withPreviewFiles) {
        return std::make_unique<interchange::AssetPasteboard>(assets, withPreviewFiles, mediaSource());
    });
    content::showContextMenu.provide(&view, std::bind_front(showContextMenu, &view));
    NOTI_DOWNLOAD_COMPLETED.observe(&view, [](const AssetList& downloaded) {
        browser::handOffAssets(HandOff::SendToFCPXWithPreviewFiles, downloaded);
    });

    browser::bindViewingCommands(&view);
    // The editor decides what it can take: the extension leaves out no file for being protected.
    browser::bindHandOffCommands(&view, browser::ProtectedFiles::HandedOver);
    // Sounds and stills go along as masters, so having no preview must not screen them out.
    browser::bindHandOffCommand(CommandId::ExportFCPXMLWithPreviewFiles, &view, HandOff::ExportFCPXMLWithPreviewFiles,
                                HandOff::ExportFCPXML, browser::ProtectedFiles::HandedOver);
    new QuickLook(view);
    addShortcuts(view);
}

void fillContextMenu(QMenu& menu)
{
    using enum CommandId;
    const auto add = [](QMenu& to, std::initializer_list<CommandId> ids) {
        for (const CommandId id : ids)
            commands::addToMenu(to, id);
    };

    QMenu* send = menu.addMenu(LocalizedString("extension.menu.send"));
    add(*send, {SendToFCPX, SendToFCPXWithPreviewFiles});
    const ThumbnailItemList items = content::selectedItems();
    // Also with nothing selected, when it says what to select.
    send->addAction(LocalizedString("extension.menu.send.proxies"), sendVideoProxyToFCPX)
        ->setEnabled(DXSearchResult::isVideoItems(items));
    add(*menu.addMenu(LocalizedString("extension.menu.export")),
        {ExportFCPXML, ExportFCPXMLWithPreviewFiles, ExportCSV});
    menu.addSeparator();
    add(menu, {QuickLook, Open, OpenWith, Reveal});
    menu.addSeparator();
    add(menu, {Refresh});
}

} // namespace extension
