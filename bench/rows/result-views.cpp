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
        for (ItemViewController* view : views)
            window.addWidget(view);
        show(pageSize);
        window.resize(1400, 900);
        window.show();
        QCoreApplication::processEvents();
    }

    /// Hands every view a page of the first `pageSize` items, and lets them lay it out.
    void show(qsizetype pageSize) const
    {
        DXSearchResult::Facts facts;
        facts.totalCount = bench::kAssetCount;
        facts.countForPage = int(pageSize);
        const auto page = std::make_shared<DXSearchResult>(items.first(pageSize), facts);
        for (ItemViewController* view : views)
            view->setSearchResult(page);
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

/// Selecting everything in each view in turn, with the other two following, on a page of `pageSize`.
bench::Timed selectingAll(const Browser& browser, qsizetype pageSize)
{
    const auto selectAll = [&browser, pageSize]() -> Result<> {
        for (ItemViewController* view : browser.views) {
            view->itemView().clearSelection();
            view->itemView().selectAll();
            for (const ItemViewController* each : browser.views)
                RETURN_IF_FAILED(bench::expect(each->selectedItems().size() == pageSize, "every view has it all"));
        }
        return {};
    };
    return {selectAll, [&browser, pageSize]() -> Result<> {
                browser.show(pageSize);
                return {};
            }};
}

} // namespace

// Each page is measured in turns with a smaller one: the rows measure how the views grow with their pages. Every
// view of the process follows a selection, as the program has one content area: the pages that are selected in turns
// are shown by one set of views.
Result<> bench::run()
{
    look::install();
    const auto scroll = [] {
        const Browser few(100);
        const Browser many(5000);
        return inTurns(scrolling(many), scrolling(few), kRuns);
    }();
    RETURN_IF_FAILED(scroll);
    const Browser content(5000);
    const auto select = inTurns(selectingAll(content, 5000), selectingAll(content, 500), kRuns);
    RETURN_IF_FAILED(select);
    report("grid-scroll", scroll->value, scroll->floor, 1.5);
    report("grid-frame", scroll->value, kFrameSeconds, 1);
    report("select-all", select->value, select->floor, 11);
    return {};
}
