/*
 * Runs whole imports against a live catalog, copy agent and job engine, and checks what they
 * leave: records, files in the package, reports and untouched sources. A test makes its files in
 * the scratch folder, runs a batch whose handler gathers the items' last reports in `ends`, and
 * compares these with the stored records and the names in the media folders. Handlers are wrapped
 * around the collecting one, so they are set after `batchOf`. To catch moments that pass quickly,
 * some tests hold back one party: a gate on opening a file, a stopped catalog or engine, or a size
 * limit on the agent.
 */
#include "catalog-client/AssetWorkflows.h"
#include "catalog-client/LocalLibraries.h"
#include "catalog-client/core/AssetOperations.h"
#include "catalog-client/import/tests/ImportTest.h"
#include "platform/FileCopy.h"
#include "platform/NativePath.h"
#include "platform/PropertyList.h"
#include "service-links/request/DXUtilities.h"
#include "service-links/request/ErrorCodes.h"
#include "service-links/request/SharedPreferences.h"
#include "service-links/request/Vocabulary.h"
#include "tests/support/OpenGate.h"

#include <csignal>
#include <future>
#include <numeric>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Large enough for a test to act while the copy is still running, and far above the limit that
// `limitCopyAgent` sets.
const QByteArray kLargeContent(40'000'000, 'x');

/// Keeps the copy agent that this test started from writing more than a megabyte to a file.
void limitCopyAgent()
{
    // Other programs on the machine may run an agent of the same name, so the parent's process ID
    // picks out our own.
    for (const int process : DXUtilities::processIDsForProcessName("FileCopyWorker")) {
        const QByteArray status = files::read(QString("/proc/%1/status").arg(process)).valueOr({});
        // The newline ends the number: without it, parent 123 would also match 1234.
        if (!status.contains("PPid:\t" + QByteArray::number(::getpid()) + '\n'))
            continue;
        // The soft and the hard limit are both lowered, so the agent can't raise its own again and
        // stays limited for as long as it runs.
        const rlimit size{1'000'000, 1'000'000};
        // A write beyond the limit raises SIGXFSZ, which by default ends the process with a core
        // dump; a limit of zero keeps that file from being written.
        const rlimit noCoreDump{0, 0};
        ASSERT_EQ(::prlimit(process, RLIMIT_FSIZE, &size, nullptr), 0);
        ASSERT_EQ(::prlimit(process, RLIMIT_CORE, &noCoreDump, nullptr), 0);
        return;
    }
    FAIL() << "The copy agent does not run";
}

TEST_F(ImportTest, CopiesGetFreeNamesFactsAndThumbnails)
{
    const QString clip = testmedia::makeClip("card/a.mov");
    const ProjectPtr group = required(catalog.project()->addGroupWithName("Day 1"));
    // The same clip twice forces a second name, the missing file between them must not stop the
    // batch, and the sound has no picture to make a thumbnail from.
    ImportBatch batch = batchOf({clip, scratchPath("card/gone.mov"), clip, testmedia::makeSound("card/s.wav")});
    QList<qsizetype> announced;
    batch.progressHandler = [&, collect = batch.progressHandler](const ImportProgress& progress) {
        EXPECT_TRUE(dispatch::isMainThread());
        // An unfinished report at 0 percent opens an item. The missing file gets one too before it
        // fails, so all four indexes are expected.
        if (progress.percent == 0 && !progress.finished)
            announced.append(progress.index);
        collect(progress);
    };
    ASSERT_OK(
        await([&](auto done) { ProjectImport(group).createAssetsWithImportAssets(batch, kCopy, nullptr, done); }));

    ASSERT_EQ(codes(), (QList{0, 10009, 0, 0}));
    EXPECT_EQ(announced, (QList<qsizetype>{0, 1, 2, 3}));
    // The second copy takes the free name "a 1.mov", and a thumbnail adds ".jpg" to the full name
    // of its master. The space sorts before the dot, which puts "a 1.mov" first.
    EXPECT_EQ(mediaFiles(package), (QStringList{"a 1.mov", "a 1.mov.jpg", "a.mov", "a.mov.jpg", "s.wav"}));
    EXPECT_FALSE(library->hasReferenceFile());

    const AssetPtr second = stored(ends[2].asset);
    EXPECT_EQ(ends[2].percent, 100);
    EXPECT_EQ(ends[2].bytes, contentOf(clip).size());
    // The record is named after the source, "a", and not after the free name that its copy had to
    // take.
    EXPECT_EQ(second->name(), "a");
    EXPECT_EQ(second->group(), group);
    EXPECT_EQ(second->importer(), "Mac");
    EXPECT_EQ(second->importFromPath(), clip);
    EXPECT_EQ(second->importStatus(), ImportStatus::Succeeded);
    EXPECT_EQ(second->metaValue(u"mediainfo.video_frame_rate").toInt(), 25);
    // The path of the preview is recorded at import, although the listing above holds no such
    // file.
    EXPECT_TRUE(second->previewPath().startsWith("/Media/Preview/") && second->previewPath().endsWith("/a 1.mov.mp4"));
    EXPECT_EQ(contentOf(second->managedMasterPath()), contentOf(clip));
    EXPECT_FALSE(picture(second->thumbnailURL()).isNull());
    EXPECT_EQ(stored(ends[3].asset)->previewPath(), "");
    EXPECT_EQ(stored(ends[3].asset)->thumbnailPath(), "") << "it has no cover art, so no thumbnail file";
}

TEST_F(ImportTest, InPlaceLinksAndTakesOutsideMetadataButNoPaths)
{
    const QString photo = testmedia::makeGeotaggedJpeg("card/p.jpg");
    ImportBatch batch = batchOf({photo});
    // Importer, tags and rating describe the file and are taken over. The two paths would make the
    // record point at places in the package that are not this item's, so they must be ignored.
    batch.items[0].metaData = {{"importer", "Camera"},
                               {"tags", QStringList{"beach"}},
                               {"rating", 4},
                               {"masterpath", "/Media/Master/other.mov"},
                               {"catalogpath", "/Media/Catalog/2020"}};
    ASSERT_OK(import(batch, kInPlace));
    ASSERT_EQ(codes(), QList{0});

    const AssetPtr asset = stored(ends[0].asset);
    // The link leads to the photo, so the master path given from outside had no effect.
    EXPECT_EQ(required(files::linkTarget(asset->managedMasterPath())), photo);
    EXPECT_EQ(asset->catalogPath(), "");
    EXPECT_EQ(asset->importer(), "Camera");
    EXPECT_EQ(asset->rating(), 4);
    EXPECT_EQ(asset->tags(), QStringList{"beach"});
    // The position comes from the photo's own data, as the metadata handed in has none.
    EXPECT_NEAR(asset->latitude(), 37.552, 0.001);
    // The flag must also be in the package's property list, and not just in the library object in
    // memory.
    EXPECT_EQ(required(plist::readMap(package + "/library.plist")).value("hasreffile"), true);
}

TEST_F(ImportTest, OnlyLargeOrReferencedStillsGetAPreview)
{
    // These sizes lie on either side of the limit: a copied still 1600 wide gets no preview, while
    // one 1602 wide gets one scaled down to 1600.
    const QString small = testmedia::makeStill("small.png", {1600, 1200});
    const AssetList copies = catalog.importFiles({small, testmedia::makeStill("large.png", {1602, 1200})});
    EXPECT_TRUE(copies[0]->previewURL().isEmpty());
    EXPECT_EQ(stored(copies[0])->previewPath(), "") << "names no file that is not there";
    EXPECT_EQ(picture(copies[1]->previewURL()).width(), 1600);
    // The preview keeps the master's name with its ".png", although `picture` reads its content as
    // JPEG.
    EXPECT_TRUE(copies[1]->previewPath().endsWith("/large.png"));
    // The small still that needed no preview as a copy gets one when it is only referenced.
    EXPECT_FALSE(picture(catalog.importFiles({small}, ImportType::Reference)[0]->previewURL()).isNull());
}

TEST_F(ImportTest, AwkwardNamesImportSearchAndLoadAndSurviveAMoveOfTheLibrary)
{
    const QByteArray clip = contentOf(testmedia::makeClip("clip.mov"));
    // Each name holds something that a query, a URL or a path may misread: quotes, a percent sign
    // that looks like an escape, `#`, `?`, and letters outside ASCII.
    const QStringList names{"two words", "it's \"cut\"", "100% %20d", "take #2", "why?", "海辺 Пляж"};
    for (const ImportType type : {ImportType::Copy, ImportType::Reference}) {
        for (const QString& name : names)
            catalog.importFiles({makeFile("card/" + name + ".mov", clip)}, type);
    }

    // The library leaves the catalog while its package stays on disk, so the records found after
    // the move have to come from the package.
    ASSERT_OK(deleteLibrary(library, Deletion::KeepPackage));
    const QString moved = scratchPath("Moved.trovane");
    ASSERT_OK(files::rename(package, moved, files::IfExists::Fail));
    const LibraryPtr again = required(importLibraryWithPackageFolder(moved, false));
    ASSERT_OK(again->projectTree().loadProjects());

    for (const QString& name : names) {
        const SearchRequest byName{.kind = search::MetaKey{"name", name}};
        const AssetList found = required(DXSearchManager::sharedManager().searchAssetWithLibrary(again, byName)).result;
        // One record from the copy and one from the reference import of the same name.
        ASSERT_EQ(found.size(), 2) << qPrintable(name);
        for (const AssetPtr& asset : found) {
            // The path goes through a URL and back. A `#` or `%20` escaped wrongly would lead to
            // another file or to none.
            EXPECT_EQ(contentOf(asset->masterURL().toLocalFile()), clip);
            EXPECT_FALSE(picture(asset->thumbnailURL()).isNull());
        }
    }
}

TEST_F(ImportTest, ANameThatIsNotUTF8IsReadByItsBytesAndStoredAsText)
{
    const QString clip = testmedia::makeClip("card/a.mov");
    // The byte 0xFF never occurs in UTF-8. `NativePath::decode` gives a string that still leads to
    // those bytes, as the copy in the next line needs.
    const QString rawName = NativePath::decode(NativePath(scratchPath("card")).bytes() + "/bad\377name.mp4");
    ASSERT_OK(files::copy(clip, rawName));
    ASSERT_OK(import(batchOf({rawName}), kCopy));
    ASSERT_EQ(codes(), QList{0});
    const AssetPtr copy = stored(ends[0].asset);
    // Stored text can't hold the raw byte, so the record shows the replacement character U+FFFD in
    // its place.
    EXPECT_EQ(copy->name(), QStringView(u"bad\uFFFDname").toString());
    // A frame rate shows that the media reader, too, opened the file by its real bytes.
    EXPECT_EQ(copy->metaValue(u"mediainfo.video_frame_rate").toInt(), 25);
    EXPECT_EQ(contentOf(copy->managedMasterPath()), contentOf(clip));
    EXPECT_FALSE(picture(copy->thumbnailURL()).isNull());

    ASSERT_OK(import(batchOf({rawName}), kInPlace));
    // The link must hold the raw name, since the text form with U+FFFD names no file on disk.
    EXPECT_EQ(required(files::linkTarget(stored(ends[0].asset)->managedMasterPath())), rawName);
}

TEST_F(ImportTest, AFolderIsNoAssetAndUnreadableMediaIsKeptButMarked)
{
    // With this setting off, the missing preview jobs of unreadable files below would prove
    // nothing.
    ASSERT_OK(sharedPreferences::settings().setValue(sharedPreferences::kWantMakeLowres, 1));
    makeFile("card/folder.mov/inside.txt");
    const QString still = testmedia::makeStill("card/whole.jpg", {640, 480});
    const QString clip = testmedia::makeClip("card/a.mov");
    // In order: a folder named like a movie, an empty movie, text posing as a movie, a sound, a
    // whole clip, a cut still, a whole still, a cut clip and a cut sound. The indexes below refer
    // to this order.
    ImportBatch batch = batchOf({scratchPath("card/folder.mov"), makeFile("card/empty.mov", ""),
                                 makeFile("card/garbage.mov", "not a movie"), testmedia::makeSound("card/s.wav"), clip,
                                 makeFile("card/cut.jpg", contentOf(still).left(500)), still,
                                 makeFile("card/cut.mov", contentOf(clip).left(300)),
                                 makeFile("card/cut.m4a", contentOf(testmedia::makeSound("whole.m4a")).left(300))});
    ASSERT_OK(import(batch, kCopy));
    // Only the folder fails. Unreadable files are still imported, with a warning, as they may be
    // all that the user has.
    ASSERT_EQ(codes(), (QList{10001, 0, 0, 0, 0, 0, 0, 0, 0}));

    QList<bool> warned;
    QList<bool> marked;
    for (const ImportProgress& end : std::as_const(ends)) {
        warned << end.warning.has_value();
        // The folder ended without an asset, so the pointer is checked before the record is looked
        // up.
        marked << (end.asset && stored(end.asset)->metaValue(kDXAssetMediaUnreadable).toBool());
    }
    // Items 1, 2, 5, 7 and 8 are the unreadable ones. The warning in the report and the mark in
    // the stored record must agree for every item.
    EXPECT_EQ(warned, (QList{false, true, true, false, false, true, false, true, true}));
    EXPECT_EQ(marked, warned);
    EXPECT_EQ(contentOf(stored(ends[2].asset)->managedMasterPath()), "not a movie");

    // It names no picture, as any would be a decoder's guess (a still cut short is made whole with grey), and gets
    // no preview job, which would fail. The whole clip gets both.
    EXPECT_FALSE(stored(ends[4].asset)->previewPath().isEmpty());
    EXPECT_EQ(AssetWorkflows(ends[4].asset).loadWorkflowItems().size(), 1);
    for (const qsizetype unreadable : {1, 2, 5, 7, 8}) {
        const AssetPtr record = stored(ends[unreadable].asset);
        EXPECT_EQ(record->thumbnailPath(), "") << unreadable;
        EXPECT_EQ(record->previewPath(), "") << unreadable;
        EXPECT_TRUE(AssetWorkflows(record).loadWorkflowItems().isEmpty()) << unreadable;
    }
    // The dot at the end matches files derived from the master, such as "cut.mov.jpg", but not the
    // master "cut.mov" itself.
    for (const char* picture : {"cut.mov.", "cut.m4a."})
        EXPECT_FALSE(mediaFiles(package).join('/').contains(picture)) << picture;

    // Nor does a record stored before, which names a preview all the same, when it is asked for again.
    const DXAssetFolder folders = required(library->createAssetFolder());
    // Importing by source path as a copy demands that the file already lies in the master folder,
    // so it is written there directly.
    const QString master = folders.masterFolder + "/old.mov";
    ASSERT_OK(files::write(master, contentOf(clip).left(300)));
    const ProjectImport project(catalog.project());
    const AssetPtr old = required(project.importAssetWithSourcePath(master, folders, {}, kCopy));
    // Naming a preview by hand gives the unreadable file a record such as the import itself would
    // not make.
    ASSERT_OK(AssetOperations(library).updateAssets({old}, QVariantMap{{"previewpath", "/Media/Preview/old.mov.mp4"}}));
    // The second import finds the record by its master and returns it, so the check for jobs
    // covers that path as well.
    ASSERT_EQ(required(project.importAssetWithSourcePath(master, folders, {}, kCopy))->id(), old->id());
    EXPECT_TRUE(AssetWorkflows(old).loadWorkflowItems().isEmpty());
}

TEST_F(ImportTest, StoreToCopiesFilesAndWholeClipFolders)
{
    // With a store-to folder, files are copied there first, and the library then refers to those
    // copies and not to the card.
    const ImportOptions storeTo{ImportType::Reference, true, makeFolder("store")};
    // This file and the folder after it take the names that the import would use, so it must
    // choose "x 1.mov" and "A001 1.RDC" and leave both alone.
    makeFile("store/x.mov", "someone else's");
    makeFolder("store/A001.RDC");
    makeFile("card/A001.RDC/A001_C002_001.R3D", "first");
    makeFile("card/A001.RDC/A001_C002_002.R3D", "second");
    ImportBatch batch = batchOf({makeFile("card/x.mov", "ours"), scratchPath("card/A001.RDC"),
                                 makeFile("card/A001.RDC/A001_C002.RMD", "look"), makeFolder("card/Empty.RDC")});
    // Items 1 and 3 are folders, and a folder is accepted only when it is marked as a RED clip.
    batch.items[1].isREDFile = batch.items[3].isREDFile = true;
    ASSERT_OK(import(batch, storeTo));
    ASSERT_EQ(codes(), (QList{0, 0, 0, 10009}));

    // The sidecar, imported by itself, is found in the same "A001 1.RDC" that the clip before it
    // made: the folder is copied once, not once for each of its files.
    const QStringList expected{"x 1.mov", "A001 1.RDC/A001_C002_001.R3D", "A001 1.RDC/A001_C002.RMD"};
    // The three expected paths cover the items that succeeded; the empty clip folder has no asset
    // to look at.
    for (qsizetype index = 0; index < expected.size(); ++index) {
        const AssetPtr asset = stored(ends[index].asset);
        EXPECT_EQ(asset->importFromPath(), paths::join(storeTo.targetDir, expected[index]));
        EXPECT_EQ(asset->originMasterPath(), asset->importFromPath());
    }
    // The listing also shows that the empty clip folder left nothing behind in the store.
    EXPECT_EQ(required(files::list(storeTo.targetDir)), (QStringList{"A001 1.RDC", "A001.RDC", "x 1.mov", "x.mov"}));
    EXPECT_EQ(contentOf(scratchPath("store/x.mov")), "someone else's");
    // The name is the reel name, which is the file name up to its part number "_001".
    EXPECT_EQ(stored(ends[1].asset)->name(), "A001_C002");
    // The size is that of the whole clip folder: "first", "second" and "look" make 5 + 6 + 4 = 15
    // bytes.
    EXPECT_EQ(stored(ends[1].asset)->fileSize(), 15);
}

TEST_F(ImportTest, ACancelLeavesNothingOfTheItemInProgress)
{
    const QString first = makeFile("card/first.txt");
    const QString large = makeFile("card/large.mov", kLargeContent);
    ImportBatch batch = batchOf({first, large, makeFile("card/last.txt")});
    batch.progressHandler = [&, collect = batch.progressHandler](const ImportProgress& progress) {
        // Above 0 percent the copy has begun, so there is a partial file for the cancel to clear
        // away.
        if (progress.index == 1 && progress.percent > 0)
            batch.cancel.cancel();
        collect(progress);
    };
    // A cancelled batch counts as a success of the call.
    ASSERT_OK(import(batch, kCopy));
    // Neither the item that was stopped nor the one never begun gives a last report, so just the
    // first file's code is there.
    EXPECT_EQ(codes(), QList{0});
    EXPECT_EQ(assetCount(library), 1);
    // `mediaFiles` lists hidden files too, so a partial copy left under a temporary name would
    // show here.
    EXPECT_EQ(mediaFiles(package), QStringList{"first.txt"});
    // Compared inside EXPECT_TRUE, because EXPECT_EQ would print 40 MB of content when it fails.
    EXPECT_TRUE(contentOf(large) == kLargeContent);

    EXPECT_EQ(catalog.importFiles({large}).size(), 1) << "the cancel must not reach the next copy";
}

// The files of a batch are read on several threads ahead of their items.
TEST_F(ImportTest, EachItemOfALargeBatchGetsTheFactsAndThumbnailOfItsOwnFile)
{
    // The sizes differ from one another, so facts or a thumbnail taken from another item's file
    // can be told by their width or shape.
    QList<QSize> sizes{{320, 180}, {180, 320}, {640, 360}, {200, 200}, {480, 270}, {160, 120}};
    QStringList files;
    for (qsizetype index = 0; index < sizes.size(); ++index)
        files << testmedia::makeClip(QString("card/%1.mov").arg(index), {.size = sizes[index], .frames = 2});
    // A sound, a text file and a repeat of the first clip are put among the clips, and `sizes`
    // gets entries at the same places so that both lists keep the same indexes. An empty size
    // stands for a file without a picture.
    files.insert(3, testmedia::makeSound("card/s.wav"));
    files.insert(4, makeFile("card/notes.txt"));
    files.insert(5, files[0]); // the same file twice
    sizes.insert(3, {0, 0});
    sizes.insert(4, {0, 0});
    sizes.insert(5, sizes[0]);

    ASSERT_OK(import(batchOf(files), kInPlace));
    ASSERT_EQ(codes(), QList<int>(files.size(), 0));
    for (qsizetype index = 0; index < files.size(); ++index) {
        EXPECT_EQ(ends[index].index, index);
        const AssetPtr asset = stored(ends[index].asset);
        EXPECT_EQ(asset->importFromPath(), files[index]);
        EXPECT_EQ(asset->metaValue(u"mediainfo.video_width").toInt(), sizes[index].width()) << index;
        if (sizes[index].isEmpty()) {
            EXPECT_FALSE(files::exists(asset->thumbnailURL().toLocalFile())) << index;
            continue;
        }
        const QImage thumbnail = picture(asset->thumbnailURL());
        // Thumbnails of clips are scaled until the shorter side is 300, upwards too: 160 by 120
        // becomes 400 by 300.
        EXPECT_EQ(std::min(thumbnail.width(), thumbnail.height()), 300) << index;
        EXPECT_EQ(thumbnail.width() > thumbnail.height(), sizes[index].width() > sizes[index].height()) << index;
    }
    const QStringList made = mediaFiles(package);
    // Each of the nine items has a link and a thumbnail, except the sound and the text file, which
    // have only the link: 2 * 9 - 2 = 16.
    EXPECT_EQ(made.size(), 2 * files.size() - 2) << made.join(", ").toStdString();
    EXPECT_FALSE(made.join(" ").contains(".partial")) << made.join(", ").toStdString();
}

// The records of files read ahead go to the catalog several at a time; each item still ends alone, and in order.
TEST_F(ImportTest, ARecordThatTheCatalogRefusesAmongOthersStoredTogetherFailsAloneAndInOrder)
{
    constexpr qsizetype kRefused = 5;
    QStringList files;
    for (int index = 0; index < 16; ++index)
        files << testmedia::makeClip(QString("card/%1.mov").arg(index), {.frames = 2});
    // Sixteen files give the import enough records to send several in one request, with the
    // refused one among them.
    ImportBatch batch = batchOf(files);
    batch.items[kRefused].metaData = {{"name", 5}}; // a name must be text
    // This wraps the handler that `batchOf` has set, so it has to come after that call.
    expectEndsInOrder(batch);
    ASSERT_OK(import(batch, kInPlace));

    QList<int> expected(files.size(), 0);
    expected[kRefused] = ErrorCodeInvalidParameter;
    ASSERT_EQ(codes(), expected);
    EXPECT_EQ(ends[kRefused].error->description, "Invalid a data for import asset.") << "the catalog's own reason";
    for (qsizetype index = 0; index < files.size(); ++index) {
        if (index != kRefused)
            EXPECT_EQ(stored(ends[index].asset)->importFromPath(), files[index]) << index;
    }
    EXPECT_EQ(assetCount(library), files.size() - 1);
    const QStringList made = mediaFiles(package);
    // The fifteen stored items have a link and a thumbnail each, 30 files in all; the refused one
    // must have taken both of its own away.
    EXPECT_EQ(made.size(), 2 * (files.size() - 1)) << made.join(", ").toStdString();
    EXPECT_FALSE(made.contains("5.mov")) << "the refused item's link stayed";
}

// After the first record, the rest of a first screen of thumbnails go to the catalog together, however the reading of
// their files goes, so that the screen is whole after two of the catalog's writes. A stored request's items end at
// once, however long the next file's reading takes.
TEST_F(ImportTest, TheFirstScreenOfABatchIsStoredInTwoRequests)
{
    // Four files more than a screen holds, so that there is a remainder which must not be drawn
    // into the second request.
    constexpr qsizetype kFirstScreen = 20;
    const QString clip = testmedia::makeClip("clip.mov", {.frames = 2});
    QStringList files;
    for (int index = 0; index < kFirstScreen + 4; ++index) {
        files << scratchPath(QString("card/%1.mov").arg(index));
        ASSERT_TRUE(QFile::copy(clip, files.last()));
    }
    // The third file is read only once the first record is in the catalog, while the second waits to be stored.
    OpenGate gate(files[2], paths::fileName(QCoreApplication::applicationFilePath()));
    if (!gate.isArmed())
        GTEST_SKIP() << "Watching the opening of files is not permitted here.";
    ImportBatch batch = batchOf(files);
    expectEndsInOrder(batch);
    QList<qsizetype> requests; // the items of each request, as they end
    // Only the batch's handlers touch `ended`, while `endedInAll` is atomic because the test's own
    // thread reads it as the import runs.
    qsizetype ended = 0;
    std::atomic<qsizetype> endedInAll = 0;
    batch.progressHandler = [&ended, &endedInAll, collect = batch.progressHandler](const ImportProgress& progress) {
        ended += progress.finished ? 1 : 0;
        endedInAll += progress.finished ? 1 : 0;
        collect(progress);
    };
    // Takes the number of items that ended since the last call and starts again from zero, so each
    // entry is the size of one request. Calls with nothing ended are left out.
    batch.storedHandler = [&] {
        if (ended > 0)
            requests.append(std::exchange(ended, 0));
    };
    // The import waits for its end, so it runs on another thread while this one watches the gate.
    std::future<Result<>> imported = std::async(std::launch::async, [&] { return import(batch, kInPlace); });
    ASSERT_TRUE(gate.waitUntilMet());
    // While the gate keeps the third file from being read, the first record must already be stored
    // and its item reported.
    EXPECT_TRUE(waitUntil([&] { return assetCount(library) == 1; }));
    EXPECT_TRUE(waitUntil([&] { return endedInAll == 1; })) << "the stored item waited for the next file's reading";
    // The import can't end while the gate is closed, so it is opened before the result is waited
    // for.
    gate.release();
    ASSERT_OK(imported.get());

    ASSERT_EQ(codes(), QList<int>(files.size(), 0));
    for (qsizetype index = 0; index < files.size(); ++index)
        EXPECT_EQ(stored(ends[index].asset)->importFromPath(), files[index]) << index;
    // One record, then 19, make up the first screen of 20. The four files left need at least one
    // more request, and together the requests must come to 24.
    ASSERT_GE(requests.size(), 3);
    EXPECT_EQ(requests.mid(0, 2), (QList<qsizetype>{1, kFirstScreen - 1}));
    EXPECT_EQ(std::accumulate(requests.begin(), requests.end(), qsizetype(0)), files.size());
}

TEST_F(ImportTest, ACancelledBatchLeavesNoThumbnailOfTheFilesReadAhead)
{
    QStringList files;
    for (int index = 0; index < 12; ++index)
        files << testmedia::makeClip(QString("card/%1.mov").arg(index), {.frames = 2});
    ImportBatch batch = batchOf(files);
    batch.progressHandler = [&, collect = batch.progressHandler](const ImportProgress& progress) {
        // Cancels at the first item's end, when files after it may already have been read and
        // their thumbnails drafted.
        if (progress.finished)
            batch.cancel.cancel();
        collect(progress);
    };
    ASSERT_OK(import(batch, kInPlace));
    EXPECT_EQ(codes(), QList{0});
    // Hidden files are listed as well, so a draft left over from reading ahead would be found
    // here.
    EXPECT_EQ(mediaFiles(package), (QStringList{"0.mov", "0.mov.jpg"}));
}

// The agent copies each file while the one before is flushed and stored, and the user hears of them in order.
TEST_F(ImportTest, TheNextCopyRunsWhileTheFileBeforeIsStoredAndReportsKeepTheirOrder)
{
    const QStringList files{makeFile("card/0.mov", kLargeContent), makeFile("card/1.mov", kLargeContent),
                            makeFile("card/2.mov", kLargeContent)};
    ImportBatch batch = batchOf(files);
    qsizetype lastEnded = -1;
    batch.progressHandler = [&, collect = batch.progressHandler](const ImportProgress& progress) {
        // After an item has ended, the next report must belong to the one that follows it; reports
        // of the same item keep the same index.
        EXPECT_EQ(progress.index, lastEnded + 1) << "a report of an item before the one before it ended";
        collect(progress);
        if (!progress.finished)
            return;
        lastEnded = progress.index;
        // By the time an item is reported as ended, its master has its full size under its final
        // name.
        EXPECT_EQ(QFileInfo(progress.asset->managedMasterPath()).size(), kLargeContent.size());
        if (progress.index + 1 == files.size())
            return;
        // Counts finished masters and copies still under their ".partial-" name. After item 0
        // there must be more than one: its own master and the next file's copy.
        const auto masters = [&] { return mediaFiles(package).filter(QRegularExpression(R"(\.mov$|^\.partial-)")); };
        // The handler waits here and so holds up the reports, which shows that the next copy runs
        // beside them and not after them.
        EXPECT_TRUE(waitUntil([&] { return masters().size() > progress.index + 1; }, 10s))
            << "the next file's copy did not begin while item " << progress.index << " was reported";
    };
    ASSERT_OK(import(batch, kCopy));
    ASSERT_EQ(codes(), (QList{0, 0, 0}));
    for (qsizetype index = 0; index < files.size(); ++index) {
        EXPECT_EQ(ends[index].index, index);
        EXPECT_EQ(stored(ends[index].asset)->importFromPath(), files[index]);
        EXPECT_TRUE(contentOf(stored(ends[index].asset)->managedMasterPath()) == kLargeContent) << index;
    }
    EXPECT_EQ(mediaFiles(package), (QStringList{"0.mov", "1.mov", "2.mov"}));
}

// The agent is asked for the next copies while one is still on its way, so the one that fails is among others.
TEST_F(ImportTest, ACopyThatRunsOutOfRoomLeavesNothingAndTheBatchGoesOn)
{
    // The agent runs only once something has been copied, and it has to be running for the limit
    // to be set.
    catalog.importFiles({makeFile("card/first.txt")});
    limitCopyAgent();
    const QString large = makeFile("card/large.mov", kLargeContent);
    ASSERT_OK(import(
        batchOf({makeFile("card/before.txt"), large, makeFile("card/after.txt"), makeFile("card/last.txt")}), kCopy));
    ASSERT_EQ(ends.size(), 4);
    // Only the large file may fail. The code is not compared, since what matters is that its
    // neighbours succeed.
    for (qsizetype index = 0; index < ends.size(); ++index)
        EXPECT_EQ(bool(ends[index].error), index == 1) << index;
    // The file imported before the limit and the three small ones of the batch.
    EXPECT_EQ(assetCount(library), 4);
    EXPECT_EQ(mediaFiles(package), (QStringList{"after.txt", "before.txt", "first.txt", "last.txt"}));
    EXPECT_TRUE(contentOf(large) == kLargeContent);
}

TEST_F(ImportTest, BatchesAtTheSameTimeKeepTheirFilesApart)
{
    constexpr int kBatches = 4;
    // Sized before the threads start, so that the references they hold to their own entries stay
    // valid.
    QList<AssetList> imported(kBatches);
    {
        // The threads are joined at the end of this block, so all the results are there before
        // they are read.
        std::vector<std::jthread> threads;
        for (int number = 0; number < kBatches; ++number) {
            // Every batch brings a file of the same name, twice, so all of them compete for free
            // names in one package. The content is the batch's number and shows whose file a
            // record leads to.
            const QString file = makeFile(QString("card%1/README").arg(number), QByteArray::number(number));
            const ImportType type = number % 2 ? ImportType::Copy : ImportType::Reference;
            threads.emplace_back([=, this, &assets = imported[number]] {
                assets = catalog.importFiles({file, file}, type);
            });
        }
    }
    // Four batches of two items give eight files; fewer would mean that one batch took over
    // another's name.
    EXPECT_EQ(mediaFiles(package).size(), 2 * kBatches);
    for (int number = 0; number < kBatches; ++number) {
        for (const AssetPtr& asset : imported[number])
            EXPECT_EQ(contentOf(asset->managedMasterPath()), QByteArray::number(number));
    }
}

// A batch has several copies on their way at once, and the agent's cancel stops all that it was asked for: a cancel
// must still reach only the copies of its own batch.
TEST_F(ImportTest, ACancelledBatchStopsNoCopyOfTheBatchBesideIt)
{
    QStringList mine;
    QStringList theirs;
    for (int number = 0; number < 4; ++number) {
        mine.append(makeFile(QString("card/a%1.mov").arg(number), kLargeContent));
        theirs.append(makeFile(QString("other/b%1.mov").arg(number), kLargeContent));
    }
    AssetList besides;
    {
        ImportBatch batch = batchOf(mine);
        batch.progressHandler = [&, collect = batch.progressHandler](const ImportProgress& progress) {
            // By item 1 the batch may have more copies on their way, and all of these have to stop
            // with it.
            if (progress.index == 1 && progress.percent > 0)
                batch.cancel.cancel();
            collect(progress);
        };
        // Declared inside the block, so that it is joined and `besides` is complete before the
        // checks below.
        const std::jthread beside([&] { besides = catalog.importFiles(theirs, ImportType::Copy); });
        ASSERT_OK(import(batch, kCopy));
    }
    EXPECT_EQ(codes(), QList{0});
    ASSERT_EQ(besides.size(), theirs.size());
    for (const AssetPtr& asset : besides)
        EXPECT_TRUE(contentOf(asset->managedMasterPath()) == kLargeContent) << qPrintable(asset->name());
    // The one item that ended before the cancel, and the four of the other batch.
    EXPECT_EQ(assetCount(library), 1 + theirs.size());
    EXPECT_EQ(mediaFiles(package).filter(QRegularExpression(R"(^b\d\.mov$)")).size(), theirs.size());
    // Besides the batch's own files this matches every hidden name, so a partial copy left by
    // either batch would fail the test.
    EXPECT_EQ(mediaFiles(package).filter(QRegularExpression(R"(^a\d\.mov$|^\.)")), QStringList{"a0.mov"});
}

/// Runs `import` while the catalog can't answer, from the batch's first report until all of its files are named in
/// the package's masters (or that wait runs out), and then lets the catalog answer; `whileHeld` runs just before.
/// Whether all of them were copied meanwhile.
bool importWhileTheCatalogIsHeld(ImportBatch& batch, const QString& package, const std::function<Result<>()>& import,
                                 const std::function<void()>& whileHeld = {})
{
    const int server = ownProcess("CorvixCatalogService");
    EXPECT_NE(server, 0);
    std::atomic_bool isHeld = false;
    batch.progressHandler = [&, collect = batch.progressHandler](const ImportProgress& progress) {
        // Only the first report stops the catalog. A later one, coming after it was let go, would
        // otherwise stop it again.
        if (!isHeld.exchange(true))
            ::kill(server, SIGSTOP);
        collect(progress);
    };
    // SIGCONT has no effect on a process that is running, so it does not matter that it is sent a
    // second time at the end.
    const auto resume = qScopeGuard([&] { ::kill(server, SIGCONT); });
    std::future<Result<>> imported = std::async(std::launch::async, import);
    const auto named = [&] {
        // Without `QDir::Hidden` a copy under its temporary name is not counted, so a file counts
        // once it has its final name.
        qsizetype count = 0;
        for (QDirIterator file(package + "/Media/Master", QDir::Files, QDirIterator::Subdirectories); file.hasNext();
             file.next())
            ++count;
        return count;
    };
    const bool allCopied = waitUntil([&] { return named() == batch.items.size(); }, 20s);
    // Runs while the catalog is still stopped, so whatever it does, such as a cancel, meets
    // records that wait to be stored.
    if (whileHeld)
        whileHeld();
    ::kill(server, SIGCONT);
    EXPECT_OK(imported.get());
    return allCopied;
}

// The agent goes on copying while the catalog stores the records of the files before; those that wait meanwhile are
// stored together once it answers, each item still ending in order.
TEST_F(ImportTest, CopiesGoOnWhileTheCatalogStoresAndEachRecordFollowsItsOwnCopy)
{
    QStringList files;
    // Each file is filled with a letter of its own, so a record joined to another file's copy
    // shows in the content.
    for (int index = 0; index < 10; ++index)
        files << makeFile(QString("card/%1.mov").arg(index), QByteArray(200'000, char('a' + index)));
    ImportBatch batch = batchOf(files);
    expectEndsInOrder(batch);
    EXPECT_TRUE(importWhileTheCatalogIsHeld(batch, package, [&] { return import(batch, kCopy); }))
        << "the copies waited for the catalog";

    ASSERT_EQ(codes(), QList<int>(files.size(), 0));
    for (qsizetype index = 0; index < files.size(); ++index) {
        const AssetPtr asset = stored(ends[index].asset);
        EXPECT_EQ(asset->importFromPath(), files[index]);
        EXPECT_TRUE(contentOf(asset->managedMasterPath()) == contentOf(files[index])) << index;
    }
    EXPECT_EQ(mediaFiles(package).size(), files.size()) << "a copy was left under its hidden name";
}

// A cancel reaches the copies whose records still wait for the catalog: only the record on its way stays. There are
// more files than the import asks the agent for ahead, so that the first record goes before the last file is copied.
TEST_F(ImportTest, ACancelWhileRecordsWaitForTheCatalogLeavesNothingOfThem)
{
    QStringList files;
    for (int index = 0; index < 20; ++index)
        files << makeFile(QString("card/%1.mov").arg(index), QByteArray(200'000, char('a' + index)));
    ImportBatch batch = batchOf(files);
    // Whether all files were copied is not checked here: those beyond what is asked for ahead may
    // have to wait for the catalog, and then the wait runs its full 20 seconds.
    importWhileTheCatalogIsHeld(
        batch, package, [&] { return import(batch, kCopy); }, [&] { batch.cancel.cancel(); });
    // The first record was already on its way to the catalog when the cancel came, so its item
    // ends as a success and keeps its file.
    EXPECT_EQ(codes(), QList{0});
    EXPECT_EQ(assetCount(library), 1);
    EXPECT_EQ(mediaFiles(package), QStringList{"0.mov"});
    for (const QString& file : files)
        EXPECT_EQ(contentOf(file).size(), 200'000) << "a source was touched";
}

TEST_F(ImportTest, AFileMovedIntoThePackageIsAdoptedAndOutlivesAFailure)
{
    const DXAssetFolder folders = required(library->createAssetFolder());
    const QString master = testmedia::makeClip(folders.masterFolder + "/only.mov");
    const ProjectImport project(catalog.project());

    const QVariantMap refusedByServer{{"name", 7}};
    // The catalog refuses a name that is not text, so this import fails although the file itself
    // is in order.
    EXPECT_FALSE(project.importAssetWithSourcePath(master, folders, refusedByServer, kCopy));
    // A copy has to lie in the master folder of the package; a file elsewhere is refused and not
    // fetched.
    EXPECT_EQ(errorCode(project.importAssetWithSourcePath(makeFile("elsewhere/only.mov"), folders, {}, kCopy)), 10001);
    // Both failures leave the master in place, and no thumbnail beside it.
    EXPECT_EQ(mediaFiles(package), QStringList{"only.mov"});
    EXPECT_EQ(assetCount(library), 0);

    const AssetPtr adopted = required(project.importAssetWithSourcePath(master, folders, {}, kCopy));
    // The file is catalogued under the very path it already had, without being copied or renamed.
    EXPECT_EQ(stored(adopted)->managedMasterPath(), master);
    EXPECT_EQ(mediaFiles(package), (QStringList{"only.mov", "only.mov.jpg"}));

    // Asked again, as after a run that was cut off: the master keeps its one record.
    EXPECT_EQ(required(project.importAssetWithSourcePath(master, folders, {}, kCopy))->id(), adopted->id());
    EXPECT_EQ(assetCount(library), 1);
}

TEST_F(ImportTest, AnImportEndsOnlyOnceTheEngineHasQueuedItsJobs)
{
    const ProjectImport project(catalog.project());
    const auto adopt = [&](const QString& name) {
        const DXAssetFolder folders = required(library->createAssetFolder());
        return project.importAssetWithSourcePath(testmedia::makeClip(folders.masterFolder + "/" + name), folders, {},
                                                 kCopy);
    };
    // The first import brings up the engine, which has to be running before it can be stopped.
    ASSERT_OK(adopt("first.mov"));
    int engine = 0;
    ASSERT_TRUE(waitUntil([&] { return (engine = ownProcess("JobEngineWorker")) != 0; }));

    // Had the program been killed with its engine right after an import that said it had ended, the record would
    // have lost its jobs: nobody would ask for them again.
    ASSERT_EQ(::kill(engine, SIGSTOP), 0);
    const auto resume = qScopeGuard([&] { ::kill(engine, SIGCONT); });
    // Runs on another thread, since it is expected to hang until the engine goes on.
    auto imported = std::async(std::launch::async, [&] { return adopt("second.mov"); });
    // A timeout is the wanted result: an import that ended within these two seconds would not have
    // waited for the engine to take its jobs.
    EXPECT_EQ(imported.wait_for(2s), std::future_status::timeout) << "it ended while the engine could not answer";
    ::kill(engine, SIGCONT);
    EXPECT_OK(imported.get());
}

TEST_F(ImportTest, ABatchIsRefusedWithoutItsFolders)
{
    const ImportBatch batch = batchOf({makeFile("a.txt")});
    // The store-to folder does not exist, as when its disk is not connected.
    EXPECT_EQ(errorCode(import(batch, {ImportType::Reference, true, scratchPath("unplugged")})), 10009);
    // With the package moved away, a copy has nowhere to go.
    ASSERT_OK(files::rename(package, package + ".away", files::IfExists::Fail));
    EXPECT_EQ(errorCode(import(batch, kCopy)), 10009);
    // The whole batch is refused before its first item, so no item is reported.
    EXPECT_TRUE(ends.isEmpty());
    // The refused import must not create the package folder again at its old place.
    EXPECT_FALSE(files::exists(package));
}

} // namespace
