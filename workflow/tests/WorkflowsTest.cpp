/*
 * Checks the way from stored workflows to queued jobs. attach() saves a workflow for project P,
 * import() hands asset records to the rules, and plan() reads the resulting jobs back from the
 * queue as text. Predecessors in those lines are job IDs, counted from 1 in the order of
 * insertion, so the tests need an empty queue to start with. Other cases look at the workflow
 * files themselves: their order, damage to them, and passwords left inside.
 */
#include "platform/Files.h"
#include "platform/PropertyList.h"
#include "platform/sqlite/Database.h"
#include "service-links/request/SharedPreferences.h"
#include "tests/support/TestSupport.h"
#include "workflow/DXJobRulesKit.h"
#include "workflow/DXSearchCriteria.h"
#include "workflow/DXSqlite.h"
#include "workflow/DXWorkflowCriteria.h"
#include "workflow/DXWorkflowUtil.h"
#include "workflow/SchemaKeys.h"

using namespace support;
using Type = DXWorkflowAction::Type;

namespace {

const DXWorkflowAction kCopy{.actionType = Type::Copy, .selectedCopyOutputPath = "/F"};
const DXWorkflowAction kRed{.actionType = Type::ColorLabel, .color = 1};
const DXWorkflowAction kTag{.actionType = Type::AddTags, .tags = "a,b"};
const DXWorkflowAction kEncode{.actionType = Type::Encoding,
                               .selectedFormat = {.extension = "mp4", .outputPath = "/E"}};
// The braces fill TransferServer in the order of its members, so a member added in the middle
// shifts the rest. The last value lands in unsavedPassword.
const DXWorkflowAction kTransfer{.actionType = Type::FileTransfer,
                                 .selectedServer = {"Home", "host", "ftp", "ftp://host/in", "me", 21, "/in", "s3cret"}};

class Workflows : public testing::Test {
protected:
    void SetUp() override
    {
        makeFolder("L.trovane/Workflow");
        // Attachments to a project that this file doesn't list are dropped on load, so P has to
        // exist first.
        setProjects({QVariantMap{{"id", "P"}}});
    }

    static void setProjects(const QVariantList& projects)
    {
        ASSERT_OK(plist::write(scratchPath("L.trovane/Project/project.plist"), QVariantMap{{"projects", projects}}));
    }

    // Reads the files again at each call, so a test sees what was saved and not what an earlier
    // object holds.
    DXWorkflowCriteria load() const { return *DXWorkflowCriteria::criteriaWithPackageFolder(package); }

    // The returned copy carries the ID by which tests detach, attach or run the workflow later.
    DXWorkflowObject attach(const QList<DXWorkflowAction>& actions, const QList<SearchCondition>& conditions = {})
    {
        auto workflow = DXWorkflowObject::workflowWithName("W");
        workflow.conditions = DXSearchCriteria{.conditions = conditions}.criteriaDictionary();
        workflow.actions = actions;
        EXPECT_OK(load().addWorkflowObject(workflow, "P"));
        return workflow;
    }

    // A video unless changes says otherwise, as type 0. Entries in changes replace those with the
    // same key.
    static QVariantMap asset(const QString& name, const QVariantMap& changes = {})
    {
        QVariantMap record{{"_id", name},
                           {"name", name},
                           {"type", 0},
                           {"importer", "Mac"},
                           {"masterpath", "/Media/Master/m.mov"},
                           {"previewpath", "/Media/Preview/m.mp4"}};
        record.insert(changes);
        return record;
    }

    void import(const QVariantList& assets) { kit.addJobWithAssets(assets, package, "P", "db"); }

    QList<DXJobItem> jobs()
    {
        QList<DXJobItem> all;
        // The rows serve only for their IDs; the full job, with its dataDict, is fetched one at a
        // time. The two stars unwrap the result and then the optional.
        for (const QVariant& row : queue.searchWorkflowItemsWithDBName("db").valueOr({}))
            all.append(**queue.jobWithID(row.toMap().value("jobid").toString()));
        return all;
    }

    /// Each job as "action, predecessor, output".
    QStringList plan()
    {
        QStringList lines;
        for (const DXJobItem& job : jobs())
            lines.append(QStringList{job.action, job.prevJobID, job.output}.join(", "));
        return lines;
    }

    const QString package = scratchPath("L.trovane");
    DXSqlite& queue = DXSqlite::sharedInstance();
    DXJobRulesKit& kit = DXJobRulesKit::sharedKit();
};

} // namespace

TEST_F(Workflows, ATransferRunsBesideTheChainAndItsPasswordIsInNoFile)
{
    attach({kCopy, kRed, kTransfer, kTag});
    import({asset("N")});
    // Upload and tagging both name job 2. The tagging passes over the upload, so a slow or failed
    // transfer doesn't hold up the chain.
    ASSERT_EQ(plan(), (QStringList{"copy, , /F/N.mov", "color, 1, /F/N.mov", "upload, 2, ftp://host/in/N.mov",
                                   "addtags, 2, /F/N.mov"}));
    EXPECT_EQ(jobs()[0].input, package + "/Media/Master/m.mov");
    // Color 1 travels as "red". updatedb is false for this job on the copy, and true in the next
    // test, where the tags go to the master.
    EXPECT_EQ(jobs()[1].dataDict, (QVariantMap{{"value", "red"}, {"updatedb", false}}));

    // The upload waits for job 2, so that one has to be done before the upload can be requested.
    ASSERT_OK(queue.updateJobStatusWithJobID("2", JobStatus::Done));
    // The password is part of the job as it is handed out, while the search below expects it in no
    // file on disk.
    EXPECT_EQ(queue.requestJobWithType(JobType::Transfer)->value().dataDict.value("password"), "s3cret");
    for (QDirIterator file(qEnvironmentVariable("TROVANE_HOME"), QDir::Files | QDir::Hidden,
                           QDirIterator::Subdirectories);
         file.hasNext();) {
        const QString path = file.next();
        // Closing any descriptor of the shared-memory file would drop this process's locks on the queue.
        EXPECT_TRUE(path.endsWith("-shm") || !contentOf(path).contains("s3cret")) << qPrintable(path);
    }
}

TEST_F(Workflows, OnlyVideosAreTranscodedAndLaterJobsFollowTheNewFile)
{
    attach({kTag, kEncode, kCopy});
    import({asset("V"), asset("A", {{ "type", 1 }})});
    const QString master = package + "/Media/Master/m.mov";
    // The copy of V takes the .mp4 that job 2 makes. A is not a video: its transcoding is left
    // out, and the copy follows job 4 directly.
    EXPECT_EQ(plan(), (QStringList{"addtags, , " + master, "highres transcoding, 1, /E/V.mp4", "copy, 2, /F/V.mp4",
                                   "addtags, , " + master, "copy, 4, /F/A.mov"}));
    EXPECT_EQ(jobs()[0].dataDict.value("updatedb"), true);
    EXPECT_EQ(jobs()[1].dataDict.value("redtimeocode"), true);
}

TEST_F(Workflows, AnAssetCannotSteerAJobOutOfItsFolders)
{
    attach({kCopy});
    import({asset("../../etc/x"), asset(".."),
            asset("out",
                  {{ "masterpath",
                     "/../secret" }}),
            asset("all",
                  {{ "masterpath",
                     "" }})});
    // Slashes in a name become underscores, and the name ".." gives way to the master's own m.mov.
    // A master path that leads out of its folder, or is empty, gets no job.
    EXPECT_EQ(plan(), (QStringList{"copy, , /F/.._.._etc_x.mov", "copy, , /F/m.mov"}));
}

TEST_F(Workflows, AFailedInsertEndsOnlyThatChain)
{
    attach({kCopy, kRed, kTag});
    // The trigger is stored in the database file, so it also acts on the queue's own connection.
    // It refuses just the color job of A.
    ASSERT_OK(
        (*sqlite::Database::open(queue.filePath()))
            ->executeScript(
                "CREATE TRIGGER refuse BEFORE INSERT ON WorkflowJob WHEN NEW.assetid = 'A' AND NEW.action = 'color' BEGIN SELECT RAISE(ABORT, 'no'); END"));
    import({asset("A"), asset("B")});
    // A keeps its copy but gets no tagging, which would have had to follow the refused job. That
    // insert used up no ID, so B's copy is job 2.
    EXPECT_EQ(plan(),
              (QStringList{"copy, , /F/A.mov", "copy, , /F/B.mov", "color, 2, /F/B.mov", "addtags, 3, /F/B.mov"}));
}

TEST_F(Workflows, ConditionsAndTheImporterDecideExceptWhenRunByHand)
{
    const auto workflow = attach({kCopy}, {{kDXSearchFieldName, Predicate::Operator::BeginsWith, "yes"}});
    // While the preference is off, the watch folder asset in front stops the whole import: yes2
    // meets the condition and comes from "Mac", but gets nothing either.
    const QVariantMap watched{{"importer", "Watch Folder"}};
    import({asset("yes1", watched), asset("yes2")});
    import({asset("yes3", {{ "importer", QVariant() }})});
    kit.addJobWithAsset(asset("no"), package, kCatalogingWorkflowID, "db");
    EXPECT_EQ(plan(), QStringList());

    ASSERT_OK(sharedPreferences::settings().setValue(sharedPreferences::kRunWorkflowWatchFolder, 1));
    import({asset("yes4", watched), asset("no")});
    // Naming the workflow skips its conditions: "hand" does not begin with "yes".
    kit.addJobWithAsset(asset("hand"), package, workflow.ID, "db");
    EXPECT_EQ(plan(), (QStringList{"copy, , /F/yes4.mov", "copy, , /F/hand.mov"}));
}

TEST_F(Workflows, AnImportAskedAgainQueuesOnlyTheWorkflowsThatAnAssetLacks)
{
    const auto first = attach({kCopy, kTag});
    import({asset("A")});
    attach({kRed});
    // Asked again after a run that ended before it heard back, and with an asset that had nothing queued.
    import({asset("A"), asset("B")});
    const QString master = package + "/Media/Master/m.mov";
    // A already has jobs 1 and 2 from the first workflow and gains only the color job, while B
    // gets both workflows. Each workflow starts a chain of its own, so the color jobs have no
    // predecessor and work on the master.
    EXPECT_EQ(plan(), (QStringList{"copy, , /F/A.mov", "addtags, 1, /F/A.mov", "copy, , /F/B.mov",
                                   "addtags, 3, /F/B.mov", "color, , " + master, "color, , " + master}));

    // By hand it runs again.
    kit.addJobWithAsset(asset("A"), package, first.ID, "db");
    // Six jobs so far, plus a copy and a tagging for the repeated run.
    EXPECT_EQ(jobs().size(), 8);
}

TEST_F(Workflows, AVideoGetsOnePreviewJob)
{
    import({asset("V")});
    EXPECT_EQ(jobs().size(), 0);
    ASSERT_OK(sharedPreferences::settings().setValue(sharedPreferences::kWantMakeLowres, 1));
    // A record marked unreadable, as stored before such records stopped naming a preview, gets none; a RED clip,
    // which only REDline reads, gets its own.
    const QVariantMap red{{"masterpath", "/Media/Master/A001.R3D"},
                          {"previewpath", "/Media/Preview/A001.R3D.mp4"},
                          {"mediaunreadable", true}};
    import({asset("V"), asset("V"),
            asset("still",
                  {{ "type",
                     2 }}),
            asset("cut",
                  {{ "mediaunreadable",
                     true }}),
            asset("red", red)});
    // V is asked for twice in one import and still gets a single job.
    ASSERT_EQ(plan(), (QStringList{"lowres transcoding, , " + package + "/Media/Preview/m.mp4",
                                   "lowres transcoding, , " + package + "/Media/Preview/A001.R3D.mp4"}));
    // Clears the other preview job, so that the count below concerns V alone.
    ASSERT_OK(queue.deleteJobWithAssetID("red"));

    ASSERT_OK(queue.reportResultWithJobID("1", JobType::Preview, false, jobs()[0].output, "failed"));
    // No second job is made, hence the false, but the failed one goes back to waiting and is the 1
    // counted next.
    EXPECT_FALSE(kit.addLowresTranscodingJobWithAsset(asset("V"), package, "db"));
    EXPECT_EQ(*queue.countOfQueueWithJobType(JobType::Preview), 1);

    // A preview already on disk rules the job out, even for an asset that never had one queued.
    makeFile("L.trovane/Media/Preview/m.mp4");
    EXPECT_FALSE(kit.addLowresTranscodingJobWithAsset(asset("other"), package, "db"));
}

TEST_F(Workflows, AttachmentsKeepTheirOrderAndGoWithTheirProject)
{
    auto first = attach({kCopy, kRed, kTag, kEncode});
    auto second = attach({});
    ASSERT_OK(load().removeWorkflow(first.ID, "P"));
    // Attaching again puts the first workflow behind the second. The repeated call succeeds but
    // adds no duplicate.
    ASSERT_OK(load().addWorkflow(first.ID, "P"));
    ASSERT_OK(load().addWorkflow(first.ID, "P"));
    EXPECT_FALSE(load().insertWorkflowObject(first, 3));
    // Loaded workflows carry their project in tag. The objects here lack it, and the comparison
    // would notice.
    first.tag = second.tag = "P";
    EXPECT_TRUE(load().workflowsForProject("P") == (QList{second, first}));
    EXPECT_EQ(plist::readMap(DXWorkflowUtil::workflowPlist())->value("version"), "1.0");

    // Without a project given, the workflow itself goes, and its attachment to P with it.
    ASSERT_OK(load().removeWorkflow(second.ID));
    EXPECT_EQ(load().projectReferences().value("P"), QStringList{first.ID});
    // Losing the project ends the attachments but keeps the workflow.
    setProjects({});
    EXPECT_TRUE(load().projectReferences().isEmpty());
    EXPECT_EQ(load().allWorkflows().size(), 1);
}

TEST_F(Workflows, ADamagedFileFailsTheLoad)
{
    attach({kCopy});
    const QString workflows = DXWorkflowUtil::workflowPlist();
    // This parses as a property list, but its workflow has an ID and nothing else, which must fail
    // the load too.
    const QByteArray incomplete = plist::serialize(
        QVariantMap{{"WorkflowCriteria", QVariantMap{{"workflows", QVariantList{QVariantMap{{"id", "x"}}}}}}});
    const std::pair<QString, QByteArray> cases[] = {{workflows, "<plist"},
                                                    {workflows, incomplete},
                                                    {package + "/Workflow/workflows.plist", "<plist"},
                                                    {package + "/Project/project.plist", "<plist"}};
    for (const auto& [path, damaged] : cases) {
        // Each round damages one file and then puts it back, so a later case can't fail for an
        // earlier one's reason.
        const QByteArray sound = contentOf(path);
        ASSERT_OK(files::write(path, damaged));
        EXPECT_FALSE(DXWorkflowCriteria::criteriaWithPackageFolder(package)) << qPrintable(path);
        ASSERT_OK(files::write(path, sound));
    }
}

TEST_F(Workflows, APasswordInAnOlderFileIsUsedAndMovesOutAtTheNextSave)
{
    DXWorkflowAction transfer = kTransfer;
    // With the password cleared here, the one handed out below can only come from the file.
    transfer.selectedServer.unsavedPassword.clear();
    attach({transfer});
    const QString path = DXWorkflowUtil::workflowPlist();
    // Builds the older form by slipping a password entry in front of the port.
    ASSERT_OK(files::write(path, contentOf(path).replace(
                                     "<key>port</key>", "<key>password</key><string>old-one</string><key>port</key>")));

    import({asset("N")});
    // The job gets the password straight from the file, before any save has moved it.
    EXPECT_EQ(queue.requestJobWithType(JobType::Transfer)->value().dataDict.value("password"), "old-one");
    ASSERT_OK(load().synchronize());
    EXPECT_FALSE(contentOf(path).contains("old-one"));
    // This object never held the password. It finds it in the store because protocol, user, host
    // and port give the same key.
    EXPECT_EQ(*transfer.selectedServer.password(), "old-one");
}
