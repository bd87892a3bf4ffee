// Emptying a trash of 10,000 assets, beside deleting the same assets by their known IDs a page at a time. The sweep
// deletes each page in smaller shares, so that Cancel spares the assets after the share in hand.
//
// rows: empty-trash
// uses: app-asset-removal test-client
// runs: CorvixCatalogService JobEngineWorker
// widgets: yes

#include "app/Window/AssetRemoval/AssetSweep.h"
#include "bench/Bench.h"
#include "bench/Catalog.h"
#include "catalog-client/core/DXSearchManager.h"
#include "tests/client/TestClient.h"

namespace {

constexpr int kTrashCount = 10'000;
constexpr int kRuns = bench::kLeastRuns;

} // namespace

Result<> bench::run()
{
    const support::TestClient catalog;
    const client::LibraryPtr library = catalog.library();

    QList<QVariantMap> records;
    for (int number = 0; number < kTrashCount; ++number) {
        QVariantMap record = asset(number);
        record.remove("_id");
        record["trash"] = true;
        records << record;
    }

    QVariantList ids;
    const auto fillTrash = [&]() -> Result<> {
        ids.clear();
        for (const client::AssetPtr& added : catalog.addAssets(records))
            ids << QVariantMap{{"_id", added->id()}};
        return {};
    };
    const auto expectEmpty = [&] {
        const auto left = client::DXSearchManager::sharedManager().searchAssetWithLibrary(
            library, {.kind = client::search::Trash{}, .pageLimit = 1});
        return expect(left && left->totalCount == 0, "an empty trash");
    };

    const auto deleteByID = [&]() -> Result<> {
        for (qsizetype first = 0; first < ids.size(); first += AssetSweep::kPageSize)
            RETURN_IF_FAILED(
                library->postItems("assets/delete?deleteoriginal=NO", ids.mid(first, AssetSweep::kPageSize)));
        return expectEmpty();
    };
    const auto emptyTrash = [&]() -> Result<> {
        RETURN_IF_FAILED(AssetSweep::emptyingTrash(library, false).run({}, [](AssetSweep::Progress) {}));
        return expectEmpty();
    };

    const auto measured = inTurns({emptyTrash, fillTrash}, {deleteByID, fillTrash}, kRuns);
    RETURN_IF_FAILED(measured);
    report("empty-trash", measured->value, measured->floor, 3.0);
    return {};
}
