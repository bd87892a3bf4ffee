/*
 * Fills a library through posted items, searches it and compares the replies with what was stored.
 * Paging, sorting and queries are checked on the parsed reply, while large pages are also checked
 * byte by byte and as a stream that breaks off. Other tests cover the error codes of bad requests,
 * the hashes that a reply carries from property lists, and queries repeated between changes. Two
 * tests end the database with "terminate" and then wait until a search fails with
 * ErrorCodeDatabase, so a search for data has to come before that step.
 */
#include "CorvixWAS/assets/tests/AssetTest.h"
#include "platform/Json.h"
#include "platform/PropertyList.h"
#include "service-links/request/Requests.h"

#include <QJsonDocument>

#include <thread>

using Search = AssetTest;

// The restart between posting and searching makes the answers come from what was stored, not from
// what the running servers still held.
TEST_F(Search, PagesFiltersAndSortsAcrossARestart)
{
    // Dates of this size lie above 2^54, where doubles are 4 apart, so neighbouring items would
    // merge if a date passed through a double. The query for a single date and the last check
    // below would then fail.
    constexpr qint64 kFirstDate = 20240305140709001;
    List items;
    for (int i = 0; i < 250; ++i) {
        // As a regular expression, a+b matches "aab" but not the text "a+b". The query for "a+b"
        // below therefore finds the right item only if its text is taken literally.
        const QString name = i == 7 ? "a+b" : i == 8 ? "aab" : QString::asprintf("clip %03d", i);
        items.append(Map{{"name", name}, {"masterpath", masterPath(name)}, {"importdate", kFirstDate + i}});
    }
    ASSERT_EQ(codeOf(post("assets", items)), 0);
    catalog.restart();

    // Pages count from 0 and the newest item comes first. Page 2 with limit 50 skips 100 items,
    // from 249 down to 150, and starts at "clip 149"; with the default limit of 100 it skips 200
    // and has 50 left. Limit 0 gives everything and disregards the page. A page past the end is
    // empty but still tells the full total.
    const struct {
        Map body;
        int count, total;
        QString firstName;
    } cases[] = {
        {{}, 100, 250, "clip 249"},
        {{{"page", 2}, {"limit", 50}}, 50, 250, "clip 149"},
        {{{"page", 2}}, 50, 250, "clip 049"},
        {{{"page", 9}}, 0, 250, {}},
        {{{"page", 3}, {"limit", 0}, {"query", ""}}, 250, 250, "clip 249"},
        {{{"query", "name CONTAINS \"a+b\""}}, 1, 1, "a+b"},
        {{{"query", "importdate == 20240305140709003"}}, 1, 1, "clip 002"},
        {{{"sort", Map{{"sortfield", "name"}, {"ascending", true}}}}, 100, 250, "a+b"},
        {{{"sort", Map{{"sortfield", "name"}}}}, 100, 250, "clip 000"},
    };
    for (const auto& [body, count, total, firstName] : cases) {
        SCOPED_TRACE(testing::PrintToString(QVariant(body)));
        const Map reply = search(body);
        EXPECT_EQ(itemsOf(reply).size(), count);
        EXPECT_EQ(reply["total"].toInt(), total);
        EXPECT_EQ(reply["limit"].toInt(), body.value("limit", 100).toInt());
        EXPECT_EQ(itemsOf(reply).value(0)["name"].toString(), firstName);
    }
    const Map newest = itemsOf(search({{"fetchfields", List{"importdate"}}})).value(0);
    // _id comes along although it was not asked for.
    EXPECT_EQ(newest.keys(), (QStringList{"_id", "importdate"}));
    EXPECT_EQ(newest["importdate"].toLongLong(), kFirstDate + 249);
}

/// A page far larger than the batches in which it is read and sent arrives whole, as the small pages that make it up
/// tell it, and byte for byte as a JSON writer would write the reply.
TEST_F(Search, SendsALargePageWholeAndAsItsSmallPagesTellIt)
{
    constexpr int kCount = 1'200;
    constexpr qint64 kFirstDate = 20240305140709001;
    // The quote, backslash, tab and accented letter make the byte comparison below cover escaping
    // and text outside ASCII.
    const QString notes = QString(1'000, 'n') + "\"\\\t\u00e9";
    List items;
    for (int i = 0; i < kCount; ++i) {
        const QString name = QString::asprintf("clip %04d", i);
        items.append(Map{{"name", name},
                         {"masterpath", masterPath(name)},
                         {"notes", notes},
                         {"importdate", kFirstDate + i},
                         {"rating", i % 5},
                         {"duration", i / 8.0}});
    }
    ASSERT_EQ(codeOf(post("assets", items)), 0);
    QList<QVariantMap> byPages;
    // Uses the default limit of 100, so pages 0 to 11 cover the 1,200 items. kCount has to stay a
    // multiple of 100, or the division would leave out the last, partly filled page.
    for (int page = 0; page < kCount / 100; ++page)
        byPages << itemsOf(search({{"page", page}}));
    ASSERT_EQ(byPages.size(), kCount);

    // skip and count pick from byPages what the reply must hold. Page 1 with limit 700 skips 700
    // and finds 500 left; page 3 with limit 400 would begin at item 1,200, just past the end.
    const struct {
        Map body;
        qsizetype skip, count;
    } cases[] = {
        {{{"limit", 0}}, 0, kCount},
        {{{"limit", 1'000}}, 0, 1'000},
        {{{"page", 1}, {"limit", 700}}, 700, 500},
        {{{"page", 3}, {"limit", 400}}, 0, 0},
    };
    for (const auto& [body, skip, count] : cases) {
        SCOPED_TRACE(testing::PrintToString(QVariant(body)));
        http::Request request = catalog.request(library.path("assets/search"));
        setJSONBody(request, body);
        // The raw bytes are kept because parsing would hide differences in key order, spacing and
        // escaping.
        const QByteArray raw = catalog.send(request).body;
        const Map reply = QJsonDocument::fromJson(raw).toVariant().toMap();
        EXPECT_EQ(codeOf(reply), 0);
        EXPECT_EQ(reply["total"].toInt(), kCount);
        EXPECT_TRUE(itemsOf(reply) == byPages.mid(skip, count));

        // The items come last but for the time that the whole fetch took, which is known only once they are written.
        Map head = reply;
        const QVariant found = head.take("items");
        const Map tail{{"elapsed", head.take("elapsed")}};
        EXPECT_GT(tail["elapsed"].toDouble(), 0);
        // Rebuilds the expected text from three parts. The closing brace of the head is cut off,
        // the items are put in, and the tail is added without its opening brace: {"a":1} and
        // {"elapsed":2} become {"a":1,"items":[],"elapsed":2}.
        QByteArray written = QJsonDocument::fromVariant(head).toJson(QJsonDocument::Compact);
        written.chop(1);
        written += ",\"items\":" + QJsonDocument::fromVariant(found).toJson(QJsonDocument::Compact) + ",";
        written += QJsonDocument::fromVariant(tail).toJson(QJsonDocument::Compact).mid(1);
        EXPECT_TRUE(raw == written) << raw.left(300).toStdString();
    }
}

// A reply cut short must show itself in two ways: the request fails, and the JSON received so far
// can't be completed.
TEST_F(Search, ALargePageWhoseDatabaseGoesMidwayIsNeverTakenForWhole)
{
    // Far more than the servers and the sockets between them hold of a page at a time, so that most of it is still in
    // the database when the database goes.
    constexpr int kCount = 6'000;
    const QString notes(1'000, 'n');
    List items;
    for (int i = 0; i < kCount; ++i) {
        const QString name = QString::asprintf("clip %04d", i);
        items.append(Map{{"name", name}, {"masterpath", masterPath(name)}, {"notes", notes}});
    }
    ASSERT_EQ(codeOf(post("assets", items)), 0);

    http::Request request = catalog.request(library.path("assets/search"));
    setJSONBody(request, Map{{"limit", 0}});
    json::Reader reader;
    bool isGone = false;
    request.receive = [&](const http::Response&, QByteArrayView piece) -> Result<> {
        reader.add(piece);
        // std::exchange gives the old value and sets the new one, so the database is ended at the
        // first piece only; later pieces are just added to the reader.
        if (!std::exchange(isGone, true)) {
            // The database goes while the reply waits for its reader.
            std::thread([&] {
                catalog.get(library.path("terminate"));
                // Waiting for a search to fail makes sure that the database is really gone before
                // reading goes on. The join holds this callback until then, so no further piece of
                // the reply is taken meanwhile.
                EXPECT_TRUE(support::waitUntil([&] { return codeOf(search({})) == ErrorCodeDatabase; }));
            }).join();
        }
        // Success is returned for every piece, so the failure expected from send() can't come from
        // this callback.
        return {};
    };
    EXPECT_FALSE(http::send(request));
    // Without this check, a request that failed before its first piece would also satisfy the
    // other two expectations.
    EXPECT_TRUE(isGone);
    EXPECT_FALSE(reader.finish());
}

// The reply to a failed search holds exactly five keys, with no items or total left over from a
// page that was begun.
TEST_F(Search, AFailureCarriesTheTagAndNothingElse)
{
    // Text that can't be read as a query gives one code, and a field of the wrong type or range
    // another. 1e10 is a whole number but too large for a 32-bit integer, and it is refused like a
    // fraction.
    const std::pair<Map, CorvixErrorCode> failures[] = {
        {{{"query", "name == %@"}}, ErrorCodeExceptionOccured},
        {{{"query", "name =="}}, ErrorCodeExceptionOccured},
        // A request of the wrong form is the client's mistake.
        {{{"query", 5}}, ErrorCodeInvalidParameter},
        {{{"sort", "name"}}, ErrorCodeInvalidParameter},
        {{{"sort", 5}}, ErrorCodeInvalidParameter},
        {{{"fetchfields", "name"}}, ErrorCodeInvalidParameter},
        {{{"fetchfields", 5}}, ErrorCodeInvalidParameter},
        {{{"limit", List{}}}, ErrorCodeInvalidParameter},
        {{{"page", "x"}}, ErrorCodeInvalidParameter},
        {{{"page", 1.5}}, ErrorCodeInvalidParameter},
        {{{"page", "1.5"}}, ErrorCodeInvalidParameter},
        {{{"page", 1e10}}, ErrorCodeInvalidParameter},
        {{{"limit", 2.5}}, ErrorCodeInvalidParameter},
        {{{"limit", -1}}, ErrorCodeInvalidParameter},
    };
    // The pair is copied because the tag is added to its body, while the table is const.
    for (auto [body, code] : failures) {
        body["tag"] = 7;
        const Map reply = search(body);
        EXPECT_EQ(codeOf(reply), code) << testing::PrintToString(QVariant(body));
        EXPECT_EQ(reply.keys(), (QStringList{"domain", "error", "message", "tag", "version"}));
    }
    // Whole numbers are taken in any of the forms that they used to come in.
    for (const QVariant& page : {QVariant(1), QVariant(1.0), QVariant("1"), QVariant(true)})
        EXPECT_EQ(search({{"page", page}, {"limit", 10}})["page"].toInt(), 1) << page.toString().toStdString();
    catalog.get(library.path("terminate"));
    // A lost database has its own code, apart from the two above. This comes last because the
    // searches before it need the database.
    EXPECT_TRUE(support::waitUntil([&] { return codeOf(search({})) == ErrorCodeDatabase; }));
}

// Three states of a property list are told apart: one with a hash passes it on, a missing file
// leaves its key out of the reply, and a file without a hash gets a value that differs from one
// search to the next.
TEST_F(Search, TellsTheTreesChangeHashes)
{
    ASSERT_OK(plist::write(library.file("Project/project.plist"), Map{{"hash", "H"}}));
    ASSERT_OK(plist::write(library.file("FCPXLibrary/fcpxlibrary.plist"), Map{}));
    ASSERT_OK(files::remove(library.file("LiveFolder/livefolder.plist")));
    const Map reply = search({});
    EXPECT_EQ(reply["projecthash"], "H");
    EXPECT_FALSE(reply.contains("livefolderhash"));
    // Two searches with nothing changed between them still give different values, so a client that
    // compares them won't take a tree without a hash for unchanged.
    EXPECT_NE(reply["fcpxlibraryhash"], search({})["fcpxlibraryhash"]);

    // A file that comes or goes between two searches is told by the second.
    ASSERT_OK(plist::write(library.file("LiveFolder/livefolder.plist"), Map{{"hash", "L"}}));
    ASSERT_OK(files::remove(library.file("Project/project.plist")));
    const Map after = search({});
    EXPECT_EQ(after["livefolderhash"], "L");
    EXPECT_FALSE(after.contains("projecthash"));
}

// Ratings follow the order of the names: 0 for "Beach Sunset", 1 for the café, 2 for "beachball"
// and 3 for "Harbour". All four items carry the tag "Sea".
TEST_F(Search, FindsTextWithoutRegardToCaseAndTellsWhatItCannotSearch)
{
    List items;
    int rating = 0;
    for (const QString name : {"Beach Sunset", "Caf\u00e9 at dawn", "beachball", "Harbour"})
        items.append(
            Map{{"name", name}, {"masterpath", masterPath(name)}, {"tags", List{"Sea"}}, {"rating", rating++}});
    ASSERT_EQ(codeOf(post("assets", items)), 0);

    // Without [cd] only "beachball" contains "beach"; with it, case and accents are disregarded
    // and "cafe" finds "Café". The range from 0x2 to 0b11 is 2 to 3, which also covers the
    // spellings => and =<. The expected lists put capitals before small letters, so "Harbour"
    // precedes "beachball".
    const std::pair<QString, QStringList> found[] = {
        {"name CONTAINS \"beach\"", {"beachball"}},
        {"name CONTAINS[cd] \"BEACH\" OR name CONTAINS[cd] \"cafe\"",
         {"Beach Sunset", "Caf\u00e9 at dawn", "beachball"}},
        {"NOT ANY tags ==[c] \"sea\" OR name IN {\"Harbour\"}", {"Harbour"}},
        {"rating => 0x2 AND rating =< 0b11", {"Harbour", "beachball"}},
        {"\"Sea\" IN tags AND 1 > rating", {"Beach Sunset"}},
        {"\"ball\" IN name OR {\"Harbour\"} CONTAINS name", {"Harbour", "beachball"}},
    };
    for (const auto& [query, names] : found) {
        const Map reply = search({{"query", query}, {"sort", Map{{"sortfield", "name"}, {"ascending", true}}}});
        QStringList replied;
        for (const Map& item : itemsOf(reply))
            replied << item["name"].toString();
        EXPECT_EQ(replied, names) << qPrintable(query);
    }

    // The first three queries are broken as text. The other six are complete expressions that the
    // search doesn't support, and they get a different code, so a client can tell the two apart.
    const std::pair<QString, int> refused[] = {
        {"name CONTAINS[x] \"a\"", ErrorCodeExceptionOccured},
        {"name BETWEEN {\"a\"", ErrorCodeExceptionOccured},
        {"tags.@count > 2 AND", ErrorCodeExceptionOccured},
        {"name BETWEEN {\"a\"}", ErrorCodeFailedParsing},
        {"tags.@count > 0", ErrorCodeFailedParsing},
        {"SUBQUERY(tags, $t, $t BEGINSWITH \"S\").@count > 0", ErrorCodeFailedParsing},
        {"CAST(\"3\", \"NSNumber\") == rating", ErrorCodeFailedParsing},
        {"name <[c] \"b\"", ErrorCodeFailedParsing},
        {"name MATCHES[d] \"b.*\"", ErrorCodeFailedParsing},
    };
    for (const auto& [query, code] : refused)
        EXPECT_EQ(codeOf(search({{"query", query}})), code) << qPrintable(query);
    // A search without a query still finds all four items after the refusals.
    EXPECT_EQ(search({})["total"].toInt(), 4);
}

/// A view asks for its page again with the same query after each change: the answer is what the library holds then,
/// and a query that comes between two of them gets its own.
TEST_F(Search, AQueryAskedForAgainFindsWhatTheLibraryHoldsThen)
{
    // Sorting by name fixes the order, so the lists can be compared directly.
    const auto names = [&](const QString& query) {
        QStringList found;
        for (const Map& item :
             itemsOf(search({{"query", query}, {"sort", Map{{"sortfield", "name"}, {"ascending", true}}}})))
            found << item["name"].toString();
        return found;
    };
    List items;
    for (const QString name : {"Osprey nest", "Heron", "osprey dive"})
        items.append(Map{{"name", name}, {"masterpath", masterPath(name)}, {"tags", List{"bird"}}});
    ASSERT_EQ(codeOf(post("assets", items)), 0);
    // The items are posted without a trash value and still match trash == false.
    const QString osprey = "name CONTAINS[cd] \"osprey\" AND trash == false";
    const QString heron = "name CONTAINS[cd] \"heron\" AND trash == false";

    EXPECT_EQ(names(osprey), (QStringList{"Osprey nest", "osprey dive"}));
    // Asked twice before the change, so that an answer or a prepared query kept from the first
    // time has a chance to be used again.
    EXPECT_EQ(names(osprey), (QStringList{"Osprey nest", "osprey dive"}));
    const QString nest = itemsOf(search({{"query", "name == \"Osprey nest\""}})).value(0)["_id"].toString();
    ASSERT_EQ(codeOf(post("assets/update", {withID(nest, {{"name", "Old nest"}})})), 0);
    // The rename took "osprey" out of the first item's name, so an answer kept from before the
    // update would show one name too many.
    EXPECT_EQ(names(osprey), (QStringList{"osprey dive"}));
    EXPECT_EQ(names(heron), (QStringList{"Heron"}));
    // A refused query between two good ones must leave nothing behind: the next query gets its own
    // answer, and the same refusal comes again when it is repeated.
    EXPECT_EQ(codeOf(search({{"query", "name BETWEEN {\"a\"}"}})), ErrorCodeFailedParsing);
    EXPECT_EQ(names(osprey), (QStringList{"osprey dive"}));
    EXPECT_EQ(codeOf(search({{"query", "name BETWEEN {\"a\"}"}})), ErrorCodeFailedParsing);
    EXPECT_EQ(names(heron), (QStringList{"Heron"}));
    // The same body between others is answered as it was the first time, a refusal as much as a page.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(codeOf(search({{"query", heron}, {"page", -1}})), ErrorCodeInvalidParameter);
        // The limit goes 1, 2, 1, so the body changes between rounds. One item matches since the
        // rename, so the size is 1 with either limit.
        EXPECT_EQ(itemsOf(search({{"query", osprey}, {"limit", 1 + i % 2}})).size(), 1);
        EXPECT_EQ(names(osprey), (QStringList{"osprey dive"}));
    }
}
