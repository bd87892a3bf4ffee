/*
 * Checks the folder scanner and the detector of protected media against files made on the spot.
 * The first test builds a small shoot and compares the flat list of found items, their sizes and
 * their details. The second puts together tiny movies box by box, so that the place of a format
 * code is what decides.
 */
#include "app/Utils/DXFileManager.h"

#include "app/Utils/DXDRMChecker.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "tests/support/TestSupport.h"

using support::makeFile;

namespace {

TEST(Scanner, WalksFoldersButNotPackagesHiddenItemsOrLinks)
{
    const QString root = support::makeFolder("Shoot");
    makeFile("Shoot/a.mov", "12345");
    makeFile("Shoot/.hidden.mov");
    makeFile("Shoot/Cut.fcpbundle/one", "12");
    makeFile("Shoot/Cut.fcpbundle/two", "123");
    makeFile("Shoot/Card.fcarch/clip.mts", "1");
    makeFile("Shoot/A001_C002.RDC/A001_C002_001.R3D", "1234");
    makeFile("Shoot/A001_C002.RDC/A001_C002_002.R3D", "1234");
    makeFile("Shoot/A001_C002.RDC/A001_C002.RMD", "1");
    makeFile("Shoot/ours.fcpxml", "<fcpxml><!--CREATED_BY_TVP--><library/><project/></fcpxml>");
    // A link back to its own root: followed, it would never end. It is expected as one plain item.
    ASSERT_OK(files::makeLink(paths::join(root, "loop"), root));

    const auto roots = DXFileManager::fileDirectoryItemsWithURLs({root + "/missing", root});
    ASSERT_EQ(roots.size(), 1);
    const auto folder = std::get<DirectoryItemPtr>(roots.first());
    QMap<QString, FileItemPtr> found;
    for (const FileItemPtr& file : folder->allSubFileItems())
        found.insert(paths::fileName(file->path), file);

    // The second R3D is missing because the clip's parts count as one item under the first; the
    // RMD is still listed by itself.
    ASSERT_THAT(found.keys(), testing::UnorderedElementsAre("a.mov", "Cut.fcpbundle", "clip.mts", "A001_C002_001.R3D",
                                                            "A001_C002.RMD", "ours.fcpxml", "loop"));
    EXPECT_EQ(found["Cut.fcpbundle"]->fileSize, 5);
    // All of the clip's folder: 4 + 4 + 1 bytes. The bundle above likewise sums 2 + 3.
    EXPECT_EQ(found["A001_C002_001.R3D"]->fileSize, 9);
    EXPECT_EQ(found["A001_C002_001.R3D"]->directory.lock()->reelName, "A001_C002");
    EXPECT_EQ(found["ours.fcpxml"]->metaData["fcpxml"], "project");

    int seen = 0;
    // The third call answers false, and the count staying at 3 shows that the scan asked no
    // further.
    DXFileManager::fileDirectoryItemsWithURLs({root, root}, [&](const QString&) { return ++seen < 3; });
    EXPECT_EQ(seen, 3);
}

TEST(Scanner, KnowsProtectedMediaByItsTracks)
{
    const auto box = [](const QByteArray& type, const QByteArray& content) {
        // The length is four bytes, high byte first, and counts its own 8-byte header. Only the
        // last byte is filled, so a box must stay below 256 bytes; the largest here, a `moov` with
        // two tracks, has 140.
        return QByteArray(3, '\0') + char(8 + content.size()) + type + content;
    };
    const auto track = [&](const QByteArray& format) {
        QByteArray track = box("stsd", QByteArray(8, '\0') + box(format, "data"));
        for (const char* type : {"stbl", "minf", "mdia", "trak"})
            track = box(type, track);
        return track;
    };
    const auto movieWith = [&](const QByteArray& format, const QByteArray& secondFormat = {}) {
        const QByteArray tracks = track(format) + (secondFormat.isEmpty() ? QByteArray() : track(secondFormat));
        // The codes in `mdat` and `udta` are bait: they stand outside the tracks and must not
        // count.
        return box("mdat", "drms") + box("moov", box("mvhd", "time") + tracks) + box("udta", "encv");
    };
    EXPECT_TRUE(DXDRMChecker::isDRMContent(makeFile("bought.mp4", movieWith("drmi"))));
    EXPECT_TRUE(DXDRMChecker::isDRMContent(makeFile("dubbed.mp4", movieWith("avc1", "enca"))));
    EXPECT_FALSE(DXDRMChecker::isDRMContent(makeFile("shot.mp4", movieWith("avc1", "mp4a"))));
    // 30 bytes end inside `mvhd`, before the first track.
    EXPECT_FALSE(DXDRMChecker::isDRMContent(makeFile("cut.mp4", movieWith("drmi").left(30))));
    // No file is made for this one, so the path alone has to settle it.
    EXPECT_TRUE(DXDRMChecker::isDRMContent("/disc/VTS_01.VOB"));
}

} // namespace
