// rows: live-rescan live-first-scan
// uses: app-live-folders test-client
// runs: CorvixCatalogService
// widgets: yes

#include "app/live-folders/FolderScan.h"
#include "bench/Bench.h"
#include "platform/Format.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "tests/client/TestClient.h"

using namespace livefolders;

namespace {

constexpr int kFilesPerFolder = 10;

Result<client::LiveFolderPtr> makeLiveFolder(const client::LibraryPtr& library, int fileCount)
{
    const QString root = support::makeFolder(formatText("live-%d", fileCount));
    for (int index = 0; index < fileCount; ++index)
        support::makeFile(formatText("live-%d/%d/%d.txt", fileCount, index / kFilesPerFolder, index));
    return library->liveFolderRegistry().addLiveFolderWithPath(root);
}

Result<> scan(const client::LiveFolderPtr& root)
{
    const client::ScanStatus status =
        FolderScan(root, root->library(), {.trees = {root->path()}, .mayDelete = true}, {}).run();
    return bench::expect(status == client::ScanStatus::Normal, "the scan ends normally");
}

Result<double> firstScanSeconds(const client::LibraryPtr& library, int fileCount)
{
    const auto root = makeLiveFolder(library, fileCount);
    RETURN_IF_FAILED(root);
    QElapsedTimer timer;
    timer.start();
    RETURN_IF_FAILED(scan(*root));
    return static_cast<double>(timer.elapsed()) / 1000;
}

/// Stores the records that a first scan would leave, without the minutes of importing.
Result<> recordAsImported(const client::LiveFolderPtr& root)
{
    FolderListing listing({}, {}, [](const QString&) { return true; });
    listing.add(root->path());
    QList<FileRecord> records;
    for (const ListedFolder& folder : listing.folders())
        records += folder.files;
    for (FileRecord& record : records)
        record.assetID = record.path;
    return DXLiveFolderSqlite::sharedInstance().storeFiles({root->library()->packageFolder(), root->path()}, records);
}

} // namespace

Result<> bench::run()
{
    const support::TestClient client;
    if (wants("live-rescan")) {
        const auto root = makeLiveFolder(client.library(), 10'000);
        RETURN_IF_FAILED(root);
        RETURN_IF_FAILED(recordAsImported(*root));
        const auto floor = seconds([&]() -> Result<> {
            RETURN_IF_FAILED(Process::run({"find", {(*root)->path(), "-printf", "%s %T@\\n"}}));
            return {};
        });
        const auto value = seconds([&] { return scan(*root); });
        RETURN_IF_FAILED(floor);
        RETURN_IF_FAILED(value);
        report("live-rescan", *value, *floor, 3);
    }
    if (wants("live-first-scan")) {
        const auto small = firstScanSeconds(client.createLibrary("Small"), 1000);
        const auto large = firstScanSeconds(client.createLibrary("Large"), 4000);
        RETURN_IF_FAILED(small);
        RETURN_IF_FAILED(large);
        report("live-first-scan", *large, *small, 5);
    }
    return {};
}
