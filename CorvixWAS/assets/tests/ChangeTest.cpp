/*
 * Checks what creating, updating and deleting assets does to the stored documents and to the files
 * inside and outside the package. Replies keep one entry for each request item, with an empty text
 * where it failed, so the tests can mix good and bad items and see that each is answered in its
 * place. Results are read back from the service or from the disk.
 */
#include "CorvixWAS/assets/tests/AssetTest.h"
#include "platform/FileTags.h"
#include "tests/media/TestMedia.h"

using Changes = AssetTest;

TEST_F(Changes, CreationFillsDefaultsAndAnswersEachItem)
{
    const Map good{{"name", "a"}, {"masterpath", masterPath("a.mov")}};
    // Only the first item can be stored. The others have a number as their name, bring an ID of
    // their own, or are no map at all.
    const Map reply = post("assets/create", {good, Map{{"name", 5}, {"masterpath", ""}}, withID("x", good), "text"});
    EXPECT_EQ(codeOf(reply), ErrorCodePartialSuccess);
    EXPECT_EQ(reply["items"], QVariant(List{withID(idOf(reply)), "", "", ""}));

    Map document = stored(idOf(reply));
    // The two dates depend on the clock, so they are compared with each other and taken out before
    // the exact comparison below.
    EXPECT_EQ(document.take("importdate"), document.take("updatedate"));
    Map expected{{"importtype", 1}, {"thumbnailpath", ""}, {"type", 4},
                 {"trash", false},  {"wantreview", false}, {"rating", 0},
                 {"colorlabel", 0}, {"flagged", false},    {"hascatalog", false}};
    expected.insert(good);
    EXPECT_EQ(QVariant(document), QVariant(withID(idOf(reply), expected)));

    EXPECT_EQ(post("assets/create", {Map{{"name", "a"}}})["message"], "Invalid a data for import asset.");
    EXPECT_EQ(codeOf(post("assets/create", {})), ErrorCodeInvalidParameter);
    for (const char* unknown : {"assets/thumbnail", "assets/preview/other", "assets/other"})
        EXPECT_EQ(codeOf(post(unknown, {good})), 404) << unknown;
}

TEST_F(Changes, UpdatesKeepSiblingsAndFixedKeysAndSurviveABadItem)
{
    const QString id = create("a.mov", {{"importdate", 5}, {"mediainfo", Map{{"width", 1}, {"height", 2}}}});
    // The dotted key must set the width and leave the height. The second item fails because the
    // name is a text and has no members, the third matches no document and the fourth has no ID.
    // The last names the first document again in upper case and must still be applied after those
    // failures.
    const Map reply = post("assets/update", {withID(id, {{"mediainfo.width", 9}, {"type", 2}, {"importdate", 1}}),
                                             withID(id, {{"name.inner", 1}}), withID(QString(24, 'f')), Map(),
                                             withID(id.toUpper(), {{"rating", 3}})});
    EXPECT_EQ(codeOf(reply), ErrorCodePartialSuccess);
    EXPECT_EQ(reply["items"], QVariant(List{withID(id), "", "", "", withID(id.toUpper())}));
    EXPECT_EQ(codeOf(post("assets/update", {withID(QString(24, 'f'))})), ErrorCodeNotFoundItems);

    // Reading after a restart shows that the changes were stored and not merely held in memory.
    catalog.restart();
    const Map document = stored(id);
    EXPECT_EQ(document["mediainfo"], QVariant(Map{{"width", 9}, {"height", 2}}));
    EXPECT_EQ(document["type"].toInt(), 4);
    EXPECT_EQ(document["importdate"].toInt(), 5);
    EXPECT_GT(document["updatedate"].toLongLong(), 5);
    EXPECT_EQ(document["rating"].toInt(), 3);
}

TEST_F(Changes, ThousandsOfItemsGoInOneRequest)
{
    constexpr int kCount = 3000;
    const Map created = post("assets/create", List(kCount, Map{{"name", "a"}, {"masterpath", masterPath("a")}}));
    List items;
    // Numbers the assets from 0 to 2999, so the query for 1000 and above must find 2000 of them.
    for (const Map& entry : itemsOf(created))
        items.append(withID(entry["_id"].toString(), {{"take", items.size()}}));
    ASSERT_EQ(codeOf(post("assets/update", items)), 0);
    EXPECT_EQ(search({{"query", "take >= 1000"}})["total"].toInt(), kCount - 1000);
    ASSERT_EQ(codeOf(post("assets/delete", items)), 0);
    EXPECT_EQ(search({})["total"].toInt(), 0);
}

TEST_F(Changes, TagsAndColourReachTheReferencedFile)
{
    const QString source = support::makeFile("card/a.txt");
    const QString id = importReference(source);
    if (!files::setTags(source, {"Red", "y"}))
        GTEST_SKIP() << "This file system keeps no tags";

    post("assets/update", {withID(id, {{"tags", List{"x", "y"}}, {"colorlabel", 4}})});
    // The file's own "y" stays, "x" is added, and the new colour replaces the old one.
    EXPECT_EQ(files::tags(source), (QStringList{"y", "x", "green"}));
    post("assets/update", {withID(id, {{"tags", List{}}, {"colorlabel", 0}})});
    // Emptied tags and colour 0 take nothing away from the file.
    EXPECT_EQ(files::tags(source), (QStringList{"y", "x", "green"}));
}

TEST_F(Changes, DeletionTakesThePackagesFilesAndTheOriginalOnlyWhenAsked)
{
    // A real movie, whose thumbnail the server makes: a failed one would have the record forget its name meanwhile.
    testmedia::makeClip(library.file(masterPath("a.mov")));
    const QString id = importCopy("a.mov");
    // The paths are collected before the deletion, as the record that names them is gone
    // afterwards. The catalog is a folder, hence the parent of a file put into it.
    const QStringList owned{fileOf(id, "masterpath"), putFile(stored(id)["thumbnailpath"].toString()),
                            putFile(stored(id)["previewpath"].toString()),
                            paths::parent(putFile(stored(id)["catalogpath"].toString() + "/1.jpg")),
                            putFile(masterPath(id + ".plist"))};
    const QString keptSource = support::makeFile("card/kept.txt");
    const QString goneSource = support::makeFile("card/gone.txt");

    EXPECT_EQ(codeOf(post("assets/delete", {withID(id), withID(importReference(keptSource))})), 0);
    EXPECT_EQ(codeOf(post("assets/delete?deleteoriginal=yes", {withID(importReference(goneSource))})), 0);

    // A picture that the server was still making when its asset went is taken along once it is written.
    for (const QString& path : owned)
        EXPECT_TRUE(support::waitUntil([&] { return !files::isOccupied(path); })) << qPrintable(path);
    // The references had their masters in this folder too, so the empty list covers them as well.
    EXPECT_EQ(*files::list(paths::parent(owned.first())), QStringList());
    // Both sources lay in this folder: the one deleted with "deleteoriginal" is gone, the other is
    // still there.
    EXPECT_EQ(*files::list(paths::parent(keptSource)), QStringList{"kept.txt"});
    EXPECT_EQ(codeOf(post("assets/delete", {withID(id)})), ErrorCodeNotFoundItems);
}
