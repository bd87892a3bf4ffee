// How soon the page of a project shows its first screen of thumbnails while 1,000 clips are imported into it, beside an
// import of the screenful alone. The application runs in this process, and the import is its own run from the options.
//
// rows: first-thumbnails
// uses: test-app test-media
// runs: programs
// widgets: yes

#include "app/Utils/DXCacheManager.h"
#include "app/Utils/Notifications.h"
#include "app/browser/search/DXSearchCache.h"
#include "app/browser/views/AssetItemModel.h"
#include "app/browser/views/DXThumbnailViewController.h"
#include "app/import/model/FileScan.h"
#include "app/import/model/ImportRun.h"
#include "bench/Bench.h"
#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/core/DXProject.h"
#include "platform/Paths.h"
#include "tests/app/AppTest.h"
#include "tests/media/TestMedia.h"

namespace {

using namespace std::chrono_literals;

constexpr int kClipCount = 1000;
constexpr int kScreenful = 20;
constexpr int kRuns = bench::kDiskRuns;

class Application : public support::AppTest {
public:
    Application() { startWithLibrary(); }

    /// From the start of an import of the clips into a new project that is on screen, until the thumbnails of a first
    /// screen are painted.
    Result<double> secondsToFirstScreen(const QStringList& clips, const QString& projectName)
    {
        const client::LibraryPtr library = catalog().library();
        const Result<client::ProjectPtr> project = library->projectTree().addProjectWithName(projectName);
        RETURN_IF_FAILED(project);
        DXSearchCache& search = DXSearchCache::sharedCache();
        search.searchWithProject(*project);
        RETURN_IF_FAILED(bench::expect(
            support::waitUntil([&] { return search.searchResult() && !search.isSearching(); }), "the empty page"));
        FileScan scan = FileScan::of(clips);
        const ImportRequest request{.library = library,
                                    .scan = scan,
                                    .fileItems = scan.analysis->fileItems(),
                                    .destination = {.project = *project},
                                    .options = {client::ImportType::Reference}};
        bool hasEnded = false;
        const QObject listening;
        NOTI_IMPORT_COMPLETED.observe(&listening, [&] { hasEnded = true; });

        QElapsedTimer timer;
        timer.start();
        ImportRun run(request, nullptr);
        run.start();
        const bool isShown = support::waitUntil([&] { return showsScreenful(); }, 300s);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        RETURN_IF_FAILED(bench::expect(isShown, "a first screen of thumbnails"));
        RETURN_IF_FAILED(bench::expect(support::waitUntil([&] { return hasEnded; }, 300s), "the end of the import"));
        return seconds;
    }

private:
    /// Whether the grid has painted a screen of cells, each with its thumbnail.
    bool showsScreenful() const
    {
        auto* grid = window().findChild<DXThumbnailViewController*>();
        if (!grid)
            return false;
        QAbstractItemView& view = grid->itemView();
        const AssetItemModel& model = grid->model();
        int shown = 0;
        for (int row = 0; row < model.items().size(); ++row) {
            if (!view.visualRect(model.index(row, 0)).intersects(view.viewport()->rect()))
                continue;
            if (DXCacheManager::sharedManager().cachedMediaImageWithAsset(model.itemAt(row)->asset()).isNull())
                return false;
            ++shown;
        }
        if (shown < kScreenful)
            return false;
        view.viewport()->repaint();
        return true;
    }

    void TestBody() override {}
};

Result<QStringList> makeClips(const QString& folder, int count)
{
    const QString clip =
        testmedia::makeClip(paths::join(bench::scratchFolder("clip"), "clip.mov"), {.size = {1280, 720}});
    QStringList clips;
    for (int number = 1; number <= count; ++number) {
        clips.append(paths::join(folder, QString("clip %1.mov").arg(number, 4, 10, QChar('0'))));
        RETURN_IF_FAILED(bench::expect(QFile::copy(clip, clips.last()), "the clips can be made"));
    }
    return clips;
}

} // namespace

Result<> bench::run()
{
    const auto few = makeClips(scratchFolder("few"), kScreenful);
    const auto many = makeClips(scratchFolder("many"), kClipCount);
    RETURN_IF_FAILED(few);
    RETURN_IF_FAILED(many);
    Application application;
    // The two take turns, so that both meet the same load, each into a project of its own, every other turn the
    // floor first.
    std::vector<double> floors;
    std::vector<double> values;
    for (int run = 0; run < kRuns; ++run) {
        for (const bool isValue : {run % 2 == 0, run % 2 != 0}) {
            const auto seconds = isValue ? application.secondsToFirstScreen(*many, QString("Many %1").arg(run))
                                         : application.secondsToFirstScreen(*few, QString("Few %1").arg(run));
            RETURN_IF_FAILED(seconds);
            (isValue ? values : floors).push_back(*seconds);
        }
    }
    report("first-thumbnails", median(values), median(floors), 1.3);
    return {};
}
