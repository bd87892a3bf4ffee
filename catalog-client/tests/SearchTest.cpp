/*
 * Checks how searches select assets and how replies become pages of them. The Search fixture fills
 * a catalog, sends requests through the shared DXSearchManager and reduces a page to its names.
 * The first tests compare two ways of reading a reply, in one pass over its text and from decoded
 * JSON, and take the decoded page as the measure; the one-pass reader may decline a reply, but
 * must not give a different page. The later tests cover typed text, project trees, live folders,
 * multicams, the kinds of search, paging and annotations.
 */
#include "catalog-client/core/AssetAnnotations.h"
#include "catalog-client/core/DXFCPXEvent.h"
#include "catalog-client/core/DXFCPXLibrary.h"
#include "catalog-client/core/DXFCPXMulticam.h"
#include "catalog-client/core/DXLiveFolder.h"
#include "catalog-client/core/DXSearchManager.h"
#include "platform/DateNumber.h"
#include "platform/Json.h"
#include "tests/client/TestClient.h"
#include "tests/pages/SamePage.h"

using namespace client;
using namespace Qt::StringLiterals;
using namespace support;

namespace {

// Sorting by name is set on the shared manager in the constructor, so the strings expected from
// found() are in name order and not in the order in which a test adds its assets. The catalog
// belongs to the fixture and is therefore new for each test.
class Search : public testing::Test {
protected:
    Search() { manager.setSortField("name"); }

    // Turns the callback form of the search into a plain result by waiting for `done`. The lambda
    // can hold `request` by reference because the wait ends before this call returns.
    Result<DXSearchResponse> page(const SearchRequest& request)
    {
        return await<DXSearchResponse>(
            [&](auto done) { manager.searchAssetWithLibrary(catalog.library(), request, nullptr, done); });
    }

    /// The names that a search finds, joined by commas.
    QString found(const search::Kind& kind, const QString& text = {})
    {
        // `required` is applied to both the parsed text and the page, so a search expected to fail
        // must go through page() or parseSearchString() directly.
        QStringList names;
        for (const AssetPtr& asset : required(page({kind, required(parseSearchString(text))})).result)
            names.append(asset->name());
        return names.join(u',');
    }

    TestClient catalog;
    DXSearchManager& manager = DXSearchManager::sharedManager();
};

/// A body as a reply's comes, with the room that the reader of one pass reads past its end.
QByteArray padded(const QByteArray& text)
{
    QByteArray body = text;
    // Reserving adds capacity and leaves the size alone, so the body still ends where its text
    // ends. It also gives this copy a buffer of its own, separate from the one passed in.
    body.reserve(text.size() + DXSearchResponse::kReplyPadding);
    return body;
}

/// Reads the body in one pass and decoded, and expects the same page of both, whether the assets of the one pass are
/// asked for their fields before their documents or after them.
void expectSamePage(const LibraryPtr& library, const QByteArray& body)
{
    const auto decoded = required(json::parseObject(body));
    const DXSearchResponse before = DXSearchResponse::syncSearchResponseWithLibrary(library, decoded, 7);
    for (const bool documentsFirst : {false, true}) {
        // The body is read again for each order, so the second round starts with assets that have
        // not been asked for anything yet.
        const auto once = DXSearchResponse::readSearchReply(library, body, 7);
        // A fatal failure leaves this helper only; the calling test goes on to its next statement.
        ASSERT_TRUE(once) << body.left(200).constData();
        const QStringList differences = pages::differences(*once, before, documentsFirst);
        EXPECT_TRUE(differences.isEmpty())
            << qPrintable(differences.join(u'\n')) << " (documents first: " << documentsFirst << ")";
    }
}

} // namespace

TEST_F(Search, APageReadInOnePassHoldsTheValuesOfTheDecodedOne)
{
    const ProjectPtr group = required(catalog.project()->addGroupWithName("Group"));
    const QString path = makeFolder("Shoot");
    const LiveFolderPtr folder = required(catalog.library()->liveFolderRegistry().addLiveFolderWithPath(path));
    // The ids "lib", "e+1" and "m1" come back in the record "angle" below, which gives that asset
    // real objects to refer to.
    const auto mirrored = required(catalog.library()->fcpxMirror().addFCPXLibraryWithPath("/a/Cut.fcpbundle", "lib"));
    const auto event = required(mirrored->addFCPXEventWithName("Event", "e+1"));
    required(event->addFCPXMulticamWithName("Angles", "m1", MulticamType::Multicam));
    // Covers the shapes a value can take inside a document: whole and fractional numbers, false,
    // null, a list of mixed types with an object in it, and an empty object and list.
    const QVariantMap nested{{"duration", 12'500},
                             {"video_frame_rate", 23.976},
                             {"video_dropframe", false},
                             {"codec", QVariant()},
                             {"tracks", QVariantList{1, "two", 3.5, true, QVariant(), QVariantMap{{"deep", "er"}}}},
                             {"empty", QVariantMap()},
                             {"none", QVariantList()}};
    // Besides quotes, control characters and text outside ASCII, these records hold a file size of
    // 8,123,456,789,012, which does not fit in 32 bits, so a reader that narrows the number is
    // caught.
    catalog.addAssets({{{"name", "plain"}},
                       {{"name", "every type"},
                        {"rating", 4},
                        {"flagged", true},
                        {"colorlabel", 3},
                        {"tags", QStringList{"a", "b \"quoted\"", "ünï 🎬"}},
                        {"latitude", 51.5007},
                        {"longitude", -0.1246},
                        {"haslocation", true},
                        {"filesize", Q_INT64_C(8'123'456'789'012)},
                        {"versionthumbnail", 3},
                        {"importvolume", QVariant()},
                        {"calendar", ""},
                        {"mediainfo", nested},
                        {"note", "line\nbreak\ttab \\ back/slash \x01 \"q\""}},
                       {{"name", "日本語の名前 \"and\" more"}, {"fileext", "wav"}, {"wantreview", true}}},
                      group);
    // References that are partial or lead nowhere: a subfolder named "unlisted", a record that
    // claims to be of both kinds but names neither source, and a project "gone" that was not
    // created.
    catalog.addAssets(
        {{{"name", "live"}, {"islivefolder", true}, {"livefolder", folder->id()}, {"livesubfolder", "unlisted"}},
         {{"name", "angle"},
          {"isfcpxlibrary", true},
          {"fcpx_library", "lib"},
          {"fcpx_event", "e+1"},
          {"fcpx_multicam_uid", "m1"}},
         {{"name", "both"}, {"islivefolder", true}, {"isfcpxlibrary", true}},
         {{"name", "elsewhere"}, {"project", "gone"}, {"trash", true}}});

    const LibraryPtr& library = catalog.library();
    const QVariantMap query{{"query", "TRUEPREDICATE"},
                            {"sort", QVariantMap{{"sortfield", "name"}, {"ascending", true}}}};
    // The padding is requested along with the body, since the one-pass reader needs that room
    // after its end. `std::get` throws if the reply arrives in the variant's other form.
    const QByteArray body = std::get<QByteArray>(
        required(library->postForBody("assets/search", query, 1024 * 1024, DXSearchResponse::kReplyPadding)));
    expectSamePage(library, body);
    const auto page = DXSearchResponse::readSearchReply(library, body, 0);
    ASSERT_TRUE(page);
    // Three records in the group and four outside it. The trashed one counts too, because
    // TRUEPREDICATE excludes nothing.
    ASSERT_EQ(page->result.size(), 7);

    // Texts that a server of ours does not write, but that are JSON all the same.
    const QByteArray envelope = R"({"domain":"d","error":0,"message":"OK","total":3,"tag":"x","items":[)";
    // No values are spelled out here: the two readers have to agree, whatever they make of it. The
    // first item gives its name twice, once with an escaped key; bare values stand among the
    // items; 18446744073709551615 is one more than twice the largest signed 64-bit number, and
    // -9223372036854775808 is the smallest. The byte order mark needs an ordinary literal, since a
    // raw one keeps `\x` as text, and "fileext" starts a new literal because its `f` would be read
    // as another hex digit.
    expectSamePage(library,
                   padded(envelope + R"({"_id":"1","n\u0061me":"escaped key","rating":2e0,"filesize":1E3,)"
                                     R"("latitude":-0.0,"type":7.0,"tags":["x",1,null,{"a":[]}],"name":"twice"},)"
                                     R"(7, "text", {"_id":2,"name":"no asset"}, {"_id":"3","name":"",)"
                                     R"("dc":{"a":[1e-3,{"b":"\ud83c\udfac"}]},)"
                                     "\"\xEF\xBB\xBF"
                                     R"(fileext":"mov"},)" // a byte order mark, which decoding drops
                                     R"({"_id":"4","name":"odd \"types\" \u00e9\n","fileext":5,"masterpath":null,)"
                                     R"("previewpath":["/a"],"tags":"one","createdate":"20210301134506789",)"
                                     R"("modifydate":1.5e3,"importdate":-0,"updatedate":700.0,"flagged":"yes",)"
                                     R"("rating":"3","haspreview":1,"latitude":"51.5","longitude":true,)"
                                     R"("haslocation":1,"versionthumbnail":18446744073709551615,)"
                                     R"("filesize":-9223372036854775808,"project":5,"group":{"id":"g"},)"
                                     R"("importer" : "spaced" , "calendar":"\/c"}  ]  , "page" : 1 })"));

    // The key that holds the items is itself disguised, once by an escape and once by a byte order
    // mark, and must still be recognized. The raw literal keeps the backslash, so the escape is
    // decoded by the readers and not by the compiler.
    for (const char* items : {R"(it\u0065ms)", "\xEF\xBB\xBFitems"}) {
        expectSamePage(library, padded(R"({"domain":"d","error":0,"message":"OK",")" + QByteArray(items) +
                                       R"(":[{"_id":"1","name":"a"}],"total":1})"));
    }

    // What the decoded reply alone can tell: failures, and texts that are not JSON.
    for (const char* text : {R"({"domain":"d","error":14,"message":"no","items":[]})", R"({"items":[]})",
                             R"({"domain":"d","error":0,"message":"OK","items":{}})",
                             R"({"domain":"d","error":0,"message":"OK","items":[{"_id":"1","name":"a","dc":tru}]})",
                             R"({"domain":"d","error":0,"message":"OK","items":[{"_id":"1","name":"a"}]} x)",
                             R"({"domain":"d","error":0,"message":"OK","items":[{"_id":"1","name":"a\x"}]})", "[]"})
        EXPECT_FALSE(DXSearchResponse::readSearchReply(library, padded(text), 0)) << text;
    // Items that break JSON's grammar in each way that a reader must check beyond where each value begins, or hold a
    // lone half of a pair of escapes, which the full reader decides.
    for (const char* item :
         {R"({"_id":"1","name":"a",})", R"({"_id":"1" "name":"a"})", R"({"_id":"1","name":"a"x})",
          R"({"_id":"1","name" "a"})", R"({"_id":"1","name":"a","n":[1,]})", R"({"_id":"1","name":"a","n":[1 2]})",
          R"({"_id":"1","name":"a","n":01})", R"({"_id":"1","name":"a","n":1.})", R"({"_id":"1","name":"a","n":-})",
          R"({"_id":"1","name":"a","n":1e})", R"({"_id":"1","name":"a","n":2x})", R"({"_id":"1","name":"a","n":truex})",
          R"({"_id":"1","name":"a","n":{"k":1}}})", R"({"_id":"1","name":"a","n":["x"})",
          R"({"_id":"1","name":"\ud83c"})", R"({"_id":"1","name":"\udfac\ud83c"})", R"({"_id":"1","name":"\u12g4"})"}) {
        const QByteArray text = R"({"domain":"d","error":0,"message":"OK","items":[)" + QByteArray(item) + "]}";
        EXPECT_FALSE(DXSearchResponse::readSearchReply(library, padded(text), 0)) << item;
    }
    EXPECT_FALSE(DXSearchResponse::readSearchReply(library, QByteArray(R"({"items":[]})"), 0)); // no room after it

    // A record made from its text changes as one made from its document does.
    const AssetPtr asset = page->result[3];
    ASSERT_EQ(asset->name(), "every type");
    asset->setRating(1);
    // Replacing one nested value must leave its neighbours alone: duration goes from 12,500 to 7
    // while video_frame_rate stays 23.976.
    asset->setMetaValue(7, u"mediainfo.duration");
    EXPECT_EQ(asset->metaValue(u"rating"), 1);
    EXPECT_EQ(asset->metaValue(u"mediainfo.duration"), 7);
    EXPECT_EQ(asset->metaValue(u"mediainfo.video_frame_rate"), 23.976);
    EXPECT_EQ(asset->metaValue(u"tags").toStringList().value(2), "ünï 🎬");
}

TEST_F(Search, ALongPageReadAsItComesHoldsTheValuesOfTheDecodedOne)
{
    // Past the reply that is read once it has come: sent in pieces, its items made into assets on helper threads, in
    // batches whose ends fall anywhere among the items, each of which says something of its own.
    const ProjectPtr group = required(catalog.project()->addGroupWithName("Group"));
    QList<QVariantMap> documents;
    for (int index = 0; index < 400; ++index) {
        // Zero-padded numbers make name order equal to index order. The remainders give
        // neighbouring records different values: index 7 gets rating 1, tag "0" and a note of 800
        // times "h", while indexes divisible by 3 have a null codec. The varying note lengths keep
        // the items from being equally long.
        documents.append(
            {{"name", u"clip %1 \"ü\""_s.arg(index, 3, 10, QChar(u'0'))},
             {"rating", index % 6},
             {"tags", QStringList{"a", QString::number(index % 7)}},
             {"latitude", index / 7.0},
             {"filesize", Q_INT64_C(8'123'456'789'012) + index},
             {"mediainfo", QVariantMap{{"duration", index}, {"codec", index % 3 ? QVariant("h264") : QVariant()}}},
             {"note", QString(index % 5 * 400, QChar(u'a' + index % 26))}});
    }
    // Half of the records lie in the group and half outside it, so the page mixes assets with and
    // without that group.
    catalog.addAssets(documents.mid(0, 200), group);
    catalog.addAssets(documents.mid(200));

    const LibraryPtr& library = catalog.library();
    const QVariantMap query{
        {"query", "TRUEPREDICATE"}, {"limit", 1000}, {"sort", QVariantMap{{"sortfield", "name"}, {"ascending", true}}}};
    const QVariantMap decoded = required(library->post("assets/search", query));
    const DXSearchResponse before = DXSearchResponse::syncSearchResponseWithLibrary(library, decoded, 7);
    // Guards the premise of the test: if the records were made smaller, the reply could fall back
    // to being read in one go, and the comparison would pass without touching the path it is meant
    // for.
    ASSERT_GT(json::serialize(decoded).size(), 512 * 1024);
    // Query text, sort order, limit and tag repeat those of the decoded request above; otherwise
    // the page fields compared next would differ for reasons unrelated to reading.
    const DXSearchResponse read = required(page({.kind = search::QueryText{"TRUEPREDICATE", "name", true},
                                                 .pageLimit = 1000,
                                                 .tag = 7,
                                                 .useTypeFilter = false}));
    EXPECT_EQ(std::tie(read.pageIndex, read.pageLimit, read.totalCount, read.tag, read.projectHashValue),
              std::tie(before.pageIndex, before.pageLimit, before.totalCount, before.tag, before.projectHashValue));
    ASSERT_EQ(read.result.size(), 400);
    ASSERT_EQ(before.result.size(), 400);
    for (qsizetype index = 0; index < before.result.size(); ++index) {
        // Made from their texts, as a page read once it has come.
        EXPECT_FALSE(read.result[index]->readText().isEmpty());
        const QVariantMap expected = pages::allOf(before.result[index]);
        const QVariantMap got = pages::allOf(read.result[index]);
        // Comparing key by key lets a failure name the asset and the field.
        for (const QString& key : expected.keys())
            EXPECT_TRUE(pages::isSame(got.value(key), expected[key]))
                << qPrintable(before.result[index]->name() + ": " + key);
        // The loop goes through the expected keys and would miss a surplus one in the page read,
        // so the key lists are compared as well.
        EXPECT_EQ(got.keys(), expected.keys());
    }
}

TEST_F(Search, MatchesWhatWasTyped)
{
    // The word "sunset" occurs once in a name and once in a tag, "old beach" is in the trash, and
    // the last name is full of characters that have a meaning in regular expressions.
    catalog.addAssets({{{"name", "beach"}},
                       {{"name", "beach sunset"}},
                       {{"name", "dunes"}, {"tags", QStringList{"sunset"}}},
                       {{"name", "old beach"}, {"trash", true}},
                       {{"name", R"(a+b (1) \ 100% #? 해변)"}, {"fileext", "wav"}}});
    const search::MetaKey everything;
    // Words separated by a space must both occur, so "dunes", with its tag "sunset" but no
    // "beach", is left out. With `|` one of them is enough and the tag brings it in. The trashed
    // "old beach" stays out of both results.
    EXPECT_EQ(found(everything, "beach sunset"), "beach sunset");
    EXPECT_EQ(found(everything, "beach | sunset"), "beach,beach sunset,dunes");
    // Quotes keep the two words together as one phrase, while "dun" shows that part of a word is
    // enough to match "dunes".
    EXPECT_EQ(found(everything, R"("beach sunset" OR "dun")"), "beach sunset,dunes");
    // Typed text is matched literally: if the dot stood for any character, this would find
    // "beach".
    EXPECT_EQ(found(everything, "b.ach"), "");
    EXPECT_EQ(found(everything, "BEACH Sunset"), "beach sunset");
    // These pieces would break or change a pattern if they were not escaped. "wav" is not in the
    // name at all and is found through the file extension.
    for (const char* text : {"a+b", "A+B", "(1)", "\\", "100% #?", "해변", "wav", "WAV"})
        EXPECT_TRUE(found(everything, text).startsWith("a+b")) << text;
    // Mixing OR and AND in one text is refused with 10015, so no precedence between them is
    // assumed.
    EXPECT_EQ(errorCode(parseSearchString("a OR b AND c")), 10015);
}

TEST_F(Search, RecursesIntoGrandchildren)
{
    const ProjectPtr group = required(catalog.project()->addGroupWithName("Group"));
    // "Child" gets no asset of its own, so finding "deep" from "Group" requires passing through an
    // empty level.
    const ProjectPtr grandchild = required(required(group->addGroupWithName("Child"))->addGroupWithName("Grandchild"));
    catalog.addAsset({{"name", "top"}});
    catalog.addAsset({{"name", "middle"}}, group);
    catalog.addAsset({{"name", "deep"}}, grandchild);
    catalog.addAsset({{"name", "sibling"}}, required(catalog.project()->addGroupWithName("Other")));

    // Without the flag a category yields what lies directly in it. With it the project gives all
    // four assets, and "Group" gives its own and the grandchild's but not the one in "Other".
    EXPECT_EQ(found(search::RootCategory{catalog.project()}), "top");
    EXPECT_EQ(found(search::RootCategory{catalog.project(), true}), "deep,middle,sibling,top");
    EXPECT_EQ(found(search::SubCategory{group}), "middle");
    EXPECT_EQ(found(search::SubCategory{group, true}), "deep,middle");

    const AssetPtr deep = required(page({search::SubCategory{grandchild}})).result.value(0);
    // However deep the group, project() is the project at the top of the tree, and group() is the
    // innermost group.
    EXPECT_EQ(deep->project(), catalog.project());
    EXPECT_EQ(deep->group(), grandchild);
}

TEST_F(Search, AnAssetWithoutAGroupIsAtTheTopOfItsProject)
{
    const ProjectPtr group = required(catalog.project()->addGroupWithName("Group"));
    catalog.addAsset({{"name", "in group"}}, group);
    catalog.addAsset({{"name", "top"}});
    // Made as another client may make it, with no group at all, or with one that is nil.
    for (const QVariantMap& record :
         {QVariantMap{{"name", "no group"}}, QVariantMap{{"name", "nil group"}, {"group", {}}}}) {
        QVariantMap item = record;
        // Project and path are merged into the record, which leaves "group" missing in one and
        // null in the other. Both must count as lying at the top of the project, next to the asset
        // made in the usual way.
        item.insert({{"project", catalog.project()->id()},
                     {"masterpath", "/Media/Master/Test/" + record["name"].toString() + ".mov"}});
        required(catalog.library()->postItems("assets/create", {item}));
    }

    EXPECT_EQ(found(search::RootCategory{catalog.project()}), "nil group,no group,top");
    // With a limit of one asset per page the total is still 3, so the count covers the whole match
    // and not the page returned.
    EXPECT_EQ(required(page({.kind = search::RootCategory{catalog.project()}, .pageLimit = 1, .useTypeFilter = false}))
                  .totalCount,
              3);
    EXPECT_EQ(found(search::RootCategory{catalog.project(), true}), "in group,nil group,no group,top");
    EXPECT_EQ(found(search::SubCategory{group}), "in group");
}

TEST_F(Search, FindsLiveFoldersByPathAndMulticamsByID)
{
    const QString path = makeFolder("Shoot (1)");
    const LiveFolderPtr folder = required(catalog.library()->liveFolderRegistry().addLiveFolderWithPath(path));
    const auto live = [&](const char* name, const QString& file, const char* subFolder) {
        return QVariantMap{{"name", name},
                           {"islivefolder", true},
                           {"livefolder", folder->id()},
                           {"importfrompath", file},
                           {"livesubfolder", subFolder}};
    };
    // "neighbour" lies in a folder whose path merely begins with the same text, "Shoot (1) copy",
    // so a bare prefix comparison would wrongly include it. The parentheses in the name would also
    // change the meaning of an unescaped pattern.
    catalog.addAssets({live("direct", path + "/a.mov", ""), live("nested", path + "/day/b.mov", "unlisted"),
                       live("neighbour", path + " copy/c.mov", "elsewhere")});
    EXPECT_EQ(found(search::RootCategory{folder}), "direct");
    EXPECT_EQ(found(search::RootCategory{folder, true}), "direct,nested");

    const auto mirrored = required(catalog.library()->fcpxMirror().addFCPXLibraryWithPath("/a/Cut.fcpbundle", "lib"));
    const auto event = required(mirrored->addFCPXEventWithName("Event", "e+1"));
    // The plus sign and parentheses are part of the id and have to be matched as they stand.
    const auto multicam = required(event->addFCPXMulticamWithName("Angles", "m+(1)", MulticamType::Multicam));
    const auto mirror = [](const char* name, const char* multicamID) {
        return QVariantMap{{"name", name},
                           {"isfcpxlibrary", true},
                           {"fcpx_library", "lib"},
                           {"fcpx_event", "e+1"},
                           {"fcpx_multicam_uid", multicamID}};
    };
    catalog.addAssets({mirror("angle", "m+(1)"), mirror("clip", "")});
    // A search of the event alone leaves out what belongs to a multicam; "clip" has an empty
    // multicam id and is found. Searching recursively adds "angle".
    EXPECT_EQ(found(search::SubCategory{event}), "clip");
    EXPECT_EQ(found(search::SubCategory{event, true}), "angle,clip");
    // A fatal check, because the next line takes the first result, which an empty list does not
    // have.
    ASSERT_EQ(found(search::SubCategory{multicam}), "angle");
    EXPECT_EQ(required(page({search::SubCategory{multicam}})).result.first()->fcpxMulticam(), multicam);
    // A mirrored library is not accepted as a subcategory and is refused with 10001, unlike the
    // events and multicams inside it.
    EXPECT_EQ(errorCode(page({search::SubCategory{mirrored}})), 10001);
}

TEST_F(Search, EachKindFindsItsAssets)
{
    const QDateTime longAgo = Clock::now().addDays(-30);
    const qint64 date = datenumber::fromDate(longAgo);
    // Each record carries the one trait that its search looks for. "trashed" is flagged as well,
    // which shows whether a kind of search leaves out the trash.
    catalog.addAssets({
        {{"name", "flag"}, {"flagged", true}},
        {{"name", "geo"}, {"haslocation", true}, {"fileext", "jpg"}},
        {{"name", "old"},
         {"importdate", date},
         {"createdate", date},
         {"filesize", 7},
         {"importtype", 0},
         {"importfrompath", "/card/a+b.mov"}},
        {{"name", "review"},
         {"wantreview", true},
         {"vuzurozu", QVariantMap{{"ApprovedBy", "ann"}, {"JobStatus", "Requested"}}}},
        {{"name", "trashed"}, {"trash", true}, {"flagged", true}},
    });
    // The date range starts and ends at the same moment, so both ends must be inclusive to find
    // "old". The duplicate search is given a bare file name and must match it against the end of
    // "/card/a+b.mov". QueryText and the empty Condition do return the trashed asset, the former
    // in descending order as its `false` asks.
    const std::pair<search::Kind, const char*> cases[] = {
        {search::Flagged{}, "flag"},
        {search::Map{}, "geo"},
        {search::Trash{}, "trashed"},
        {search::DaysAgo{7}, "flag,geo,review"},
        {search::RootCategory{catalog.project(), true, search::DateRange{longAgo, longAgo}}, "old"},
        {search::Reviewer{"ann"}, "review"},
        {search::Reviewer{"bob"}, ""},
        {search::Reviewer{}, "review"},
        {search::ReviewState{ReviewStatus::Requested}, "review"},
        {search::PossibleDuplicates{"a+b.mov", 7, longAgo}, "old"},
        {search::QueryText{"flagged == true", "name", false}, "trashed,flag"},
        {search::Condition{}, "flag,geo,old,review,trashed"},
    };
    for (const auto& [kind, expected] : cases)
        EXPECT_EQ(found(kind), expected) << "kind " << kind.index();

    // The type filter stays on the manager and applies to the searches after it: "flag" is no
    // audio and disappears. A search for a given type still finds its image, and a request with
    // useTypeFilter off counts the flagged asset again.
    manager.setSearchAssetTypes({{"audio", true}});
    EXPECT_EQ(found(search::Flagged{}), "");
    EXPECT_EQ(found(search::OfType{AssetType::Image}), "geo");
    EXPECT_EQ(required(page({.kind = search::Flagged{}, .useTypeFilter = false})).totalCount, 1);
}

TEST_F(Search, PagesCarryCountsTagAndHashes)
{
    const AssetList clips = catalog.addClips(5);
    // Pages count from zero: with five clips and three to a page, index 1 skips three and holds
    // the remaining two. A negative index is refused with 10001.
    const auto second =
        required(page({.kind = search::RootCategory{catalog.project()}, .pageIndex = 1, .pageLimit = 3, .tag = 42}));
    EXPECT_EQ(second.result.size(), 2);
    EXPECT_EQ(std::tie(second.pageIndex, second.pageLimit, second.totalCount, second.tag), std::tuple(1, 3, 5, 42));
    EXPECT_EQ(second.projectHashValue, catalog.library()->projectHashValue());
    EXPECT_EQ(errorCode(page({.pageIndex = -1})), 10001);

    // The name belongs to the first clip and the id to the second, so joining the conditions with
    // Or finds two assets.
    const QVariantMap values{{"name", "Clip 1"}, {"_id", clips[1]->id()}};
    EXPECT_EQ(required(manager.searchAssetWithLibrary(catalog.library(), values, SearchOperator::Or, 0, 0)).totalCount,
              2);
    EXPECT_EQ(required(manager.searchAssetWithLibrary(catalog.library(), clips[2]->id()))->name(), "Clip 3");
}

TEST_F(Search, FindsAssetsByTheirAnnotations)
{
    const AssetList clips = catalog.addClips(3);
    // The annotation is taken by value, so setting its asset id changes a copy and the callers can
    // pass a bare description.
    const auto annotate = [](const AssetPtr& asset, DXAnnotation annotation) {
        annotation.assetID = asset->id();
        required(AssetAnnotations(asset).createAnnotations({std::make_shared<DXAnnotation>(annotation)}));
    };
    // The two words stand in one comment on the first clip but are split between comment and note
    // on the second. Hence "good take" finds just Clip 1 while "take" finds both, and Clip 1 is
    // listed once despite its two annotations.
    annotate(clips[0], {.startFrame = 20, .comment = "good take", .fcpxEventID = "e+1"});
    annotate(clips[0], {.startFrame = 10, .comment = "slate"});
    annotate(clips[1], {.comment = "good", .note = "take"});

    EXPECT_EQ(found(search::Annotated{}), "Clip 1,Clip 2");
    EXPECT_EQ(found(search::Annotated{}, "good take"), "Clip 1");
    EXPECT_EQ(found(search::Annotated{}, "take"), "Clip 1,Clip 2");
    EXPECT_EQ(found(search::Annotated{}, "nothing"), "");
    // Naming events narrows the search to annotations that carry one of their ids, which drops
    // Clip 2 although its comment matches. A list that is given but empty is an error and does not
    // mean "no restriction".
    EXPECT_EQ(found(search::Annotated{QStringList{"e+1"}}, "good"), "Clip 1");
    EXPECT_EQ(errorCode(page({search::Annotated{QStringList()}})), 10001);

    const auto own = required(manager.searchAnnotationInAsset(clips[0], catalog.library())).annotations;
    ASSERT_EQ(own.size(), 2);
    // Annotations come back by start frame, not in the order created: "slate" at frame 10 precedes
    // "good take" at frame 20.
    EXPECT_EQ(own.first()->comment, "slate");
}
