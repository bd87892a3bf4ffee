/*
 * Drives the real application from inside a test process. The constructor sets preferences before
 * any launch; `start` launches and `quit` takes everything down, also from the destructor. The
 * helpers wait for a state to be reached instead of sleeping for a fixed time. A launch or a
 * library that fails to open throws, with the first alert's text, while the other helpers report
 * through the test's own checks.
 */
#include "tests/app/AppTest.h"

#include "app/Utils/AppProfile.h"
#include "app/Utils/Notifications.h"
#include "app/Utils/Preferences.h"
#include "app/browser/search/DXSearchCache.h"
#include "app/browser/search/DXSearchResult.h"
#include "app/metadata/map/MapTiles.h"

namespace support {

AppTest::AppTest()
{
    // On Unix Qt takes on the user's locale, in which C functions may write 0.5 as "0,5"; this
    // restores the point.
    std::setlocale(LC_NUMERIC, "C");
    // Otherwise closing the last window would end the event loop that the test still needs.
    QApplication::setQuitOnLastWindowClosed(false);
    preferences::servicePort.set(reservePort());
    for (const auto* tileService : {&maptiles::standardURL, &maptiles::satelliteURL, &maptiles::labelsURL})
        AppProfile::current().defaultPreferences.insert(tileService->key(), QStringLiteral(""));
}

AppTest::~AppTest()
{
    quit();
}

void AppTest::start()
{
    m_app = std::make_unique<DXAppDelegate>();
    m_app->launch();
    showWindow(&window());
    // The wait also ends when the application gives up, so the second check tells a launch from an
    // early end.
    if (!waitUntil([this] { return m_app->isLaunched() || m_app->isTerminating(); }, 90s) || !m_app->isLaunched())
        throw std::runtime_error("The application did not start: " + presenter.alerts.value(0).message.toStdString());
}

void AppTest::startWithLibrary()
{
    preferences::isFirstExecution.set(false);
    start();
    // Needs the port of a running server, and so must follow `start`.
    m_catalog = std::make_unique<TestClient>(TestClient::RunningServer{preferences::servicePort()});
    NOTI_LIBRARY_ADDED.post({m_catalog->library()});
    openLibrary(m_catalog->library());
}

void AppTest::quit()
{
    // Makes a second call do nothing, as when a test quits by itself and the destructor follows.
    if (!m_app)
        return;
    m_app->quit();
    EXPECT_TRUE(waitUntil([this] { return m_app->hasFinished(); }, 90s)) << "The application did not quit";
    settle();
    m_app.reset();
    m_catalog.reset();
    // Unlike a real process, this one goes on.
    DXAppData::sharedData().setCurrentLibrary(nullptr);
    settle();
}

void AppTest::openLibrary(const client::LibraryPtr& library)
{
    DXAppData& data = DXAppData::sharedData();
    data.setCurrentLibrary(library);
    // A current library that becomes null again means that opening failed, which ends the wait
    // early.
    if (!waitUntil([&] { return data.isConnected() || !data.currentLibrary(); }, 90s) || !data.isConnected())
        throw std::runtime_error("The library did not open: " + presenter.alerts.value(0).message.toStdString());
}

void AppTest::listAssetsByName(int count)
{
    preferences::sortFieldName.set("name");
    preferences::sortAscending.set(true);
    DXSearchCache& search = DXSearchCache::sharedCache();
    settle();
    search.searchWithProject(nullptr);
    // The count must match exactly. A failed ASSERT leaves only this helper, not the test that
    // called it.
    ASSERT_TRUE(waitUntil([&] {
        return !search.isSearching() && search.searchResult() && search.searchResult()->items().size() == count;
    }));
}

void AppTest::runCommand(CommandId id)
{
    // Returns before the command is run if it stays disabled.
    ASSERT_TRUE(waitUntil([id] { return commands::state(id).enabled; }))
        << "Disabled: " << qPrintable(commands::title(id));
    EXPECT_TRUE(commands::run(id));
}

} // namespace support
