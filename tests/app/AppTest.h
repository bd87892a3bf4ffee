#pragma once

#include "app/DXAppDelegate.h"
#include "app/Utils/Commands.h"
#include "app/Utils/DXAppData.h"
#include "tests/client/TestClient.h"
#include "tests/windows/WindowTest.h"

namespace support {

/// Runs the whole application, with every feature wired in, inside the test's process and over the real server.
/// The test's target needs `USES test-app RUNS CorvixCatalogService`.
///
///     TEST_F(Sidebar, ListsProjects)      // using Sidebar = support::AppTest;
///     {
///         startWithLibrary();
///         catalog().addClips(3);
///         runCommand(CommandId::Refresh);
///     }
class AppTest : public WindowTest {
protected:
    AppTest();
    ~AppTest() override;

    /// Starts the application as on a user's very first run, and waits until its services run.
    void start();

    /// Starts it past the welcome, and waits until a new library ("Library", with the project "Project") is open.
    void startWithLibrary();

    /// Quits as the user does, and waits for the end. It can then be started again.
    void quit();

    /// Opens a library, and waits until it is connected.
    void openLibrary(const client::LibraryPtr& library);

    /// Shows all media of the open library, sorted by name, and waits until that many are listed.
    void listAssetsByName(int count);

    /// Runs a command as soon as it is enabled; fails the test when it never is.
    void runCommand(CommandId id);

    DXAppDelegate& app() const { return *m_app; }
    MainWindow& window() const { return m_app->window(); }

    /// The library of `startWithLibrary`, and a quick way to fill it.
    TestClient& catalog() const { return *m_catalog; }

private:
    std::unique_ptr<DXAppDelegate> m_app;
    std::unique_ptr<TestClient> m_catalog;
};

} // namespace support
