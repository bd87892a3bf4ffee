// rows: grid-scroll grid-frame select-all
// uses: app-list-view
// widgets: yes

#include "app/Utils/DXCacheManager.h"
#include "app/browser/list/DXListViewController.h"
#include "app/browser/search/DXSearchResult.h"
#include "app/browser/views/AssetItemModel.h"
#include "app/browser/views/DXHybridViewController.h"
#include "app/browser/views/DXThumbnailViewController.h"
#include "bench/Bench.h"
#include "bench/Catalog.h"
#include "catalog-client/core/DXAsset.h"
#include "controls/Look.h"

namespace {

constexpr double kFrameSeconds = 0.016;
constexpr int kRuns = 41;

/// The three views in a window, showing one page of the large catalog.
struct Browser {
    explicit Browser(int pageSize)
    {
        for (int number = 0; number < pageSize; ++number) {
            QVariantMap record = bench::asset(number);
            record["_id"] = QString::number(number);
            items << std::make_shared<DXThumbnailItem>(client::DXAsset::assetWithDictionary(record));
        }
        DXSearchResult::Facts facts;
        facts.totalCount = bench::kAssetCount;
        facts.countForPage = pageSize;
        const auto page = std::make_shared<DXSearchResult>(items, facts);
        for (ItemViewController* view : views) {
            window.addWidget(view);
            view->setSearchResult(page);
        }
        window.resize(1400, 900);
        window.show();
        QCoreApplication::processEvents();
    }

    /// Puts new pictures into the cache for what is on screen, so that none has been scaled for the grid before.
    void supplyThumbnails() const
    {
        QImage picture(300, 169, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        for (int row = 0; row < items.size(); ++row) {
            if (grid().visualRect(views[0]->model().index(row, 0)).intersects(grid().viewport()->rect()))
                DXCacheManager::sharedManager().setCachedMediaImage(picture.copy(), items[row]->asset());
        }
    }

    QAbstractItemView& grid() const { return views[0]->itemView(); }

    QStackedWidget window;
    const QList<ItemViewController*> views{new DXThumbnailViewController, new DXListViewController,
                                           new DXHybridViewController};
    ThumbnailItemList items;
};

/// Painting a whole screen that has just been scrolled to.
Result<double> scrollSeconds(int pageSize)
{
    const Browser browser(pageSize);
    QScrollBar* bar = browser.grid().verticalScrollBar();
    QPixmap screen(browser.grid().viewport()->size());
    int step = 0;
    const auto scroll = [&]() -> Result<> {
        bar->setValue(bar->maximum() * (++step * 7 % kRuns) / kRuns);
        browser.supplyThumbnails();
        return bench::expect(bar->maximum() > 0, "the grid scrolls");
    };
    const auto paint = [&]() -> Result<> {
        browser.grid().viewport()->render(&screen);
        return {};
    };
    return bench::seconds(paint, scroll, kRuns);
}

/// Selecting everything in each view in turn, with the other two following.
Result<double> selectAllSeconds(int pageSize)
{
    const Browser browser(pageSize);
    const auto selectAll = [&]() -> Result<> {
        for (ItemViewController* view : browser.views) {
            view->itemView().clearSelection();
            view->itemView().selectAll();
            for (const ItemViewController* each : browser.views)
                RETURN_IF_FAILED(bench::expect(each->selectedItems().size() == pageSize, "every view has it all"));
        }
        return {};
    };
    return bench::seconds(selectAll, {}, kRuns);
}

} // namespace

Result<> bench::run()
{
    look::install();
    const auto scrollFloor = scrollSeconds(100);
    const auto scroll = scrollSeconds(5000);
    const auto selectFloor = selectAllSeconds(500);
    const auto select = selectAllSeconds(5000);
    for (const Result<double>& measured : {scrollFloor, scroll, selectFloor, select})
        RETURN_IF_FAILED(measured);
    report("grid-scroll", *scroll, *scrollFloor, 1.5);
    report("grid-frame", *scroll, kFrameSeconds, 1);
    report("select-all", *select, *selectFloor, 11);
    return {};
}
