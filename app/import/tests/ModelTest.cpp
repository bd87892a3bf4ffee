/*
 * Checks the import's model on small files in a scratch folder, without starting the application.
 * Most tests scan such files, pass the resulting items through the analysis, the filter or the
 * metadata functions, and compare the names that come out. Expected lists are in order, so they
 * also fix the sorting. The last test checks how device facts are worded.
 */
#include "app/import/devices/DeviceFacts.h"
#include "app/import/model/ImportFilter.h"
#include "app/import/model/ItemMetadata.h"
#include "platform/Paths.h"
#include "tests/support/TestSupport.h"

using namespace support;
using testing::ElementsAre;

namespace {

FileScan scanOf(const QStringList& names)
{
    for (const QString& name : names)
        makeFile("A/" + name);
    return FileScan::of({scratchPath("A")});
}

QStringList namesOf(const FileItemList& files)
{
    QStringList names;
    for (const FileItemPtr& file : files)
        names << paths::fileName(file->path);
    return names;
}

// A001_10.R3D exists in two folders but is listed once, here from the folder other, so seven files
// give six items. The file count still includes both.
TEST(Analysis, TakesARedClipOnceAndKeepsItsNamesakes)
{
    const FileScan scan = scanOf(
        {"A001_10.R3D", "A001_9.R3D", "A001_9.wav", "A001.rmd", "xA001_1.r3d", "plain.r3d", "other/A001_10.R3D"});
    DXFileAnalysis& analysis = *scan.analysis;
    EXPECT_THAT(namesOf(analysis.fileItems()),
                ElementsAre("A001.rmd", "A001_10.R3D", "A001_9.R3D", "A001_9.wav", "plain.r3d", "xA001_1.r3d"));
    EXPECT_EQ(analysis.fileItems()[1]->path, scratchPath("A/other/A001_10.R3D"));
    EXPECT_TRUE(analysis.fileItems().first()->isSeparateRMDFile);
    EXPECT_EQ(analysis.fileCount(), 7);
    EXPECT_EQ(fileItemsIn(analysis.fileDirectoryItems()).size(), 6);
    EXPECT_EQ(analysis.redFileItems().size(), 4);

    const DirectoryItemPtr other = analysis.fileItems()[1]->directory.lock();
    // Removes A001_9.R3D by itself and A001_10.R3D through its folder. The items fall from 6 to 4
    // but the file count from 7 to 4, and only the top folder remains.
    analysis.removeItems({analysis.fileItems()[2], other});
    EXPECT_THAT(namesOf(analysis.redFileItems()), ElementsAre("xA001_1.r3d"));
    EXPECT_EQ(analysis.directoryCount(), 1);
    EXPECT_EQ(analysis.fileCount(), 4);
    EXPECT_EQ(fileItemsIn(analysis.fileDirectoryItems()).size(), 4);
}

// The filter keeps the clips of A and C, so nothing of B may appear. The two clips in C.RDC come
// out as that one folder, while C.RMD stays an entry of its own.
TEST(ItemMetadata, StoreToTakesTheSpansOfTheGivenClipsOnly)
{
    const FileScan scan = scanOf(
        {"A_001.R3D", "A_002.R3D", "B_001.R3D", "B_002.R3D", "C.RDC/C_001.R3D", "C.RDC/C_002.R3D", "C.RDC/C.RMD"});
    const FileItemList files = ImportFilter{.fileNames = {"a", "c"}}.filteredFileItems(*scan.analysis);
    QStringList names;
    for (const auto& asset : itemmeta::filteredImportAssetsWithFileItems(files, scan, {.shouldIndexing = true}))
        names << paths::fileName(asset.path);
    EXPECT_THAT(names, ElementsAre("C.RDC", "A_001.R3D", "A_002.R3D", "C.RMD"));
}

TEST(ItemMetadata, NumbersNamesByTheirCount)
{
    // A single file gets no number. Otherwise the number is as wide as the count: 9 files start at
    // 1, 10 at 01, 100 at 001. At 10000 no name is set.
    const QList<std::pair<int, QString>> cases{{1, "Trip"},       {9, "Trip 1"},       {10, "Trip 01"},
                                               {100, "Trip 001"}, {1000, "Trip 0001"}, {10000, ""}};
    for (const auto& [count, first] : cases) {
        FileItemList files(count);
        // The list starts out with null pointers; each needs an item of its own, or all would
        // share one name.
        std::ranges::generate(files, [] { return std::make_shared<DXFileItem>(); });
        itemmeta::rename(files, "Trip");
        // A blank name must leave the names from the line before as they are.
        itemmeta::rename(files, "  ");
        EXPECT_EQ(files.first()->metaData.value("name").toString(), first);
    }
}

TEST(ItemMetadata, LabelsEachFileWithItsOwnVolume)
{
    // Shared memory is a file system of its own on Linux, which puts the two files on different
    // volumes. The assertion on the scan confirms this before the labels are compared.
    const QTemporaryDir elsewhere("/dev/shm/import");
    const QString remote = elsewhere.filePath("b.mov");
    ASSERT_TRUE(QFile::copy(makeFile("a.mov"), remote));
    const FileScan scan = FileScan::of({scratchPath("a.mov"), remote});
    const FileItemList files = scan.analysis->fileItems();
    ASSERT_TRUE(scan.volumes.areFileItemsInMultiVolume(files));

    const auto assets =
        itemmeta::filteredImportAssetsWithFileItems(files, scan, {.diskLabel = "X", .isMultiVolume = true});
    // With several volumes, the file's own volume name wins over the given label X.
    EXPECT_EQ(assets[1].metaData["importdisklabel"], DXFileManager::volumeNameFromPath(remote));
    EXPECT_NE(assets[0].metaData["importvolume"], assets[1].metaData["importvolume"]);
}

TEST(Filter, ReadsItsFields)
{
    const FileScan scan = scanOf({"Beach.MOV", "city.mp4", "movie night.wav", "notes"});
    // Without a comma, spaces separate the terms: "mov mp4" is two extensions. With one, only
    // commas do, so "e n" is a single term found in "movie night". The empty term after "mov,"
    // lets in "notes", which has no extension, but among names it matches nothing extra. Names are
    // compared without their extension and regardless of case, so MOV does not find Beach.MOV. The
    // last case shows that both fields must match.
    const QList<std::tuple<QString, QString, QStringList>> cases{
        {"mov mp4", "", {"Beach.MOV", "city.mp4"}},
        {"mov,", "", {"Beach.MOV", "notes"}},
        {"", "MOV", {"movie night.wav"}},
        {"", "e n, cit,", {"city.mp4", "movie night.wav"}},
        {"wav", "beach", {}},
    };
    for (const auto& [extensions, names, kept] : cases) {
        const ImportFilter filter{{}, ImportFilter::termsOf(extensions), ImportFilter::termsOf(names)};
        EXPECT_EQ(namesOf(filter.filteredFileItems(*scan.analysis)), kept) << qPrintable(extensions + '|' + names);
    }
}

TEST(DeviceFacts, WordsTimes)
{
    // 3725.9 seconds are 1 hour, 2 minutes and 5 seconds, with the fraction dropped.
    EXPECT_EQ(DeviceFacts{.duration = 3725.9}.durationText(), "01:02:05");
    // Below a second the time is worded as a fraction, 1 / 0.004 = 250; four seconds are written
    // out, and an unset time gives an empty text.
    EXPECT_EQ(DeviceFacts{.exposureTime = 0.004}.shutterText(), "1/250");
    EXPECT_EQ(DeviceFacts{.exposureTime = 4}.shutterText(), "4 s");
    EXPECT_EQ(DeviceFacts().shutterText(), "");
}

} // namespace
