/*
 * Tests the metadata layer through its public calls: the stored layout and role files, the
 * metadata shared by assets and edits to it, tags and titles, the preview light, the job list, map
 * projection and file metadata. The layout and role tests share a pattern: load a manager,
 * overwrite its plist with old or damaged content, load again, then check both the manager and the
 * disk. Other tests pass small literal values to functions and compare the results. Several tests
 * run as a sequence, so a later expectation rests on what the earlier calls left behind.
 */
#include "app/Utils/Preferences.h"
#include "app/metadata/basic/BasicEdits.h"
#include "app/metadata/basic/MediaStatus.h"
#include "app/metadata/map/Mercator.h"
#include "app/metadata/model/DXMetaViewManager.h"
#include "app/metadata/model/DXRoleManager.h"
#include "app/metadata/model/DXSpotlightMeta.h"
#include "app/metadata/model/MetaValues.h"
#include "app/metadata/model/TagList.h"
#include "catalog-client/DXWorkflowGroupManager.h"
#include "catalog-client/core/DXAsset.h"
#include "metadata-kit/DXMetaNameSpaceManager.h"
#include "platform/Paths.h"
#include "platform/PropertyList.h"
#include "platform/Values.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QFileInfo>

using namespace client;
using testing::ElementsAre;

namespace {

// Expands dotted key paths into the nested maps of an asset document, so "custom.note" becomes
// note inside custom. Assets built here all carry the _id "1", which matters to tests that tell
// assets apart.
AssetPtr assetWith(const QVariantMap& leaves)
{
    QVariantMap document{{"_id", "1"}, {"name", "clip"}};
    for (const auto& [keyPath, value] : leaves.asKeyValueRange())
        values::setAtPath(document, keyPath, value);
    return DXAsset::assetWithDictionary(document);
}

QVariantMap storedGroup(const QString& name, const QStringList& keys = {})
{
    return {{"name", name}, {"keys", keys}};
}

// Whatever groups are seeded, their keys must resolve to a known property; a key added to the
// defaults without a definition fails here by name. The custom namespace has to be there in memory
// even though loading leaves no custom file behind.
TEST(Layout, SeedsKnownFieldsAndWritesNoCustomFile)
{
    DXMetaViewManager layout;
    layout.load();
    ASSERT_TRUE(layout.metaGroupWithName("RED"));
    for (const DXMetaGroup& group : layout.metaGroups()) {
        for (const QString& key : group.metaKeys)
            EXPECT_TRUE(DXMetaNameSpaceManager::sharedManager().metaPropertyWithKeyPath(key)) << qPrintable(key);
    }
    EXPECT_TRUE(layout.customNameSpace());
    EXPECT_FALSE(files::exists(layout.customMetaPlistPath()));
}

// An old file is either a bare list of groups or a map without a version. The bare list gains a
// RED group after the first one, unless a group called Red in any case is there already, as in the
// third row; the map form gains none.
TEST(Layout, MigratesOldFiles)
{
    const QVariantList old{storedGroup("Final Cut Pro X", {"com_apple_note", "fcpx.x", "dc.creator"}),
                           storedGroup("Mine")};
    const struct {
        QVariant stored;
        QStringList names;
        QString version;
    } cases[] = {
        {old, {"Final Cut Pro X", "RED", "Mine"}, "1.2"},
        {QVariantMap{{"metagroups", old}}, {"Final Cut Pro X", "Mine"}, "1.2"},
        {old + QVariantList{storedGroup("Red")}, {"Final Cut Pro X", "Mine", "Red"}, "1.1"},
    };
    DXMetaViewManager layout;
    layout.load();
    for (const auto& [stored, names, version] : cases) {
        ASSERT_OK(plist::write(layout.metaViewPlistPath(), stored));
        // The second load reads what the first one migrated and must change nothing more: no
        // second RED group, no key prefixed twice.
        layout.load();
        layout.load();
        QStringList loaded;
        for (const DXMetaGroup& group : layout.metaGroups())
            loaded << group.name;
        EXPECT_EQ(loaded, names);
        // Only the bare "com_apple_note" gets the fcpx prefix; keys that already have a namespace
        // stay as they are, in the same order.
        EXPECT_EQ(layout.metaGroups()[0].metaKeys, (QStringList{"fcpx.com_apple_note", "fcpx.x", "dc.creator"}));
        EXPECT_EQ(plist::readMap(layout.metaViewPlistPath())->value("version"), version);
    }
}

TEST(Layout, RewritesOnlyALayoutThatLoadingChanged)
{
    DXMetaViewManager layout;
    layout.load();
    const QString path = layout.metaViewPlistPath();
    const auto stamp = [&] { return QFileInfo(path).lastModified(); };
    const QDateTime longAgo = QDateTime::currentDateTime().addDays(-1);
    // Dating the file back a day makes any rewrite visible, where two writes in quick succession
    // could carry nearly the same time. ReadWrite opens the file without truncating it. A failed
    // assertion here leaves just the lambda, so the test goes on but is marked as failed.
    const auto age = [&] {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite) && file.setFileTime(longAgo, QFileDevice::FileModificationTime));
    };

    age();
    layout.load();
    EXPECT_EQ(stamp(), longAgo) << "an unchanged layout was written again";

    // The version is already 1.2, yet the bare key "x" still has to be prefixed, and that change
    // must reach the disk.
    ASSERT_OK(plist::write(
        path, QVariantMap{{"metagroups", QVariantList{storedGroup("Final Cut Pro X", {"x"})}}, {"version", "1.2"}}));
    age();
    layout.load();
    EXPECT_NE(stamp(), longAgo);
    const QVariantMap stored = plist::readMap(path).valueOr({});
    EXPECT_EQ(stored["metagroups"].toList().value(0).toMap()["keys"].toStringList(), QStringList{"fcpx.x"});
}

// Keys already in the group are moved, not duplicated, and the inserted keys keep their given
// order. Moving "a" to 3 in "a b c" gives "b c a", since 3 is the end of the list before "a" is
// taken out. An index past the end, such as 99, appends.
TEST(Layout, InsertingMovesKeys)
{
    for (const auto& [keys, index, expected] :
         {std::tuple{"b", 0, "b a c"}, {"a", 3, "b c a"}, {"x c", 0, "x c a b"}, {"a x", 99, "b c a x"}}) {
        DXMetaGroup group{"G", {"a", "b", "c"}};
        group.insertMetaKeys(QString(keys).split(' '), index);
        EXPECT_EQ(group.metaKeys.join(' '), expected);
    }
}

TEST(PreferenceFiles, DamagedOnesAreKeptAndReseeded)
{
    DXMetaViewManager layout;
    DXRoleManager roles;
    layout.load();
    // The role file is damaged before the roles are loaded for the first time, the layout files
    // after a successful load.
    const QStringList damaged{layout.metaViewPlistPath(), layout.customMetaPlistPath(), roles.rolePlistPath()};
    for (const QString& path : damaged)
        ASSERT_OK(files::write(path, "<plist><dict><key>precious"));

    layout.load();
    roles.load();
    EXPECT_TRUE(layout.metaGroupWithName("RED"));
    EXPECT_TRUE(roles.roleItemWithString(RoleItemType::Audio, "music"));
    for (const QString& path : damaged) {
        const QFileInfoList kept = QDir(paths::parent(path)).entryInfoList({paths::fileName(path) + ".damaged*"});
        // Exactly one copy is expected, since each manager met its damaged file once; the
        // assertion also guards the access to kept[0].
        ASSERT_EQ(kept.size(), 1) << qPrintable(path);
        EXPECT_TRUE(support::contentOf(kept[0].filePath()).endsWith("precious"));
    }
}

// An entry without a name is dropped together with its subroles, and "title" is renamed to
// "titles" on disk too. The file has no audio section, so the three audio roles come from the
// defaults.
TEST(Roles, MigratesTitleAndLearnsAssignments)
{
    DXRoleManager roles;
    roles.load();
    const QVariantList video{QVariantMap{{"name", "title"}}, QVariantMap{{"subrole", QStringList{"nameless"}}}};
    ASSERT_OK(plist::write(roles.rolePlistPath(), QVariantMap{{"video", video}}));
    roles.load();
    EXPECT_TRUE(support::contentOf(roles.rolePlistPath()).contains("titles"));
    EXPECT_EQ(roles.roleItems(RoleItemType::Audio).size(), 3);

    EXPECT_TRUE(roles.addRoleWithKeyPath(RoleItemType::Video, "drone.high"));
    // Nothing is added for a known subrole, a known role, a path of more than two parts or an
    // empty one.
    for (const QString ignored : {"drone.high", "drone", "a.b.c", ""})
        EXPECT_FALSE(roles.addRoleWithKeyPath(RoleItemType::Video, ignored));
    EXPECT_EQ(roles.roleItems(RoleItemType::Video),
              (QList<DXRoleItem>{{"titles", RoleItemType::Video, {}}, {"drone", RoleItemType::Video, {"high"}}}));
}

// Equal nulls and equal lists are not reported as common, and the number 1 does not equal the text
// "1". The dc group stays as an empty map once its one leaf is left out.
TEST(MetaValues, SharesEqualLeavesOnly)
{
    const QVariantMap same{{"custom.note", "x"}, {"custom.null", values::null()}, {"dc.subject", QStringList{"a"}}};
    const AssetList assets{assetWith(same), assetWith(same)};
    assets[0]->setMetaValue(1, u"custom.take");
    assets[1]->setMetaValue("1", u"custom.take");
    assets[0]->setMetaValue("titles", u"fcpx.com_apple_role.videorole");
    assets[0]->setMetaValue("dialogue", u"fcpx.com_apple_role.audiorole");

    const QVariantMap common = commonMetaDictionaryWithAssetItems(assets);
    EXPECT_EQ(common["custom"], QVariantMap({{"note", "x"}}));
    EXPECT_EQ(common["dc"], QVariantMap());
    // Both roles were set on the first asset alone. "dialogue" is still common, so an asset
    // without an audio role counts as having that one, while "titles" is not shared.
    EXPECT_EQ(values::atPath(common, kRolesKeyPath), QVariantMap({{"audiorole", "dialogue"}}));
}

// A key path into a list of structs edits its first element. The update carries the whole list, so
// the untouched phone and the second contact must be in it or saving would lose them. Both edits
// to the same struct have to add up.
TEST(MetaValues, EditingAListOfStructsKeepsTheRest)
{
    const QVariantMap second{{"city", "Oslo"}};
    const QVariantList stored{QVariantMap{{"city", "Rome"}, {"zip", "1"}, {"phone", "2"}}, second};
    const QVariantMap update =
        updateWithModifiedValues({{"iptc.contact.city", "Bern"}, {"iptc.contact.zip", "3"}, {"custom.note", "x"}},
                                 {{"iptc", QVariantMap{{"contact", stored}}}});
    EXPECT_EQ(values::atPath(update, u"iptc.contact"),
              (QVariantList{QVariantMap{{"city", "Bern"}, {"zip", "3"}, {"phone", "2"}}, second}));
    EXPECT_EQ(update["custom"], QVariantMap({{"note", "x"}}));
}

// The calls build on each other and expect no stored tags at the start. Merging drops duplicates
// and empty tags and puts capitals before small letters, hence "Zoo" first. Tags in the second
// argument, here "old", are not added. Saving an empty list unsets the preference instead of
// storing an empty text.
TEST(TagList, AddsNewTagsWhileSwitchedOn)
{
    taglist::checkNewTags({"pear", "apple"});
    EXPECT_EQ(preferences::tagsString(), "pear,apple");
    taglist::checkNewTags({"Zoo", "pear", ""});
    EXPECT_EQ(preferences::tagsString(), "Zoo,apple,pear");
    taglist::checkNewTags({"old", "typed"}, {"old"});
    EXPECT_EQ(preferences::tagsString(), "Zoo,apple,pear,typed");
    preferences::autoAddNewTag.set(false);
    taglist::checkNewTags({"more"});
    EXPECT_EQ(taglist::loadTags().size(), 4);
    taglist::saveTags({});
    EXPECT_FALSE(preferences::tagsString.isSet());
}

TEST(BasicEdits, NumbersTitlesAndMergesTags)
{
    // A single title gets no number. Otherwise numbers are padded to the digits of the count: 5
    // titles end in "Clip 5", 12 start with "Clip 01".
    EXPECT_EQ(titleDictArray("Clip", 1)[0]["name"], "Clip");
    EXPECT_EQ(titleDictArray("Clip", 5)[4]["name"], "Clip 5");
    EXPECT_EQ(titleDictArray("Clip", 12)[0]["name"], "Clip 01");
    EXPECT_EQ(titleDictArray("Clip", 9999).last()["name"], "Clip 9999");
    EXPECT_TRUE(titleDictArray("Clip", 10000).isEmpty()) << "as the import's rename: so many keep their names";

    // The common tags b and c of "a, b, c" and "b, c, d" were shown; what else is stored now is someone else's.
    const QStringList shown{"b", "c"};
    // The arguments are the stored tags, the shown ones and the edited ones. A shown tag missing
    // from the edit is removed, here c, while d was not shown and so survives.
    EXPECT_EQ(editedTags({"b", "c", "d"}, shown, {"b"}), (QStringList{"b", "d"}));
    EXPECT_EQ(editedTags({"a", "b", "c", "e"}, shown, {}), (QStringList{"a", "e"}));
    EXPECT_EQ(editedTags({"a", "b", "c"}, shown, {"b", "c", "x"}), (QStringList{"a", "b", "c", "x"}));
    // A stored tag containing a comma is shown as two pieces, so removing b has to leave a behind.
    EXPECT_EQ(editedTags({"x", "a,b"}, {"x", "a", "b"}, {"x", "a"}), (QStringList{"x", "a"})) << "in pieces";
    // A tag that was shown but is no longer stored is not brought back by an edit that merely kept
    // it.
    EXPECT_EQ(editedTags({}, {"gone"}, {"gone", "new"}), QStringList{"new"}) << "removed meanwhile";
}

// Rows differ in few facts so that each shows what takes precedence: in the first, a failed job
// does not spoil a green light, and in the sixth, a green light still comes with a problem text.
TEST(PreviewLight, FollowsFileFlagAndJob)
{
    const struct {
        PreviewFacts facts;
        Light light;
        bool hasProblem;
        bool hasMenu;
    } cases[] = {
        {{true, true, JobStatus::Failed, true, true}, Light::Green, false, true},
        {{true, false, JobStatus::Done, true, true}, Light::Green, false, true},
        {{true, false, JobStatus::Working, true, true}, Light::Yellow, false, false},
        {{false, false, JobStatus::Failed, true, true}, Light::Red, true, false},
        {{false, true, {}, true, true}, Light::Red, true, false},
        {{false, true, {}, false, false}, Light::Green, true, false},
        {{false, false, {}, true, true}, Light::Off, false, true},
        {{true, false, {}, false, true}, Light::Off, false, false},
    };
    for (const auto& each : cases) {
        const PreviewStatus status = previewStatus(each.facts);
        EXPECT_EQ(std::tuple(status.light, !status.problem.isEmpty(), status.hasMenu),
                  std::tuple(each.light, each.hasProblem, each.hasMenu))
            << "case " << &each - cases;
    }
}

TEST(JobGroups, KeepRunsAndJobsInTheirPlacesFromPollToPoll)
{
    const AssetPtr asset = assetWith({});
    DXWorkflowGroupManager manager;
    // Run 2 gets the preview workflow's ID but keeps the name "Backup", so the "Preview" heading
    // expected below must come from the ID.
    const auto job = [](const char* run, const char* id, JobStatus status = JobStatus::Waiting, double progress = 0) {
        return DXWorkflowItem{.workflowID = run == QString("run 2") ? kPreviewWorkflowID : "w",
                              .workflowName = "Backup",
                              .instanceID = run,
                              .jobID = id,
                              .jobStatus = status,
                              .progress = progress};
    };
    // Flattens the groups to text: a heading per group, then an indented job ID, status number and
    // progress, so " a 1 40" is job a, working, at 40.
    const auto rows = [&] {
        QStringList lines;
        for (const DXWorkflowGroup& group : manager.workflowGroups()) {
            lines << group.workflowName;
            for (const DXWorkflowItem& item : group.workflowItems)
                lines << QString(" %1 %2 %3").arg(item.jobID).arg(int(item.jobStatus)).arg(item.progress);
        }
        return lines;
    };

    // A job listed twice is one row, which the later listing updates.
    EXPECT_TRUE(manager.extractWorkflowItems(
        {job("run 1", "a"), job("run 2", "b"), job("run 1", "c"), job("run 1", "a", JobStatus::Working, 40)}, asset));
    // Job c was listed after b but stands under run 1, because jobs are gathered by run.
    EXPECT_THAT(rows(), ElementsAre("Backup", " a 1 40", " c 0 0", "Preview", " b 0 0"));

    // A job that a later poll no longer lists stays; a new run comes last.
    EXPECT_FALSE(manager.extractWorkflowItems({job("run 3", "d"), job("run 1", "a", JobStatus::Done, 100)}, asset));
    // Run 3 gets a second "Backup" group: runs are told apart by instance, not by workflow name.
    // The call returned false because the asset was the same as before, even though a run was
    // added.
    EXPECT_THAT(rows(), ElementsAre("Backup", " a 2 100", " c 0 0", "Preview", " b 0 0", "Backup", " d 0 0"));

    // Another asset object starts the list afresh and returns true, although its _id is also "1".
    // After a flush, the earlier asset counts as new again, even with no jobs.
    EXPECT_TRUE(manager.extractWorkflowItems({job("run 1", "e")}, assetWith({})));
    EXPECT_THAT(rows(), ElementsAre("Backup", " e 0 0"));
    manager.flush();
    EXPECT_TRUE(manager.workflowGroups().isEmpty());
    EXPECT_TRUE(manager.extractWorkflowItems({}, asset));
}

TEST(Mercator, FitsPinsAcrossTheDateLineAndKnowsTheLand)
{
    // The pins are 2 degrees apart across the date line, so the box is 2/360 of a world of width
    // 1; a plain minimum and maximum would give 358/360.
    EXPECT_NEAR(mercator::boundsOf({mercator::project(0, 179), mercator::project(0, -179)}).width(), 2.0 / 360, 1e-9);
    const auto isLand = [](double latitude, double longitude) {
        return std::ranges::any_of(mercator::landMasses(), [&](const QPainterPath& land) {
            return land.contains(mercator::project(latitude, longitude));
        });
    };
    // The same longitude is tried on both sides of the equator: 25 south is in Australia, 25 north
    // in the Pacific. A flipped vertical axis would fail both checks.
    EXPECT_TRUE(isLand(-25, 135));
    EXPECT_FALSE(isLand(25, 135));
}

// A missing path still yields an object, but one without a metadata item, so callers have to test
// the item before using it.
TEST(SpotlightItem, ExistsOnlyForAFile)
{
    EXPECT_EQ(DXSpotlightMeta::spotlightMetaWithPath(support::makeFile("a.txt")).metadataItem->contentType,
              "text/plain");
    EXPECT_FALSE(DXSpotlightMeta::spotlightMetaWithPath(support::scratchPath("gone")).metadataItem);
}

} // namespace
