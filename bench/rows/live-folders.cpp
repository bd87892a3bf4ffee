// rows: live-rescan live-first-scan
// uses: app-live-folders test-client test-media
// runs: CorvixCatalogService
// widgets: yes

#include "app/live-folders/FolderScan.h"
#include "bench/Bench.h"
#include "bench/Media.h"
#include "catalog-client/core/DXSearchManager.h"
#include "platform/Files.h"
#include "platform/Format.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "tests/client/TestClient.h"
#include "tests/media/TestMedia.h"

using namespace livefolders;

namespace {

// The text files lie ten to a folder, so a tree of 10,000 has 1,000 folders; the clips make ten
// reels of a hundred.
constexpr int kFilesPerFolder = 10;
constexpr int kClipCount = 1000;
constexpr int kClipsPerFolder = 100;

Result<client::LiveFolderPtr> makeLiveFolder(const client::LibraryPtr& library, int fileCount)
{
    const QString root = support::makeFolder(formatText("live-%d", fileCount));
    // File 25 goes into folder 2, as 2/25.txt.
    for (int index = 0; index < fileCount; ++index)
        support::makeFile(formatText("live-%d/%d/%d.txt", fileCount, index / kFilesPerFolder, index));
    return library->liveFolderRegistry().addLiveFolderWithPath(root);
}

Result<> scan(const client::LiveFolderPtr& root)
{
    // The only tree named is the root itself, so one run covers the whole live folder. Any status
    // but Normal fails the turn.
    const client::ScanStatus status =
        FolderScan(root, root->library(), {.trees = {root->path()}, .mayDelete = true}, {}).run();
    return bench::expect(status == client::ScanStatus::Normal, "the scan ends normally");
}

/// A shoot of real clips in folders of a hundred.
Result<QStringList> makeClips(const QString& root)
{
    // The clip is made once and then copied. It lies in a scratch folder of its own, outside the
    // root, so that it doesn't add to the clips that are counted later.
    const QString clip =
        testmedia::makeClip(paths::join(bench::scratchFolder("clip"), "clip.mov"), {.size = {1280, 720}});
    QStringList clips;
    for (int number = 0; number < kClipCount; ++number) {
        const QString folder = formatText("%@/Reel %d", root, number / kClipsPerFolder);
        // Asked for again with every clip, so it has to succeed for a folder that is already
        // there. Clip 205 becomes Reel 2/C0205.mov.
        RETURN_IF_FAILED(files::makeFolder(folder));
        clips.append(QString("%1/C%2.mov").arg(folder).arg(number, 4, 10, QChar('0')));
        RETURN_IF_FAILED(bench::expect(QFile::copy(clip, clips.last()), "the clips can be made"));
    }
    return clips;
}

/// Every clip has its record, with its facts and its thumbnail.
Result<> expectCatalogued(const client::LibraryPtr& library, const QStringList& clips)
{
    const auto found =
        client::DXSearchManager::sharedManager().searchAssetWithLibrary(library, client::SearchRequest{});
    RETURN_IF_FAILED(found);
    // The counts must be equal, so a clip recorded twice fails as much as one that is missing.
    RETURN_IF_FAILED(bench::expect(found->totalCount == clips.size(), "a record for each clip"));
    const QString thumbnails = paths::join(library->packageFolder(), "Media/Thumbnail");
    qsizetype pictures = 0;
    // The iterator moves on in the loop's last part, as its path isn't needed: only the number of
    // pictures matters.
    for (QDirIterator file(thumbnails, {"*.jpg"}, QDir::Files, QDirIterator::Subdirectories); file.hasNext();
         file.next())
        ++pictures;
    return bench::expect(pictures == clips.size(), "a thumbnail for each clip");
}

/// Stores the records that a first scan would leave, without the minutes of importing.
Result<> recordAsImported(const client::LiveFolderPtr& root)
{
    // The filter accepts every path, so no file of the tree is left without a record.
    FolderListing listing(root->path(), {}, {}, [](const QString&) { return true; });
    listing.add(root->path());
    QList<FileRecord> records;
    for (const ListedFolder& folder : listing.folders())
        records += folder.files;
    // No assets exist for these files, so the path serves as an ID, different for each file. The
    // records are stored under the library's package folder and the root's path.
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
        // Has to come before the first turn, so that even that scan meets files that are already
        // recorded.
        RETURN_IF_FAILED(recordAsImported(*root));
        const auto measured =
            inTurns({[&] { return scan(*root); }}, {[&]() -> Result<> {
                        // Walks the same tree and prints the size and the modification time of
                        // each entry. The doubled backslash leaves the line break for find itself
                        // to interpret.
                        RETURN_IF_FAILED(Process::run({"find", {(*root)->path(), "-printf", "%s %T@\\n"}}));
                        return {};
                    }});
        RETURN_IF_FAILED(measured);
        report("live-rescan", measured->value, measured->floor, 3);
    }
    if (wants("live-first-scan")) {
        const QString shoot = scratchFolder("shoot");
        const auto clips = makeClips(shoot);
        RETURN_IF_FAILED(clips);
        const QString thumbnails = scratchFolder("floor-thumbnails");
        const QString database = paths::join(scratchFolder("floor-catalog"), "catalog.sqlite");
        // Each scan is a first one: of the shoot as a live folder of a new library.
        int libraries = 0;
        // Both are replaced before each scan and outlive the setup: the scan takes its root from
        // here, and the last library is still needed for the check after the turns.
        client::LibraryPtr library;
        client::LiveFolderPtr root;
        const auto addLiveFolder = [&]() -> Result<> {
            // Checks what the scan before has left, outside the timed work and before its library
            // is let go. The first call has no library yet and skips this.
            if (library)
                RETURN_IF_FAILED(expectCatalogued(library, *clips));
            library = client.createLibrary(QString("Shoot %1").arg(++libraries));
            auto added = library->liveFolderRegistry().addLiveFolderWithPath(shoot);
            RETURN_IF_FAILED(added);
            root = *added;
            return {};
        };
        // The scan captures by reference, so each turn sees the root that the setup has just
        // stored.
        const auto measured = inTurns({[&] { return scan(root); }, addLiveFolder},
                                      {[&] { return importFloor(*clips, thumbnails, database); }}, kDiskRuns);
        RETURN_IF_FAILED(measured);
        // No setup follows the last scan, so its library is checked here.
        RETURN_IF_FAILED(expectCatalogued(library, *clips));
        report("live-first-scan", measured->value, measured->floor, 1.5);
    }
    return {};
}
