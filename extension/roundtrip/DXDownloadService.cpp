/*
 * Ties the shared download queue to a runner that fetches in this process, and turns queue changes
 * into notifications. The queue's signals are wired up before the runner starts, and the runner is
 * stopped before the queue is saved. While an unfinished item remains, the first one decides what
 * is posted; once none is left, the newly finished batch is reported.
 */
#include "extension/roundtrip/DXDownloadService.h"

#include "app/Utils/DXAlertBox.h"
#include "extension/host/PluginWindow.h"
#include "platform/Log.h"
#include "platform/Texts.h"

namespace extension {

DXDownloadService::DXDownloadService(QObject* parent) : QObject(parent)
{
    m_jobManager.load();
    m_jobManager.itemsAvailable.observe(this, [this] { m_runner.itemsAvailable(); });
    m_jobManager.cancelRequested.observe(
        this, [this](const QString& downloadID) { m_runner.cancelWithDownloadID(downloadID); });
    m_jobManager.changed.observe(this, [this] { announceProgress(); });
    m_runner.start();
}

DXDownloadService::~DXDownloadService()
{
    m_runner.stopAndWait();
    m_jobManager.save();
}

void DXDownloadService::announceProgress()
{
    const QList<DXDownloadItem> items = m_jobManager.downloadItems();
    const auto current = std::ranges::find(items, false, &DXDownloadItem::isFinished);
    if (current == items.end())
        checkDownloadDone();
    else if (current->downloadStatus == DownloadStatus::Receiving)
        NOTI_DOWNLOADING.post(current->fractionDone());
    else
        NOTI_DOWNLOAD_STARTED.post();
}

void DXDownloadService::checkDownloadDone()
{
    const QList<DXDownloadItem> batch = m_jobManager.takeNewlyFinishedItems();
    // A change that finished nothing new ends here, without a second completion notification.
    if (batch.isEmpty())
        return;
    client::AssetList assets;
    for (const DXDownloadItem& item : batch) {
        if (item.downloadStatus == DownloadStatus::Completed)
            assets.append(client::DXAsset::assetWithDictionary(item.assetMetaDictionary));
    }
    assets.removeAll(nullptr);
    logLine("####### NOTI_DOWNLOAD_COMPLETED ########## %ld", assets.size());
    NOTI_DOWNLOAD_COMPLETED.post(assets);
    // One preview that arrived is enough to keep the alert away, even if others of the batch
    // failed.
    if (assets.isEmpty() && std::ranges::count(batch, DownloadStatus::Failed, &DXDownloadItem::downloadStatus) > 0)
        DXAlertBox::showOKAlertBoxWithMessage(LocalizedString("fcplibrary.message.cannot.download.preview"));
}

} // namespace extension
