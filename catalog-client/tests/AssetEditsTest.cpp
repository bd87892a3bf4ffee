/*
 * Runs asset edits, deletions, reviews and annotation changes against a test catalog and checks
 * their effect. Many checks look at two views: the object the caller passed in, and a copy
 * searched afresh from the catalog, since an edit has to reach both. Operations that take a
 * completion callback are wrapped in `await`, while the others return their result directly. Batch
 * tests mix good and bad items to show that the error names the failed ones and the rest still go
 * through.
 */
#include "catalog-client/AssetDeletion.h"
#include "catalog-client/AssetReviews.h"
#include "catalog-client/DXWorkflowItem.h"
#include "catalog-client/core/AssetAnnotations.h"
#include "catalog-client/core/AssetOperations.h"
#include "catalog-client/core/DXSearchManager.h"
#include "platform/Files.h"
#include "platform/calendar/EventStore.h"
#include "tests/client/TestClient.h"

using namespace client;
using namespace support;

namespace {

class AssetEdits : public testing::Test {
protected:
    /// The asset as the catalog holds it now.
    AssetPtr stored(const AssetPtr& asset) const
    {
        // A failed search becomes null, which lets a test assert that an asset is gone.
        return DXSearchManager::sharedManager().searchAssetWithLibrary(catalog.library(), asset->id()).valueOr(nullptr);
    }

    AnnotationList annotationsOf(const AssetPtr& asset) const
    {
        return required(DXSearchManager::sharedManager().searchAnnotationInAsset(asset, catalog.library())).annotations;
    }

    static AnnotationPtr marker(const AssetPtr& asset, qint64 start, const QString& comment)
    {
        // The fixed duration of 10 matters to the range checks: a marker starting at 45 ends at
        // 55.
        return std::make_shared<DXAnnotation>(
            DXAnnotation{.assetID = asset->id(), .startFrame = start, .duration = 10, .comment = comment});
    }

    // Must stay ahead of `operations`, which is built from this catalog's library.
    TestClient catalog;
    AssetOperations operations{catalog.library()};
};

} // namespace

TEST_F(AssetEdits, SavingOneCustomFieldLeavesTheOthers)
{
    const AssetPtr asset = catalog.addAsset({{"custom", QVariantMap{{"scene", "1"}, {"take", "2"}}}});
    // Nested maps are merged key by key: `take` goes from 2 to 3 while `scene`, absent from the
    // update, stays 1. The nested `a` map is read back below by its dotted path.
    ASSERT_OK(operations.updateAssets({asset}, QVariantMap{{"custom", QVariantMap{{"take", "3"}}},
                                                           {"a", QVariantMap{{"b", QVariantMap{{"c", true}}}}},
                                                           {"name", "renamed"},
                                                           {"tags", QStringList{"sea"}}}));
    for (const AssetPtr& view : {asset, stored(asset)}) {
        EXPECT_EQ(view->metaValue(u"custom").toMap(), (QVariantMap{{"scene", "1"}, {"take", "3"}}));
        EXPECT_EQ(view->metaValue(u"a.b.c"), true);
        EXPECT_EQ(view->name(), "renamed");
        EXPECT_EQ(view->tags(), QStringList{"sea"});
    }
}

TEST_F(AssetEdits, TheLastOfManyQuickEditsStays)
{
    const AssetPtr asset = catalog.addAsset({});
    // These edits are sent without waiting for their outcome. They cycle through ratings 0 to 4,
    // so the final 5 can't be mistaken for any of them, and a late reply overwriting it would
    // show.
    for (int edit = 0; edit < 20; ++edit)
        operations.updateAssetsRating({asset}, edit % 5, nullptr, {});
    ASSERT_OK(await([&](auto done) { operations.updateAssetsRating({asset}, 5, nullptr, done); }));
    EXPECT_EQ(asset->rating(), 5);
    EXPECT_EQ(stored(asset)->rating(), 5);
}

TEST_F(AssetEdits, APartlyFailedBatchChangesOnlyTheConfirmed)
{
    const AssetPtr good = catalog.addAsset({});
    // The bad asset goes first in the batch, so flagging the good one proves that a failure
    // doesn't stop later items. The bad object must also stay unflagged locally, as its change was
    // never confirmed.
    const AssetPtr bad = DXAsset::assetWithName("bad");
    bad->setId("no identifier");
    const auto result = await([&](auto done) { operations.updateAssetsFlagged({bad, good}, true, nullptr, done); });
    ASSERT_EQ(errorCode(result), 17);
    EXPECT_EQ(failedAssetIDs(result.error()), QStringList{bad->id()});
    EXPECT_TRUE(good->flagged());
    EXPECT_FALSE(bad->flagged());
}

TEST_F(AssetEdits, MovesTrashesAndRestores)
{
    const ProjectPtr group = required(catalog.project()->addGroupWithName("Group"));
    // Starts in the trash, so the move below has to clear that state as well as set the group.
    const AssetPtr plain = catalog.addAsset({{"trash", true}});
    const AssetPtr live = catalog.addAsset({{"islivefolder", true}});
    // Its project is named "gone", which leaves restoring with nowhere to put it; that gives error
    // 10007 below.
    const AssetPtr homeless = stored(catalog.addAsset({{"trash", true}, {"project", "gone"}}));

    ASSERT_OK(operations.moveAssets({plain, live}, group));
    for (const AssetPtr& view : {plain, stored(plain), stored(live)}) {
        EXPECT_EQ(view->project(), catalog.project());
        EXPECT_EQ(view->group(), group);
        EXPECT_FALSE(view->isDeleted());
    }

    ASSERT_OK(operations.moveAssetsToTrash({plain, live}));
    EXPECT_TRUE(stored(plain)->isDeleted());
    // A live folder isn't marked as deleted when trashed; it loses its project instead.
    EXPECT_FALSE(stored(live)->isDeleted());
    EXPECT_FALSE(stored(live)->project());

    const Result<> restored = operations.restoreAssets({homeless, plain});
    ASSERT_EQ(errorCode(restored), 10007);
    EXPECT_EQ(failedAssetIDs(restored.error()), QStringList{homeless->id()});
    EXPECT_FALSE(stored(plain)->isDeleted());
    EXPECT_TRUE(stored(homeless)->isDeleted());
}

TEST_F(AssetEdits, DeletesTheOriginalOnlyWhenAsked)
{
    // The folder has to exist before links can be made inside it.
    ASSERT_OK(files::makeFolder(catalog.library()->packageFolder() + "/Media/Master"));
    for (const bool removeOriginal : {false, true}) {
        const QString original = makeFile("card/a.mov");
        const QString masterPath = "/Media/Master/a.mov";
        ASSERT_OK(files::makeLink(catalog.library()->packageFolder() + masterPath, original));
        const AssetPtr asset =
            catalog.addAsset({{"masterpath", masterPath}, {"importtype", 0}, {"importfrompath", original}});
        ASSERT_OK(AssetDeletion(catalog.library()).deleteAssetWithID(asset->id(), removeOriginal));
        EXPECT_FALSE(stored(asset));
        // The catalog entry disappears in both rounds. The file behind the link survives when
        // `removeOriginal` is false and is removed when it is true.
        EXPECT_EQ(files::exists(original), !removeOriginal);
        // Deleting the same asset a second time has to fail.
        EXPECT_FALSE(AssetDeletion(catalog.library()).deleteAsset(asset, false));
    }
}

TEST_F(AssetEdits, ReviewsComeAndGoWithTheirCalendarEvents)
{
    const AssetList clips = catalog.addClips(2);
    const AssetReviews reviews(catalog.library());
    const ReviewRequest request{.userID = "ann", .addCalendar = true};
    ASSERT_OK(await([&](auto done) { reviews.requestReviewAssets(clips, request, nullptr, done); }));
    // This copy is taken before the cancellation and keeps the event identifier, which the last
    // check needs to look up the removed event.
    const AssetPtr requested = stored(clips[1]);
    EXPECT_TRUE(requested->wantReview());
    // The passed object must receive the same review data as the stored one.
    EXPECT_EQ(requested->metaValue(u"vuzurozu"), clips[1]->metaValue(u"vuzurozu"));
    EXPECT_EQ(required(calendar::EventStore().event(requested->calendarEventID())).notes, "Request Clip 2 to ann");

    ASSERT_OK(await([&](auto done) { reviews.cancelReviewAssets(clips, true, nullptr, done); }));
    EXPECT_FALSE(clips[1]->wantReview());
    EXPECT_EQ(stored(clips[1])->metaValue(u"vuzurozu.JobStatus"), "Canceled");
    EXPECT_FALSE(calendar::EventStore().event(requested->calendarEventID()));
}

TEST_F(AssetEdits, AnnotationBatchesReportEachFailure)
{
    const AssetPtr asset = catalog.addAsset({});
    const AssetAnnotations annotations(asset);
    const AnnotationList markers{marker(asset, 0, "first"), marker(asset, 5, "second")};
    ASSERT_OK(await([&](auto done) { annotations.createAnnotations(markers, nullptr, done); }));

    markers[1]->comment = "changed";
    ASSERT_OK(annotations.updateAnnotations({markers[1]}));
    ASSERT_OK(annotations.deleteAnnotations({markers[0]}));
    EXPECT_EQ(annotationsOf(asset).value(0)->comment, "changed");
    // The probe shares its start and duration with the remaining marker but not its comment, so a
    // differing comment doesn't prevent a match.
    EXPECT_TRUE(annotations.isExistAnnotation({marker(asset, 5, "other words")}));

    // The first marker is already deleted, so it alone is reported, yet the second is still
    // removed and the asset ends up with no annotations.
    const Result<> again = annotations.deleteAnnotations(markers);
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error().details[kFailAnnotationsKey].toStringList(), QStringList{markers[0]->id});
    EXPECT_TRUE(annotationsOf(asset).isEmpty());
}

TEST_F(AssetEdits, CopiesTheAnnotationsThatFit)
{
    const auto clip = [&](const char* extension, int startFrame) {
        const QVariantMap info{{"duration", "00:00:02.000"}, {"video_startframe", startFrame}};
        return catalog.addAsset({{"fileext", extension}, {"mediainfo", info}});
    };
    // Success counts as 0 failures; otherwise the count is read from the error details.
    const auto failedCount = [](const Result<>& result) {
        return result ? 0 : result.error().details[kFailedItemCountKey].toInt();
    };
    const AssetPtr source = clip("mov", 100);
    const AssetPtr target = clip("mov", 90);
    const AssetAnnotations onTarget(target);
    const AnnotationList markers{marker(source, 0, "inside"), marker(source, 45, "outside")};

    // With a limit of 50, the first marker spans 0 to 10 and fits, while the second would run from
    // 45 to 55 and is the one failure.
    EXPECT_EQ(failedCount(onTarget.copyAnnotations(markers, {.durationValue = 50})), 1);
    // Copying must leave the caller's marker attached to its source asset.
    EXPECT_EQ(markers[0]->assetID, source->id());
    markers[0]->comment = "reworded";
    // The target already holds the copy made above. Without overwrite the call succeeds but keeps
    // the old comment "inside"; with overwrite the comment becomes "reworded". Neither round may
    // add a duplicate, and the order matters because the first round needs the old text still in
    // place.
    for (const bool overwrite : {false, true}) {
        ASSERT_OK(onTarget.copyAnnotations({markers[0]}, {.durationValue = 50, .overwrite = overwrite}));
        ASSERT_EQ(annotationsOf(target).size(), 1);
        EXPECT_EQ(annotationsOf(target).first()->comment, overwrite ? "reworded" : "inside");
    }

    const AssetPtr song = clip("wav", 0);
    const AssetAnnotations onSong(clip("wav", 0));
    // Both markers made for a video fail on the audio clip, even the one that fitted the video
    // target.
    EXPECT_EQ(failedCount(onSong.copyAnnotations(markers, {.durationValue = 50})), 2);
    const AnnotationPtr verse = marker(song, 0, "verse");
    verse->startTimecode = "00:00:10.900";
    // The expected results fit a count in whole seconds: 10.900 becomes 10, less the start of 5
    // gives 5. Adding 55 reaches exactly 60 and fits, while adding 56 gives 61 and fails.
    for (const auto& [length, failures] : {std::pair("00:00:55.900", 0), std::pair("00:00:56.000", 1)}) {
        verse->durationTimecode = length;
        EXPECT_EQ(failedCount(onSong.copyAnnotations({verse}, {.startAudioSeconds = 5, .durationValue = 60})),
                  failures);
    }
}

TEST(WorkflowItem, SummarisesTheRunningJobWithoutItsPassword)
{
    // A dictionary holding only an integer `jobid` yields no item.
    EXPECT_FALSE(DXWorkflowItem::workflowItemWithDictionary({{"jobid", 1}}));
    const QVariantMap server{
        {"protocol", "sftp"}, {"username", "ann"}, {"password", "x"}, {"server", "nas"}, {"port", 22}};
    auto item = DXWorkflowAssetItem::workflowAssetItemWithDictionary(
        {{"jobid", "1"}, {"status", 3}, {"output", "/out"}, {"data", server}});
    EXPECT_EQ(item->jobStatus, JobStatus::Working);
    EXPECT_EQ(item->output, "/out");
    // The dictionary carries no job type, so it is set by hand before asking for the description.
    // That text is assembled from the nested server data as protocol, user, host and port, leaving
    // out the password.
    item->jobType = JobType::Transfer;
    EXPECT_EQ(item->infoDescription(), "sftp://ann@nas:22");
}
