/*
 * Connects the download queue to the window's commands, the toolbar's progress and a popover with
 * the list. Each command has an action and a function that works out its state from the open
 * library, the selection and the queue. Both look things up afresh when they are called, so
 * nothing about the selection or the downloads is stored here.
 */
#include "app/downloads/DownloadCommands.h"

#include "app/Utils/Commands.h"
#include "app/Utils/DXAlertBox.h"
#include "app/Utils/DXAppData.h"
#include "app/Utils/DXCorvixAction.h"
#include "app/Utils/DXFinderMenu.h"
#include "app/browser/search/ContentActions.h"
#include "app/browser/search/SelectionFilters.h"
#include "app/downloads/queue/DXDownloadManager.h"
#include "app/downloads/queue/DXDownloadViewController.h"
#include "controls/DXSlatePopover.h"
#include "controls/Figures.h"
#include "platform/Files.h"
#include "platform/Texts.h"
#include "platform/desktop/Desktop.h"

namespace {

DXDownloadManager& queue()
{
    return DXDownloadManager::sharedManager();
}

bool isNetworkLibraryOpen()
{
    return DXAppData::sharedData().isConnected() && !DXAppData::sharedData().isLocalLibrary();
}

void download(const client::AssetList& assets)
{
    // The callback receives the number of assets that could not be added for want of an address;
    // the user is told only if there are some.
    queue().addDownloadItemsWithAssets(assets, [](qsizetype left) {
        if (left > 0)
            DXAlertBox::showOKAlertBoxWithMessage(LocalizedString("download.message.no.address", decimalString(left)));
    });
}

void downloadMediaAction(const QObject* context)
{
    const client::AssetList assets = selection::selectedAssetItems();
    client::AssetList notExistItemsInDownloadList = assets;
    // `removeIf` returns how many it took out. Zero means that none of the assets is in the list
    // yet, so there is nothing to ask.
    if (notExistItemsInDownloadList.removeIf(
            [](const client::AssetPtr& asset) { return queue().isExistItemWithAssetID(asset->id()); }) == 0)
        return download(assets);
    // Skipping is a choice only while some of the selection is new to the list.
    const bool canSkip = !notExistItemsInDownloadList.isEmpty();
    // With five assets selected and two of them in the list, OK downloads all five and the third
    // button only the three new ones. If all are in the list, nothing would be left after
    // skipping, so that button gets no title.
    const Alert question{.message = assets.size() == 1
                                        ? LocalizedString("download.add.exist.single", assets.first()->name())
                                    : canSkip ? LocalizedString("download.add.exist.multi")
                                              : LocalizedString("download.add.exist.all"),
                         .okTitle = LocalizedString(canSkip ? "download.button.downloadall" : "download.button.again"),
                         .cancelTitle = LocalizedString("transfer.cancel"),
                         .otherTitle = canSkip ? LocalizedString("download.button.skip") : QString()};
    // The answer comes in a callback, so both lists are captured by value and stay as they were
    // when the question was put, even if the selection changes.
    DXAlertBox::show(question, context, [=](AlertAnswer answer) {
        if (answer.button != AlertButton::Cancel)
            download(answer.button == AlertButton::OK ? assets : notExistItemsInDownloadList);
    });
}

/// The asset's latest download that has ended well.
std::optional<DXDownloadItem> completedDownloadOf(const QString& assetID)
{
    std::optional<DXDownloadItem> latest;
    for (const DXDownloadItem& item : queue().downloadItems()) {
        // A later match replaces an earlier one, so this relies on the queue keeping its items in
        // the order they were added.
        if (item.assetID == assetID && item.downloadStatus == DownloadStatus::Completed)
            latest = item;
    }
    return latest;
}

/// The download of the one selected asset, while its file is there.
std::optional<DXDownloadItem> selectedDownload()
{
    const QStringList ids = selection::isBrowsing() ? selection::selectedAssetIDs() : QStringList();
    const std::optional<DXDownloadItem> item = ids.size() == 1 ? completedDownloadOf(ids.first()) : std::nullopt;
    // The file is looked for on each call, so a download that the user has moved or deleted counts
    // as none.
    return item && files::exists(item->downloadedPath) ? item : std::nullopt;
}

void showProgress()
{
    const QList<DXDownloadItem> items = queue().downloadItems();
    // Takes the first unfinished item, not a sum over the list: with one finished, one at 0.4 and
    // one waiting, 0.4 is shown. When all are finished, or the list is empty, there is no value.
    const auto current = std::ranges::find(items, false, &DXDownloadItem::isFinished);
    DXCorvixAction::showDownloadProgress(current == items.end() ? std::nullopt
                                                                : std::optional(current->fractionDone()));
}

} // namespace

void bindDownloadCommands(QWidget* window)
{
    commands::bind(
        CommandId::DownloadMedia, window, [window] { downloadMediaAction(window); },
        [] {
            // Without a network library the command is hidden; with one but no selected asset it
            // is visible and disabled.
            return CommandState(isNetworkLibraryOpen() && selection::isBrowsing() && selection::selectedAssetItem())
                .shown(isNetworkLibraryOpen());
        });
    commands::bind(
        CommandId::RevealDownloadedMedia, window,
        [] {
            // Looked up again, because the file may have gone since the state was last worked out.
            if (const std::optional<DXDownloadItem> item = selectedDownload())
                DXFinderMenu::reveal(item->downloadedPath);
        },
        [] {
            const std::optional<DXDownloadItem> item = selectedDownload();
            return CommandState(item.has_value())
                .shown(isNetworkLibraryOpen())
                .titled(item ? LocalizedString("import.menu.download.revealInFinder", item->title) : QString());
        });

    auto* popover = new DXSlatePopover(new DXDownloadViewController, window);
    popover->setClosesWhenApplicationBecomesInactive(true);
    commands::bind(
        CommandId::ShowDownloads, window,
        [popover] {
            // The popover opens at the command's button, so without a button nothing happens.
            if (QAbstractButton* button = commands::buttonFor(CommandId::ShowDownloads))
                popover->toggle(button);
        },
        [popover] {
            return CommandState()
                .check(popover->isVisible())
                .titled(LocalizedString(popover->isVisible() ? "menu.hide.downloads" : "menu.show.downloads"));
        });
    // The popover can also close without the command, as when the application becomes inactive;
    // the check mark and the title have to be worked out again then.
    QObject::connect(popover, &DXSlatePopover::popOverClosed, commands::revalidate);
    queue().changed.observe(window, showProgress);
    content::downloadedMediaPath.provide(window, [](const client::AssetPtr& asset) {
        // Gives an empty path when no download has completed. Unlike `selectedDownload`, this
        // doesn't look whether the file still exists.
        return completedDownloadOf(asset->id()).value_or(DXDownloadItem()).downloadedPath;
    });
}
