#pragma once

#include "app/downloads/queue/DXDownloadManager.h"

namespace extension {

/// Fetches the download queue inside this process, and posts the NOTI_DOWNLOAD notifications. It works for as long as
/// it lives; a download that is running then is continued by the next one. Main thread.
class DXDownloadService : public QObject {
public:
    explicit DXDownloadService(QObject* parent = nullptr);
    ~DXDownloadService() override;

private:
    void announceProgress();
    void checkDownloadDone();

    DXDownloadManager& m_jobManager = DXDownloadManager::sharedManager();
    DownloadRunner m_runner{m_jobManager};
};

} // namespace extension
