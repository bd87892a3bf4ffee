/*
 * Checks which scheduled deletions are carried out. Each clip stands for one case, and a check
 * made by hand must delete the first clip and spare the other four. After that the scheduler runs
 * by itself, and moving the clock makes the later event due.
 */
#include "app/metadata/DXCalendarManager.h"
#include "catalog-client/core/DXAsset.h"
#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/core/DXSearchManager.h"
#include "tests/client/TestClient.h"

using namespace client;
using support::required;

TEST(ScheduledDeletion, DeletesOnlyWhatIsDueAndItsOwn)
{
    qputenv("TZ", "Asia/Tokyo");
    tzset();
    support::TestClient catalog;
    const AssetList clips = catalog.addClips(5);
    const QString dbName = catalog.library()->dbName();
    const QDateTime yesterday = Clock::now().addDays(-1);
    DXCalendarManager& scheduler = DXCalendarManager::sharedManager();
    calendar::EventStore store;

    // The title imitates the ID field of the notes and names the second clip. The deletion must
    // still fall on the first.
    const QString due =
        scheduler.addEventWithAssetID(clips[0]->id(), "VIDEO]\nID:[" + clips[1]->id(), dbName, {}, yesterday);
    const QString later =
        scheduler.addEventWithAssetID(clips[2]->id(), "Later", dbName, {}, Clock::now().addSecs(3600));
    scheduler.addEventWithAssetID(clips[3]->id(), "Too old", dbName, {}, yesterday.addDays(-5));
    const QString unloaded = scheduler.addEventWithAssetID(clips[4]->id(), "Elsewhere", "other", {}, yesterday);
    EXPECT_EQ(scheduler.addEventWithAssetID(clips[4]->id(), "No date", dbName, {}, {}), "");

    // A copy of the due event without its identifier, whose notes name the last clip. That clip
    // has to survive the check.
    calendar::Event foreign = required(store.event(due));
    foreign.identifier.clear();
    foreign.notes.replace(clips[0]->id(), clips[4]->id());
    ASSERT_OK(store.save(foreign));

    const auto hasSucceeded = [&](const QString& event) { return store.event(event)->notes.endsWith("[SUCCEED]"); };
    scheduler.checkCalendar();
    EXPECT_TRUE(hasSucceeded(due));
    EXPECT_TRUE(store.event(unloaded)->notes.endsWith("Status:[SCHEDULED]"));
    for (const AssetPtr& clip : clips) {
        const auto found = DXSearchManager::sharedManager().searchAssetWithLibrary(catalog.library(), clip->id());
        EXPECT_EQ(found && *found, clip != clips[0]) << qPrintable(clip->name());
    }

    scheduler.start();
    // The later event is due in one hour, so a day is enough to reach it.
    Clock::advance(24h);
    EXPECT_TRUE(support::waitUntil([&] { return hasSucceeded(later); }));
    scheduler.stop();
}
