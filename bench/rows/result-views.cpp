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
bench::Timed scrolling(const Browser& browser)
{
    QScrollBar* bar = browser.grid().verticalScrollBar();
    const auto screen = std::make_shared<QPixmap>(browser.grid().viewport()->size());
    const auto step = std::make_shared<int>(0);
    const auto scroll = [&browser, bar, step]() -> Result<> {
        bar->setValue(bar->maximum() * (++*step * 7 % kRuns) / kRuns);
        browser.supplyThumbnails();
        return bench::expect(bar->maximum() > 0, "the grid scrolls");
    };
    const auto paint = [&browser, screen]() -> Result<> {
        browser.grid().viewport()->render(screen.get());
        return {};
    };
    return {paint, scroll};
}

/// Selecting everything in each view in turn, with the other two following.
bench::Timed selectingAll(const Browser& browser)
{
    return {[&browser]() -> Result<> {
        for (ItemViewController* view : browser.views) {
            view->itemView().clearSelection();
            view->itemView().selectAll();
            for (const ItemViewController* each : browser.views)
                RETURN_IF_FAILED(
                    bench::expect(each->selectedItems().size() == browser.items.size(), "every view has it all"));
        }
        return {};
    }};
}

} // namespace

// Each page is measured in turns with a smaller one: the rows measure how the views grow with their pages.
Result<> bench::run()
{
    look::install();
    const Browser few(100);
    const Browser many(5000);
    const auto scroll = inTurns(scrolling(many), scrolling(few), kRuns);
    RETURN_IF_FAILED(scroll);
    const Browser some(500);
    const auto select = inTurns(selectingAll(many), selectingAll(some), kRuns);
    RETURN_IF_FAILED(select);
    report("grid-scroll", scroll->value, scroll->floor, 1.5);
    report("grid-frame", scroll->value, kFrameSeconds, 1);
    report("select-all", select->value, select->floor, 11);
    return {};
}
