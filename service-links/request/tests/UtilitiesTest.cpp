/*
 * Checks how coordinates and date numbers are read, and how the bookmark store decides which
 * folders count. The bookmark tests work on real folders and on one shared store: an added folder
 * takes part in grants to network users once saveBookmarks() has written it.
 */
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/PropertyList.h"
#include "service-links/request/DXBookmarkUtil.h"
#include "service-links/request/DXUtilities.h"
#include "tests/support/TestSupport.h"

using namespace support;

TEST(Utilities, ReadsCoordinates)
{
    // Degrees, a comma, then decimal minutes: 37 + 33.12 / 60 = 37.552. Digits after the second
    // decimal are dropped, so 30.1299 counts as 30.12 and gives 122.502, negative for west.
    // Minutes without a decimal point give 0.
    const std::pair<QString, double> cases[] = {
        {"37,33.12N", 37.552}, {"37,33.5N", 37 + 33.5 / 60}, {"37,33.05N", 37 + 33.05 / 60}, {"122,30.1299W", -122.502},
        {"37,33S", 0},
    };
    for (const auto& [text, degrees] : cases)
        EXPECT_NEAR(DXUtilities::convertFromGPSString(text), degrees, 1e-9) << qPrintable(text);
}

TEST(Utilities, DateNumbersIgnoreTheLocale)
{
    QLocale::setDefault(QLocale("ar_EG"));
    const QVariantMap record{{"date", 20190307140509121LL}, {"text", "20190307140509121"}};
    EXPECT_EQ(DXUtilities::longLongNumberFromDictionary(record, "date"), 20190307140509121LL);
    // Digits held as a string are not taken for a date, although the same digits as a number are.
    EXPECT_FALSE(DXUtilities::dateFromDictionary(record, "text").isValid());
}

TEST(Bookmarks, KeepsTheOutermostFoldersThatStillExist)
{
    auto& store = DXBookmarkUtil::sharedInstance();
    const QString media = makeFolder("media");
    const QString card = makeFolder("media-card");
    ASSERT_OK(store.addBookmarkWithFilePath(media));
    ASSERT_OK(store.addBookmarkWithFilePath(makeFolder("media/inner")));
    ASSERT_OK(store.addBookmarkWithFilePath(card));
    EXPECT_FALSE(store.addBookmarkWithFilePath(scratchPath("missing")));
    ASSERT_OK(store.saveBookmarks());
    // The inner folder is covered by "media". "media-card" stays, because sharing the first
    // letters of a name doesn't put it inside that folder.
    EXPECT_EQ(store.loadBookmarks().size(), 2);
    EXPECT_EQ(store.findParentFolderFromFilePath(media + "/inner/a.mov"), media);

    ASSERT_OK(files::remove(card));
    EXPECT_EQ(store.loadBookmarks().size(), 1);
    // Loading also rewrites the file without the folder that is gone.
    EXPECT_EQ(plist::readMap(DXBookmarkUtil::bookmarkPlist())->value("bookmark").toList().size(), 1);
    EXPECT_FALSE(DXBookmarkUtil::needUpdateVersion());

    ASSERT_OK(plist::write(DXBookmarkUtil::bookmarkPlist(), QVariantMap{{"version", "1.0"}}));
    // The question has a side effect: when it finds an old version, it deletes the file.
    EXPECT_TRUE(DXBookmarkUtil::needUpdateVersion());
    EXPECT_FALSE(files::exists(DXBookmarkUtil::bookmarkPlist()));
}

TEST(Bookmarks, NetworkUsersReachOnlyWhatIsReallyStored)
{
    auto& store = DXBookmarkUtil::sharedInstance();
    const QString clip = makeFile("shared/clip.mov");
    const QString secret = makeFile("private/secret");
    ASSERT_OK(files::makeLink(scratchPath("shared/link"), secret));
    ASSERT_OK(store.addBookmarkWithFilePath(scratchPath("shared")));
    EXPECT_FALSE(DXBookmarkUtil::isGrantedToNetworkUsers(clip));

    ASSERT_OK(store.saveBookmarks());
    EXPECT_TRUE(DXBookmarkUtil::isGrantedToNetworkUsers(clip));
    // Paths are judged by where they really lead: the link and the ".." both end in the private
    // folder.
    for (const QString& path : {secret, scratchPath("shared/link"), scratchPath("shared") + "/../private/secret"})
        EXPECT_FALSE(DXBookmarkUtil::isGrantedToNetworkUsers(path)) << qPrintable(path);

    ASSERT_OK(store.addBookmarkWithFilePath("/"));
    ASSERT_OK(store.saveBookmarks());
    EXPECT_TRUE(DXBookmarkUtil::isGrantedToNetworkUsers(secret));
    // Even a bookmark on the root leaves the bookmark file itself out of reach.
    EXPECT_FALSE(DXBookmarkUtil::isGrantedToNetworkUsers(DXBookmarkUtil::bookmarkPlist()));
}
