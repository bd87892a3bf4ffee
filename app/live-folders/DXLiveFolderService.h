#pragma once

#include "app/live-folders/FolderScan.h"
#include "platform/Clock.h"

namespace livefolders {

class DXEventMonitor;

/// Keeps the live folders of all local libraries in step with the disk. It decides what is scanned next, one scan at a
/// time and the open library first. Main thread.
class DXLiveFolderService : public QObject {
public:
    explicit DXLiveFolderService(QObject* parent = nullptr);
    ~DXLiveFolderService() override;

    void startService();
    void stopService();

    /// Begins or ends the watching of top-level folders. A folder that is registered already is left as it is.
    void scanLiveFolder(const client::LiveFolderPtr& root);
    void unscanLiveFolder(const client::LiveFolderPtr& root);

    /// The same for all of a local library's.
    void scanLiveFolders(const client::LibraryPtr& library);
    void unscanLiveFolders(const client::LibraryPtr& library);

    /// Looks through a folder, at any depth of its tree, and removes the assets of files that are gone.
    void manualScanWithLiveFolder(const client::LiveFolderPtr& folder);

    /// Checks one file of the folder without waiting for other scans. The completion, which may be empty, gets the
    /// asset's ID, or none when the file was not catalogued.
    void manualScanWithLiveFolder(const client::LiveFolderPtr& folder, const QString& fileName, const QObject* context,
                                  std::function<void(QString)> completion);

    /// The folder may have come or gone.
    void liveFolderStatusChanged(const client::LiveFolderPtr& root);

    /// Runs `action` on the main thread once no scan begun before now is running.
    void afterRunningScan(const QObject* context, std::function<void()> action);

    /// Whether no scan is running or waiting.
    bool isAllScanCompleted() const;

private:
    struct Root {
        client::LiveFolderPtr node;
        client::LibraryPtr library;
        ScanScope pending;
        std::shared_ptr<DXEventMonitor> monitor; ///< Shared with a running scan.
    };
    struct RunningScan {
        client::LiveFolderPtr node;
        client::LibraryPtr library;
        CancelToken cancel;
    };

    Root* find(const client::LiveFolderPtr& node);
    void request(const client::LiveFolderPtr& root, const ScanScope& scope);
    Root* nextScanLiveFolder();
    void scan();
    void scanEnded(const ScanScope& scope, client::ScanStatus status, const QSet<QString>& unsettledFolders);
    void checkPriority();
    void retryOfflineFolders();
    void autoScanService();

    bool m_isWorking = false;
    std::vector<Root> m_scanLiveFolders;
    std::optional<RunningScan> m_running;
    Timer m_retryTimer;
    Timer m_autoScanTimer;
    dispatch::Queue m_scans;
};

} // namespace livefolders
