// From launch to the first page of tiles, in a library of 100,000 assets beside one of 100. The application runs in
// this process, so the loading of its own program is in neither figure. The records have no pictures.
//
// rows: startup app-memory
// uses: test-app
// runs: programs
// widgets: yes

#include "app/Utils/Preferences.h"
#include "app/browser/search/DXSearchCache.h"
#include "app/browser/search/DXSearchResult.h"
#include "bench/Bench.h"
#include "bench/Catalog.h"
#include "catalog-client/core/DXCorvixUtil.h"
#include "platform/Paths.h"
#include "tests/app/AppTest.h"

namespace {

constexpr int kFewAssets = 100;
constexpr int kRuns = 3;
constexpr double kAllowedMegabytes = 500;

class Application : public support::AppTest {
public:
    Application()
    {
        startWithLibrary();
        catalog().addClips(kFewAssets);
        m_databaseFolder = paths::join(client::DXCorvixUtil::mongoDBFolder(), catalog().library()->dbName());
    }

    Result<> installLargeCatalog()
    {
        quit();
        QDir(m_databaseFolder).removeRecursively();
        return bench::installCatalog(m_databaseFolder);
    }

    Result<double> secondsToShow(qint64 total)
    {
        const auto launch = [&] {
            start();
            const bool isListed = support::waitUntil([&] {
                const SearchResultPtr& page = DXSearchCache::sharedCache().searchResult();
                return page && page->totalSearchCount() == total;
            });
            window().repaint();
            return bench::expect(isListed, "the first page");
        };
        const auto close = [&] {
            quit();
            return bench::expect(!DXSearchCache::sharedCache().searchResult(), "no page before the launch");
        };
        return bench::seconds(launch, close, kRuns);
    }

    /// Shows a page of the largest size.
    Result<double> megabytesWithLargestPage()
    {
        preferences::searchItemsCountForPageMode.set(static_cast<int>(preferences::kPageSizes.size()) - 1);
        support::settle();
        DXSearchCache& search = DXSearchCache::sharedCache();
        search.refresh();
        const auto isListed = [&] { return search.searchResult()->items().size() == preferences::kPageSizes.back(); };
        RETURN_IF_FAILED(bench::expect(support::waitUntil(isListed), "the largest page"));
        support::settle();
        window().repaint();
        return bench::ownMegabytes(static_cast<int>(QCoreApplication::applicationPid()));
    }

private:
    void TestBody() override {}

    QString m_databaseFolder;
};

} // namespace

Result<> bench::run()
{
    Application application;
    const Result<double> few = application.secondsToShow(kFewAssets);
    RETURN_IF_FAILED(few);
    RETURN_IF_FAILED(application.installLargeCatalog());
    const Result<double> many = application.secondsToShow(kUntrashedCount);
    RETURN_IF_FAILED(many);
    report("startup", *many, *few, 1.5);

    const Result<double> memory = application.megabytesWithLargestPage();
    RETURN_IF_FAILED(memory);
    report("app-memory", *memory, kAllowedMegabytes, 1);
    return {};
}
