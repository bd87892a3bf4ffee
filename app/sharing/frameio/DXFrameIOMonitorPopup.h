#pragma once

#include "app/sharing/frameio/UploadRecords.h"
#include "platform/Clock.h"
#include "platform/Dispatch.h"
#include "platform/Result.h"

class DXSlatePopover;
class QMenu;
class QWidget;
class TransferListView;

namespace sharing {

class DXFrameIOUploader;

/// The popover that lists the unfinished uploads, with the commands to retry and to cancel them. Main thread.
class DXFrameIOMonitorPopup : public QObject {
public:
    explicit DXFrameIOMonitorPopup(DXFrameIOUploader& uploader);

    /// Shows it at the anchor, or closes it when it is visible.
    void showFrameIOMonitorPopup(QWidget* anchor);
    bool isShowFrameIOMonitor() const;

private:
    void makePopover();
    void loadCurrentFrameIOMonitorItems();
    void uploadProgressed(const FrameIOUploadAsset& upload);
    void showItems();
    void fillMonitorMenu(QMenu& menu);
    void fillJobMenu(QMenu& menu, const FrameIOUploadAsset& upload);
    void retry(std::function<Result<>()> operation);
    void cancel(std::function<Result<UploadList>()> operation);

    DXFrameIOUploader& m_uploader;
    DXSlatePopover* m_popover = nullptr;
    TransferListView* m_list = nullptr;
    UploadList m_items;
    Timer m_refresh;
    dispatch::Queue m_loadQueue;
};

} // namespace sharing
