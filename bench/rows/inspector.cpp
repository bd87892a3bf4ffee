// rows: inspector-step
// uses: test-app
// runs: CorvixCatalogService
// widgets: yes

#include "app/browser/DXContentViewController.h"
#include "app/browser/search/ContentActions.h"
#include "app/browser/search/DXSearchCache.h"
#include "app/metadata/DXInspectorViewController.h"
#include "bench/Bench.h"
#include "tests/app/AppTest.h"

namespace {

// About 33 ms. It stands where other rows report a measured floor.
constexpr double kKeyRepeatSeconds = 1.0 / 30;
constexpr int kSteps = 90;

/// The whole application, with a page of clips and the inspector open.
class Application : public support::AppTest {
public:
    Application()
    {
        startWithLibrary();
        // One clip more than there are steps, since the first one is selected before the first
        // step: 90 steps lead from row 0 to row 90.
        catalog().addClips(kSteps + 1);
        DXSearchCache& search = DXSearchCache::sharedCache();
        search.searchWithProject(nullptr);
        // A constructor can't return a Result, so the outcome of the wait is kept for
        // longestStep() to check.
        m_isReady = support::waitUntil([&] { return !search.isSearching() && search.searchResult(); });
    }

    /// The longest that one move of the selection, with its painting, keeps the window thread.
    Result<double> longestStep(InspectorType page)
    {
        RETURN_IF_FAILED(bench::expect(m_isReady, "the clips are listed"));
        app().find<DXInspectorViewController>()->setInspectorType(page);
        DXAssetViewController* grid = app().find<DXContentViewController>()->resultView(ContentViewType::Thumbnail);
        // Each page starts from the first row again, and this selection is made before the clock
        // runs, so it belongs to no step.
        grid->selectRow(0);
        support::settle();

        std::chrono::duration<double> longest{0};
        for (int step = 0; step < kSteps; ++step) {
            const auto begin = std::chrono::steady_clock::now();
            content::selectNextItem();
            // Handles the events that the new selection has posted, so that their time counts
            // towards the step.
            QCoreApplication::processEvents();
            // The clock's difference has another duration type, so std::max is told which one to
            // convert to.
            longest = std::max<decltype(longest)>(longest, std::chrono::steady_clock::now() - begin);
        }
        RETURN_IF_FAILED(bench::expect(grid->selectedRows() == QList{kSteps}, "the selection moved"));
        return longest.count();
    }

private:
    void TestBody() override {}

    bool m_isReady = false;
};

} // namespace

Result<> bench::run()
{
    Application application;
    // Both pages are measured in the same application, one after the other, and the slower one is
    // reported.
    const auto information = application.longestStep(InspectorType::Basic);
    const auto metadata = application.longestStep(InspectorType::Metadata);
    RETURN_IF_FAILED(information);
    RETURN_IF_FAILED(metadata);
    report("inspector-step", std::max(*information, *metadata), kKeyRepeatSeconds, 1);
    return {};
}
