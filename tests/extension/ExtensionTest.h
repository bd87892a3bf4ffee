#pragma once

#include "app/Utils/Notifications.h"
#include "extension/TrovaneCutExtensionService.h"
#include "extension/TrovaneFCPXPluginViewController.h"
#include "extension/host/Host.h"
#include "platform/Process.h"
#include "tests/client/TestClient.h"
#include "tests/windows/WindowTest.h"

class ItemViewController;

namespace support {

class SecondMachine;

/// Runs the extension inside the test's process, beside the real application as a process of its own.
/// The test's target needs `USES test-extension RUNS TrovaneDesk`.
///
///     makeLibrary([](TestClient& catalog) { catalog.addClips(3); });
///     startApplication();
///     startExtension();
///     waitForItems(3);
class ExtensionTest : public WindowTest {
protected:
    ExtensionTest();
    ~ExtensionTest() override;

    /// Gives the application a library ("Library", with the project "Project"), which both programs then remember.
    /// It must come first: once the extension's profile is installed this process is a guest.
    void makeLibrary(const std::function<void(TestClient&)>& fill = {});

    /// Starts the application, and waits until its server offers that library.
    void startApplication();
    void quitApplication();

    /// Shows the extension's window, with assets sorted by name. It opens the remembered library by itself.
    void startExtension();

    /// Connects the running extension to that computer's library, and waits until it is open.
    client::LibraryPtr openNetworkLibrary(const SecondMachine& machine, bool mounted = false);

    extension::TrovaneFCPXPluginViewController& window() const { return *m_service->viewController(); }
    extension::TrovaneCutExtensionService& service() const { return *m_service; }
    ItemViewController& results() const;

    /// Waits until the search has ended with this many items on screen; ends the test when it never does.
    void waitForItems(qsizetype count) const;

    /// Selects the rows from `first` to `last`, as the user does.
    void selectRows(int first, int last) const;

    /// Runs an item of the results' context menu; fails the test when it is missing or disabled.
    void chooseFromMenu(const QString& title) const;

    /// Waits for the editor to be started, and gives the document that it was to open.
    QString takeSentDocument();

private:
    QString m_dbName;
    std::unique_ptr<Process> m_application;
    extension::WindowHost m_host;
    std::unique_ptr<extension::TrovaneCutExtensionService> m_service;
};

} // namespace support
