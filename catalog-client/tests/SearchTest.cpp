#include "catalog-client/core/AssetAnnotations.h"
#include "catalog-client/core/DXFCPXEvent.h"
#include "catalog-client/core/DXFCPXLibrary.h"
#include "catalog-client/core/DXFCPXMulticam.h"
#include "catalog-client/core/DXLiveFolder.h"
#include "catalog-client/core/DXSearchManager.h"
#include "platform/DateNumber.h"
#include "tests/client/TestClient.h"

using namespace client;
using namespace support;

namespace {

class Search : public testing::Test {
protected:
    Search() { manager.setSortField("name"); }

    Result<DXSearchResponse> page(const SearchRequest& request)
    {
        return await<DXSearchResponse>(
            [&](auto done) { manager.searchAssetWithLibrary(catalog.library(), request, nullptr, done); });
    }

    /// The names that a search finds, joined by commas.
    QString found(const search::Kind& kind, const QString& text = {})
    {
        QStringList names;
        for (const AssetPtr& asset : required(page({kind, required(parseSearchString(text))})).result)
            names.append(asset->name());
        return names.join(u',');
    }

    TestClient catalog;
    DXSearchManager& manager = DXSearchManager::sharedManager();
};

} // namespace

TEST_F(Search, MatchesWhatWasTyped)
{
    catalog.addAssets({{{"name", "beach"}},
                       {{"name", "beach sunset"}},
                       {{"name", "dunes"}, {"tags", QStringList{"sunset"}}},
                       {{"name", "old beach"}, {"trash", true}},
                       {{"name", R"(a+b (1) \ 100% #? 해변)"}, {"fileext", "wav"}}});
    const search::MetaKey everything;
    EXPECT_EQ(found(everything, "beach sunset"), "beach sunset");
    EXPECT_EQ(found(everything, "beach | sunset"), "beach,beach sunset,dunes");
    EXPECT_EQ(found(everything, R"("beach sunset" OR "dun")"), "beach sunset,dunes");
    EXPECT_EQ(found(everything, "b.ach"), "");
    EXPECT_EQ(found(everything, "BEACH Sunset"), "beach sunset");
    for (const char* text : {"a+b", "A+B", "(1)", "\\", "100% #?", "해변", "wav", "WAV"})
        EXPECT_TRUE(found(everything, text).startsWith("a+b")) << text;
    EXPECT_EQ(errorCode(parseSearchString("a OR b AND c")), 10015);
}

TEST_F(Search, RecursesIntoGrandchildren)
{
    const ProjectPtr group = required(catalog.project()->addGroupWithName("Group"));
    const ProjectPtr grandchild = required(required(group->addGroupWithName("Child"))->addGroupWithName("Grandchild"));
    catalog.addAsset({{"name", "top"}});
    catalog.addAsset({{"name", "middle"}}, group);
    catalog.addAsset({{"name", "deep"}}, grandchild);
    catalog.addAsset({{"name", "sibling"}}, required(catalog.project()->addGroupWithName("Other")));

    EXPECT_EQ(found(search::RootCategory{catalog.project()}), "top");
    EXPECT_EQ(found(search::RootCategory{catalog.project(), true}), "deep,middle,sibling,top");
    EXPECT_EQ(found(search::SubCategory{group}), "middle");
    EXPECT_EQ(found(search::SubCategory{group, true}), "deep,middle");

    const AssetPtr deep = required(page({search::SubCategory{grandchild}})).result.value(0);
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
        item.insert({{"project", catalog.project()->id()},
                     {"masterpath", "/Media/Master/Test/" + record["name"].toString() + ".mov"}});
        required(catalog.library()->postItems("assets/create", {item}));
    }

    EXPECT_EQ(found(search::RootCategory{catalog.project()}), "nil group,no group,top");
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
    catalog.addAssets({live("direct", path + "/a.mov", ""), live("nested", path + "/day/b.mov", "unlisted"),
                       live("neighbour", path + " copy/c.mov", "elsewhere")});
    EXPECT_EQ(found(search::RootCategory{folder}), "direct");
    EXPECT_EQ(found(search::RootCategory{folder, true}), "direct,nested");

    const auto mirrored = required(catalog.library()->fcpxMirror().addFCPXLibraryWithPath("/a/Cut.fcpbundle", "lib"));
    const auto event = required(mirrored->addFCPXEventWithName("Event", "e+1"));
    const auto multicam = required(event->addFCPXMulticamWithName("Angles", "m+(1)", MulticamType::Multicam));
    const auto mirror = [](const char* name, const char* multicamID) {
        return QVariantMap{{"name", name},
                           {"isfcpxlibrary", true},
                           {"fcpx_library", "lib"},
                           {"fcpx_event", "e+1"},
                           {"fcpx_multicam_uid", multicamID}};
    };
    catalog.addAssets({mirror("angle", "m+(1)"), mirror("clip", "")});
    EXPECT_EQ(found(search::SubCategory{event}), "clip");
    EXPECT_EQ(found(search::SubCategory{event, true}), "angle,clip");
    ASSERT_EQ(found(search::SubCategory{multicam}), "angle");
    EXPECT_EQ(required(page({search::SubCategory{multicam}})).result.first()->fcpxMulticam(), multicam);
    EXPECT_EQ(errorCode(page({search::SubCategory{mirrored}})), 10001);
}

TEST_F(Search, EachKindFindsItsAssets)
{
    const QDateTime longAgo = Clock::now().addDays(-30);
    const qint64 date = datenumber::fromDate(longAgo);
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

    manager.setSearchAssetTypes({{"audio", true}});
    EXPECT_EQ(found(search::Flagged{}), "");
    EXPECT_EQ(found(search::OfType{AssetType::Image}), "geo");
    EXPECT_EQ(required(page({.kind = search::Flagged{}, .useTypeFilter = false})).totalCount, 1);
}

TEST_F(Search, PagesCarryCountsTagAndHashes)
{
    const AssetList clips = catalog.addClips(5);
    const auto second =
        required(page({.kind = search::RootCategory{catalog.project()}, .pageIndex = 1, .pageLimit = 3, .tag = 42}));
    EXPECT_EQ(second.result.size(), 2);
    EXPECT_EQ(std::tie(second.pageIndex, second.pageLimit, second.totalCount, second.tag), std::tuple(1, 3, 5, 42));
    EXPECT_EQ(second.projectHashValue, catalog.library()->projectHashValue());
    EXPECT_EQ(errorCode(page({.pageIndex = -1})), 10001);

    const QVariantMap values{{"name", "Clip 1"}, {"_id", clips[1]->id()}};
    EXPECT_EQ(required(manager.searchAssetWithLibrary(catalog.library(), values, SearchOperator::Or, 0, 0)).totalCount,
              2);
    EXPECT_EQ(required(manager.searchAssetWithLibrary(catalog.library(), clips[2]->id()))->name(), "Clip 3");
}

TEST_F(Search, FindsAssetsByTheirAnnotations)
{
    const AssetList clips = catalog.addClips(3);
    const auto annotate = [](const AssetPtr& asset, DXAnnotation annotation) {
        annotation.assetID = asset->id();
        required(AssetAnnotations(asset).createAnnotations({std::make_shared<DXAnnotation>(annotation)}));
    };
    annotate(clips[0], {.startFrame = 20, .comment = "good take", .fcpxEventID = "e+1"});
    annotate(clips[0], {.startFrame = 10, .comment = "slate"});
    annotate(clips[1], {.comment = "good", .note = "take"});

    EXPECT_EQ(found(search::Annotated{}), "Clip 1,Clip 2");
    EXPECT_EQ(found(search::Annotated{}, "good take"), "Clip 1");
    EXPECT_EQ(found(search::Annotated{}, "take"), "Clip 1,Clip 2");
    EXPECT_EQ(found(search::Annotated{}, "nothing"), "");
    EXPECT_EQ(found(search::Annotated{QStringList{"e+1"}}, "good"), "Clip 1");
    EXPECT_EQ(errorCode(page({search::Annotated{QStringList()}})), 10001);

    const auto own = required(manager.searchAnnotationInAsset(clips[0], catalog.library())).annotations;
    ASSERT_EQ(own.size(), 2);
    EXPECT_EQ(own.first()->comment, "slate");
}
