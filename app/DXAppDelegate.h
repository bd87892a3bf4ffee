#pragma once

#include "app/MainWindow.h"
#include "app/PreferencePanes.h"
#include "platform/Dispatch.h"

#include <map>

/// The background services, in the order in which they start, and also stop.
enum class ServicePlace {
    BonjourServer,
    DownloadAgent,
    GarbageAgent,
    WatchFolderAgent,
    AssetStatus,
    DatabaseBackup,
    LiveFolders,
    RemoteLiveFolders,
    MediaCount,
    Notifications,
    FrameIOUploader,
};

/// The running application: its window, and the order in which it starts and quits. Only the files of `wiring/` and
/// tests know it; features are handed what they need.
class DXAppDelegate : public QObject {
    Q_OBJECT
public:
    /// Builds the window and wires the features into it.
    DXAppDelegate();
    ~DXAppDelegate() override;

    /// Shows the window, runs the launch steps, starts the catalog server and the services, and opens the last library.
    void launch();

    /// Stops the services, logs out of network libraries, stops the server, and then sends `finished`.
    void quit(int exitStatus = 0);

    /// Opens library packages and FCPXML files, as soon as the server runs, and brings the window forward.
    void openFiles(const QStringList& paths);

    bool isLaunched() const { return m_phase == Phase::Running; }
    bool isTerminating() const { return m_phase >= Phase::Quitting; }
    bool hasFinished() const { return m_phase == Phase::Finished; }

    MainWindow& window() const { return *m_window; }
    PreferencePanes& preferencePanes() { return m_panes; }

    /// An object of an earlier feature: a widget in the window, or a child of this delegate. Null when there is none.
    template <typename T>
    T* find() const
    {
        T* child = findChild<T*>();
        return child ? child : m_window->findChild<T*>();
    }

    /// Work that must end before the catalog server starts, such as a migration. It calls `proceed` when it has.
    using LaunchStep = std::function<void(std::function<void()> proceed)>;
    void addLaunchStep(LaunchStep step) { m_launchSteps.push_back(std::move(step)); }

    /// Work that must reach the catalog before the server stops, such as edits waiting their turn. At quit, after
    /// `saveUserInterfaces`, each is asked to call `finished` once it has none left.
    using QuitStep = std::function<void(std::function<void()> finished)>;
    void addQuitStep(QuitStep step) { m_quitSteps.push_back(std::move(step)); }

    /// `start` runs once the libraries are loaded, and `stop` at quit if it has. Both on the main thread.
    void addService(ServicePlace place, std::function<void()> start, std::function<void()> stop);

signals:
    /// The services have stopped: the moment to save what the user arranged.
    void saveUserInterfaces();

    /// Nothing runs any more, and the process may end.
    void finished(int exitStatus);

private:
    enum class Phase { Starting, Running, Quitting, Finished };

    struct Service {
        std::function<void()> start;
        std::function<void()> stop;
    };

    void bindCommands();
    void runLaunchStep(size_t index);
    void startServer();
    void serverFailed(int port, const Error& error);
    void librariesLoaded();
    void openFirstLibrary();
    void showWelcome();
    void libraryDamaged();
    void finishEdits(const std::function<void()>& done);
    void logOutOfNetworkLibraries(const std::function<void()>& done);

    std::unique_ptr<MainWindow> m_window;
    PreferencePanes m_panes;
    std::vector<LaunchStep> m_launchSteps;
    std::vector<QuitStep> m_quitSteps;
    std::multimap<ServicePlace, Service> m_services;
    QStringList m_filesToOpen;
    Phase m_phase = Phase::Starting;
    dispatch::Queue m_serverControl; ///< One at a time: a stop never overtakes the start.
};
