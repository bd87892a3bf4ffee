/*
 * Joins two programs for a test: the application as a process of its own, and the extension's
 * service and window inside the test's process. They meet through stored settings and the
 * application's server, so the settings and the library come first, then the application, then the
 * extension. Starting counts as done only once the server answers a search. The wait helpers end
 * in one bounded wait that throws, so no test goes on without what it waited for.
 */
#include "tests/extension/ExtensionTest.h"

#include "app/Utils/AppProfile.h"
#include "app/Utils/DXAppData.h"
#include "app/Utils/Preferences.h"
#include "app/browser/search/DXSearchCache.h"
#include "app/browser/views/AssetItemModel.h"
#include "app/browser/views/ItemViewController.h"
#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/core/DXLibraryManager.h"
#include "extension-variants/ExtensionProfile.h"
#include "extension/browser/BrowserCommands.h"
#include "extension/browser/MainViewController.h"
#include "platform/Folders.h"
#include "platform/Settings.h"
#include "platform/desktop/Editors.h"
#include "tests/client/SecondMachine.h"

#include <clocale>

namespace support {
namespace {

void store(const QString& domain, const QVariantMap& values)
{
    required(Settings(Settings::pathForDomain(domain)).setValues(values));
}

// Throws because a fatal assertion would leave only the function it stands in, and the test would
// run on.
void waitOrEnd(const std::function<bool()>& condition, const char* failure)
{
    if (!waitUntil(condition, 90s))
        throw std::runtime_error(failure);
}

} // namespace

ExtensionTest::ExtensionTest()
{
    // QApplication takes the locale from the environment on Unix; a decimal comma there would
    // change how C functions read and write numbers.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setQuitOnLastWindowClosed(false);
    required(desktop::setEditor(desktop::kFinalCutProX, {"editor", "10.6.5"}));
    store(AppProfile().settingsDomain,
          {{preferences::servicePort.key(), reservePort()}, {preferences::isFirstExecution.key(), false}});
    store(extension::kBundleIdentifier,
          {{preferences::sortFieldName.key(), "name"}, {preferences::sortAscending.key(), true}});
}

ExtensionTest::~ExtensionTest()
{
    // The service goes while the application still runs. Left to the members' own destruction, it
    // would outlive the application.
    m_service.reset();
    settle();
    quitApplication();
}

void ExtensionTest::makeLibrary(const std::function<void(TestClient&)>& fill)
{
    TestClient catalog;
    if (fill)
        fill(catalog);
    m_dbName = catalog.library()->dbName();
    for (const QString& domain : {AppProfile().settingsDomain, extension::kBundleIdentifier})
        store(domain, {{preferences::currentLibraryID.key(), m_dbName}});
}

void ExtensionTest::startApplication()
{
    m_application = required(Process::start(
        {.program = folders::program("TrovaneDesk"), .environment = {{"QT_QPA_PLATFORM", "offscreen"}}}));
    // Each attempt joins the application anew. Libraries are loaded only while no extension runs
    // here, so a restart beneath a running extension keeps the ones it has. Where the manager
    // knows no library of that name, joining is enough.
    const auto isServed = [this] {
        auto& manager = client::DXLibraryManager::sharedManager();
        if (!extension::joinApplication())
            return false;
        if (!m_service)
            manager.loadAllLibraries();
        const client::LibraryPtr library = manager.libraryForDBName(m_dbName);
        return !library || library->post("assets/search", {{"page", 0}, {"limit", 1}}).ok();
    };
    waitOrEnd(isServed, "The application did not start");
    settle(); // The attempts that failed have posted their errors.
}

void ExtensionTest::quitApplication()
{
    // The member is emptied before the stop, so the destructor finds nothing left to do after a
    // test has quit the application itself.
    if (m_application)
        std::exchange(m_application, nullptr)->stop(60s);
}

void ExtensionTest::startExtension()
{
    extension::installProfile();
    m_service = std::make_unique<extension::TrovaneCutExtensionService>(m_host);
    showWindow(&window());
    settle();
}

client::LibraryPtr ExtensionTest::openNetworkLibrary(const SecondMachine& machine, bool mounted)
{
    const client::LibraryPtr library = machine.connect();
    // Comes before the notification, so that its receivers already find the mount path cleared.
    if (!mounted)
        required(library->update({.mountPath = QString()}));
    NOTI_LIBRARY_ADDED.post({library});
    DXAppData::sharedData().setCurrentLibrary(library);
    waitOrEnd([] { return DXAppData::sharedData().isConnected(); }, "The library did not open");
    return library;
}

ItemViewController& ExtensionTest::results() const
{
    return window().mainViewController().resultViewController();
}

void ExtensionTest::waitForItems(qsizetype count) const
{
    const DXSearchCache& search = DXSearchCache::sharedCache();
    // The count alone could be met by the previous result: with 3 items shown, a new search that
    // also finds 3 would seem finished at once.
    waitOrEnd(
        [&] { return search.searchResult() && !search.isSearching() && results().model().items().size() == count; },
        "The search did not end with that many items");
    settle();
}

void ExtensionTest::selectRows(int first, int last) const
{
    const AssetItemModel& model = results().model();
    results().itemView().selectionModel()->select(QItemSelection(model.index(first, 0), model.index(last, 0)),
                                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void ExtensionTest::chooseFromMenu(const QString& title) const
{
    QMenu menu;
    extension::fillContextMenu(menu);
    QAction* item = findMenuItem(&menu, title);
    // Triggering a disabled action does nothing, so that case has to fail here.
    ASSERT_TRUE(item && item->isEnabled()) << qPrintable(title);
    item->trigger();
}

QString ExtensionTest::takeSentDocument()
{
    waitOrEnd([this] { return !desktopSession.launched.isEmpty(); }, "The editor was not started");
    // Removes the oldest launch, so the next call waits for another one.
    return desktopSession.launched.takeFirst().arguments.last();
}

} // namespace support
