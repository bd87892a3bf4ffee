/*
 * Drives the annotation requests of a running service from creation to deletion, with search and
 * refusals in between. The tests post lists of items and check both the code of the reply and its
 * items, where a refused item leaves an empty map so that positions still match the request. What
 * was stored is then read back by ID or counted by a search.
 */
#include "CorvixWAS/assets/tests/AssetTest.h"

using Annotations = AssetTest;

TEST_F(Annotations, LiveFromCreationToDeletion)
{
    // The client's modifydate of 1 is not kept: the checks below want it to equal the createdate.
    const Map good{{"assetid", "A"}, {"startframe", 12}, {"comment", "gulls"}, {"modifydate", 1}};
    const Map created = post("annotations", {good, Map{{"startframe", "12"}, {"comment", ""}}});
    // One stored item is enough for code 0, although the second was refused. Creating assets
    // answers such a mix with ErrorCodePartialSuccess instead.
    EXPECT_EQ(codeOf(created), 0);
    EXPECT_EQ(created["items"].toList().value(1), QVariant(Map()));
    const QString id = idOf(created);
    const auto read = [&](const QString& text) { return catalog.get(library.path("annotations/" + text)); };
    const Map before = itemsOf(read(id)).value(0);
    EXPECT_EQ(before["duration"].toInt(), 1);
    EXPECT_EQ(before["modifydate"], before["createdate"]);

    // The fixed keys, assetid and createdate, are passed over without an error, and the rest of
    // the item is still stored.
    EXPECT_EQ(codeOf(post("annotations/update", {withID(id, {{"assetid", "B"}, {"createdate", 1}, {"note", "n"}})})),
              0);
    const Map after = itemsOf(read(id)).value(0);
    EXPECT_EQ(after["assetid"], "A");
    EXPECT_EQ(after["createdate"], before["createdate"]);
    EXPECT_EQ(after["note"], "n");

    EXPECT_EQ(post("annotations/create", {withID(id, good)})["message"], "Invalid a data for create annotation.");
    // The first item removes the document, so the second finds nothing left to delete.
    EXPECT_EQ(post("annotations/delete", {withID(id), withID(id)})["items"], QVariant(List{withID(id), Map()}));
    EXPECT_EQ(codeOf(post("annotations/delete", {withID(id)})), ErrorCodeNotFoundItems);
    // Unlike a deletion, an update of a document that is gone counts as done; the read that
    // follows shows that it did not bring the document back.
    EXPECT_EQ(codeOf(post("annotations/update", {withID(id)})), 0);
    EXPECT_EQ(codeOf(read(id)), ErrorCodeNotFoundItems);
    EXPECT_EQ(codeOf(read("abc")), ErrorCodeInvalidParameter);
}

TEST_F(Annotations, AreSearchedAndGoWithTheirAsset)
{
    const QString doomed = create("a.mov");
    const auto note = [](const QString& asset, const QString& comment) {
        return Map{{"assetid", asset}, {"startframe", 0}, {"comment", comment}};
    };
    // The comment "x" is there twice, so that the distinct search has something to merge, and "z"
    // belongs to another asset.
    post("annotations/create", {note(doomed, "x"), note(doomed, "x"), note(doomed, "y"), note("other", "z")});
    const auto find = [&](const Map& body) { return catalog.post(library.path("annotations/search"), body); };

    EXPECT_THAT(
        find({{"distinct", "comment"}, {"query", QString("assetid == \"" + doomed + '"')}})["items"].toStringList(),
        testing::UnorderedElementsAre("x", "y"));
    EXPECT_EQ(codeOf(find({{"distinct", "comment"}, {"query", ""}})), ErrorCodeExceptionOccured);

    post("assets/delete", {withID(doomed)});
    // The three annotations of the deleted asset went with it, which leaves the one of "other".
    EXPECT_EQ(find({{"distinct", "comment"}})["items"].toStringList(), QStringList{"z"});
    EXPECT_EQ(find({})["total"].toInt(), 1);
}

TEST_F(Annotations, TimesAndKindsThatNoAnnotationHasAreRefused)
{
    const support::Account editor = catalog.addUser("editor", {library});
    const support::Account administrator = catalog.addUser("administrator", {}, 2);
    const Map good{{"assetid", "A"}, {"startframe", 0}, {"duration", 0}, {"comment", "c"}, {"markertype", 2}};
    // The second item has 7.0 as its frame and must be accepted, since only a fraction is wrong,
    // not the number's type.
    const Map created = post("annotations/create", {good, Map{{"startframe", 7.0}, {"comment", "whole"}}}, editor);
    EXPECT_EQ(created["items"].toList().size(), 2);
    EXPECT_EQ(codeOf(created), 0);
    const QString id = idOf(created);
    ASSERT_FALSE(idOf(created, 1).isEmpty()) << "a whole number written with a point is a frame";

    // Plain casts to an integer would hide some of these: -0.5 would become 0, and 1e20 does not
    // fit into 64 bits.
    const std::pair<const char*, QVariant> wrongs[] = {
        {"startframe", -10}, {"startframe", 2.5},      {"startframe", 1e20}, {"startframe", -0.5},
        {"duration", -3},    {"duration", 2.5},        {"duration", 1e20},   {"markertype", 9},
        {"markertype", -1},  {"markertype", "marker"}, {"markertype", 1.5},
    };
    for (const auto& [key, value] : wrongs) {
        SCOPED_TRACE(key + (" = " + value.toString()).toStdString());
        for (const support::Account& account : {editor, administrator}) {
            // Only one value differs from an item that was accepted above, so a refusal can have
            // no other cause.
            Map item = good;
            item.insert(key, value);
            const Map refused = post("annotations/create", {item}, account);
            EXPECT_EQ(codeOf(refused), ErrorCodeInvalidParameter);
            EXPECT_EQ(refused["items"], QVariant(List{Map()}));
            EXPECT_EQ(codeOf(post("annotations/update", {withID(id, {{key, value}})}, account)),
                      ErrorCodeInvalidParameter);
        }
    }
    // After 22 refused creations and 22 refused updates the first annotation is unchanged and the
    // library still holds just the two.
    const Map kept = itemsOf(catalog.get(library.path("annotations/" + id))).value(0);
    EXPECT_EQ(kept["startframe"].toInt(), 0);
    EXPECT_EQ(kept["duration"].toInt(), 0);
    EXPECT_EQ(kept["markertype"].toInt(), 2);
    EXPECT_EQ(catalog.post(library.path("annotations/search"), {})["total"].toInt(), 2);

    // The same editor may change these keys to valid values, so it was the values that were
    // refused and not the account.
    EXPECT_EQ(codeOf(post("annotations/update", {withID(id, {{"startframe", 40}, {"markertype", 1}})}, editor)), 0);
    EXPECT_EQ(itemsOf(catalog.get(library.path("annotations/" + id))).value(0)["startframe"].toInt(), 40);
}
