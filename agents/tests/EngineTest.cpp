/*
 * Runs the real workflow engine with its workers against a test catalog and transfer servers, and
 * judges jobs by their status, their error and the files and records they leave. Tests put jobs
 * into the queue, either through a workflow on the fixture's asset or straight into the database,
 * and then poll the queue until the expected statuses are reached. Very large sparse files,
 * stopped or killed processes and gates on the opening of files produce the moments that would
 * otherwise depend on speed. Each fixture starts its own engine, and a worker counts as its own
 * only when that engine is the parent process.
 */
#include "platform/FileTags.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/Texts.h"
#include "service-links/agent-links/DXWorkflowEngineInterface.h"
#include "service-links/request/SharedPreferences.h"
#include "tests/catalog/TestCatalog.h"
#include "tests/media/TestMedia.h"
#include "tests/support/OpenGate.h"
#include "tests/support/TestSupport.h"
#include "tests/transfer/TestTransferServer.h"
#include "workflow/DXJobRulesKit.h"
#include "workflow/DXSqlite.h"
#include "workflow/DXWorkflowObject.h"

#include <QRandomGenerator>

#include <linux/capability.h>
#include <map>
#include <sys/prctl.h>
#include <unistd.h>

using namespace support;

namespace {

using Action = DXWorkflowAction;
using Statuses = QList<JobStatus>;
using enum JobStatus;

Action copyTo(const QString& folder)
{
    return {.actionType = Action::Type::Copy, .selectedCopyOutputPath = folder};
}

// The password is stored apart from the action's description of the server, and the host's key is
// trusted beforehand; both have to be in place before a worker connects.
Action sendTo(const TestTransferServer& server)
{
    const transfer::Account& account = server.account();
    const TransferServer target{
        .server = account.host, .protocol = account.protocol, .userName = account.userName, .port = account.port};
    EXPECT_OK(target.storePassword(account.password));
    server.trustHostKey();
    return {.actionType = Action::Type::FileTransfer, .selectedServer = target};
}

// Ties one catalog, one library and one engine together around a single asset, whose master path
// is fixed. The usual order in a test is to make the master, create its record, run a workflow and
// wait with jobsReach().
class Engine : public testing::Test {
protected:
    Engine() { engine.startWorkFlowWithPort(catalog.port(), catalog.localAccount().digest); }

    /// A record for the file at `master`, which the test makes.
    void createAsset(QVariantMap fields = {})
    {
        // Inserting a map overwrites equal keys, so these four win over whatever the caller passed
        // under the same names.
        fields.insert(
            {{"name", "Clip 1"}, {"fileext", "mov"}, {"type", 0}, {"masterpath", "/Media/Master/a/clip.mov"}});
        assetID = itemsOf(catalog.postItems(library.path("assets"), {fields})).value(0).value("_id").toString();
        ASSERT_FALSE(assetID.isEmpty());
    }

    // Asks the catalog anew at each call, so changes made by the workers show.
    QVariantMap asset() const { return itemsOf(catalog.get(library.path("assets/" + assetID))).value(0); }

    void runWorkflow(const QList<Action>& actions) const
    {
        DXWorkflowObject workflow = DXWorkflowObject::workflowWithName("Test");
        workflow.actions = actions;
        // The record is read at this moment, so it must have been created before.
        DXJobRulesKit::sharedKit().addWorkflowItemWithObject(workflow, {asset()}, library.packageFolder,
                                                             library.dbName);
    }

    // An index past the end gives an empty map and no error.
    QVariantMap job(int index) const { return jobs().value(index).toMap(); }
    QVariantList jobs() const
    {
        return *DXSqlite::sharedInstance().searchWorkflowItemsWithAssetID(assetID, library.dbName);
    }

    // Compares the whole list in the queue's order, so a job too many or too few fails as well.
    // Waits up to 60 seconds and prints the jobs if that was not enough.
    testing::AssertionResult jobsReach(const Statuses& expected) const
    {
        const auto reached = [&] {
            Statuses statuses;
            for (const QVariant& each : jobs())
                statuses.append(static_cast<JobStatus>(each.toMap()["status"].toInt()));
            return statuses == expected;
        };
        return waitUntil(reached, 60s) ? testing::AssertionSuccess()
                                       : testing::AssertionFailure() << qPrintable(formatText("%@", jobs()));
    }

    /// A master that takes a while to copy but no room, and a wait until its copy has begun.
    void makeLargeMaster() const { ASSERT_TRUE(QFile::resize(makeFileAtMaster({}), kLargeSize)); }
    bool copyBegins(const QString& folder) { return copiesBegin(folder, 1); }
    /// A copy has no name in its folder until it is whole, so the copy worker's open files show that it has begun.
    bool copiesBegin(const QString& folder, int count)
    {
        // The worker is looked up again at each try, as it may not have been started yet.
        return waitUntil([&] {
            const std::optional<int> worker = workerOf("CopyCoordinator");
            return worker && filesOpenIn(*worker, folder) >= count;
        });
    }
    // Counts the process's descriptors whose link in /proc leads below the folder. That finds a
    // file without a name too, since Linux still shows the folder it was opened in.
    static int filesOpenIn(int process, const QString& folder)
    {
        const QString descriptors = formatText("/proc/%d/fd", process);
        return static_cast<int>(std::ranges::count_if(files::list(descriptors).valueOr({}), [&](const QString& name) {
            // The slash keeps "/x/out2" from counting for "/x/out". A descriptor closed since the
            // listing reads as empty and does not count.
            return files::linkTarget(descriptors + '/' + name).valueOr({}).startsWith(folder + '/');
        }));
    }

    QString makeFileAtMaster(const QByteArray& bytes) const
    {
        EXPECT_OK(files::write(master, bytes));
        return master;
    }

    /// One of this engine's workers.
    int processOf(const QString& program)
    {
        if (const std::optional<int> worker = workerOf(program))
            return *worker;
        // Throws instead of returning a made-up number, because the result goes to kill(), where 0
        // or -1 would mean many processes.
        throw std::runtime_error("The worker is not running");
    }
    std::optional<int> workerOf(const QString& program)
    {
        // The tab before and the line break after make the whole number match, so parent 12 is not
        // found in 123. Checking the parent leaves out workers of the same program that belong to
        // another engine.
        const QByteArray parent = "PPid:\t" + QByteArray::number(engine.connection().peerProcessID()) + '\n';
        for (const processes::Entry& each : processes::named(program)) {
            if (files::read(formatText("/proc/%d/status", each.id)).valueOr({}).contains(parent))
                return each.id;
        }
        return std::nullopt;
    }

    /// Holds the copy worker still in mid-copy, so that what follows can't come too late.
    int freezeCopyWorker(const QString& folder)
    {
        EXPECT_TRUE(copyBegins(folder));
        const int worker = processOf("CopyCoordinator");
        ::kill(worker, SIGSTOP);
        // The caller has to continue or kill the process; a stopped one would never finish its
        // job.
        return worker;
    }

    static constexpr qint64 kLargeSize = 1'000'000'000;
    // The order of the members matters: the library comes from the catalog, the master's path from
    // the library, and the constructor needs the catalog's port to start the engine.
    TestCatalog catalog;
    const TestLibrary library = catalog.addLibrary();
    const QString master = library.file("/Media/Master/a/clip.mov");
    DXWorkflowEngineInterface engine;
    QString assetID;
};

} // namespace

// Five chained jobs, of which the first can't succeed: the rest must fail with it, and a retry
// must take the whole chain to its end.
TEST_F(Engine, AFailedCopyFailsItsChainAndARetryCarriesItToEveryServer)
{
    QByteArray bytes(3'000'000, '\0');
    // The fixed seed gives the same bytes in every run, and 3,000,000 bytes are exactly 750,000
    // numbers of four bytes.
    QRandomGenerator(1).fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
    makeFileAtMaster(bytes);
    createAsset();
    const TestTransferServer ftp("ftp"), sftp("sftp"), webDAV("http");
    // Only the path is formed here. The folder is missing until the retry, and that is what makes
    // the copy fail.
    const QString folder = scratchPath("deliveries");
    runWorkflow({copyTo(folder),
                 {.actionType = Action::Type::ColorLabel, .color = 5},
                 sendTo(ftp),
                 sendTo(sftp),
                 sendTo(webDAV)});

    ASSERT_TRUE(jobsReach({Failed, Failed, Failed, Failed, Failed}));
    // Each later job quotes the copy's reason itself, wrapped once and not once more for every
    // step between.
    const QString reason = job(0)["error"].toString();
    EXPECT_TRUE(reason.startsWith("The file could not be copied."));
    for (int later = 1; later < 5; ++later)
        EXPECT_EQ(job(later)["error"], LocalizedString("workflow.job.earlier.failed.reason", reason));

    // Trying a later job again starts the chain again from the copy.
    makeFolder("deliveries");
    // The fourth job is the one retried, though the first is where the chain broke.
    engine.retryJobWithID(job(3)["jobid"].toString());
    ASSERT_TRUE(jobsReach({Done, Done, Done, Done, Done}));
    // The colour went to the copy and not to the master, because a job works on the output of the
    // one before it. Label 5 reads as "blue". The copy is named after the record, "Clip 1" with
    // "mov", not after the master's file.
    EXPECT_EQ(files::tags(folder + "/Clip 1.mov"), QStringList{"blue"});
    EXPECT_TRUE(files::tags(master).isEmpty());
    for (const QString& each : {folder, ftp.folder(), sftp.folder(), webDAV.folder()})
        EXPECT_TRUE(contentOf(each + "/Clip 1.mov") == bytes) << qPrintable(each);
}

// The file and the catalog begin with different tags, so a list carried over from one to the other
// would show.
TEST_F(Engine, TagActionsChangeTheCatalogsOwnList)
{
    makeFileAtMaster("movie");
    createAsset({{"tags", QStringList{"only in catalog", "old"}}});
    ASSERT_OK(files::setTags(master, {"removed by the user", "Red", "old"}));
    // "B" differs in case from the "b" just added and so removes nothing; only "old" goes.
    runWorkflow({{.actionType = Action::Type::AddTags, .tags = "a,b"},
                 {.actionType = Action::Type::RemoveTags, .tags = "old,B"},
                 {.actionType = Action::Type::ColorLabel, .color = 5}});

    ASSERT_TRUE(jobsReach({Done, Done, Done}));
    // "removed by the user" is on the file alone and must not return to the catalog, nor may the
    // colours get among its tags.
    EXPECT_EQ(asset()["tags"].toStringList(), (QStringList{"only in catalog", "a", "b"}));
    EXPECT_EQ(asset()["colorlabel"], 5);
    // The new colour takes the place of "Red". The file may keep other tags, so only a part of its
    // list is required.
    EXPECT_THAT(files::tags(master),
                testing::AllOf(testing::IsSupersetOf({"a", "b", "blue"}), testing::Not(testing::Contains("Red"))));
}

/// The programs that this test starts obey file permissions, as those of users other than root do. Root's right to
/// pass them is dropped from the bounding set, which takes it from every program started after, but not from the test.
struct WithoutRootsFileRights {
    // Other users than root have nothing to drop. A dropped right can't be put back into the
    // bounding set, so programs started by later tests in this process go without it too.
    WithoutRootsFileRights()
        : obeyPermissions(::geteuid() != 0 || (::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE) == 0 &&
                                               ::prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH) == 0))
    {}
    // False when root's rights could not be dropped; the permissions would then mean nothing to
    // the programs and the test has to be skipped.
    const bool obeyPermissions;
};

// Bases are constructed in the order given, so the rights are gone before Engine starts its
// programs. The other order would leave the engine with root's rights.
class EngineWithoutRootsFileRights : public WithoutRootsFileRights, public Engine {};

TEST_F(EngineWithoutRootsFileRights, ATagJobThatCantReadTheFilesTagsFailsAndLeavesThem)
{
    if (!obeyPermissions)
        GTEST_SKIP() << "This process may not give up root's rights";
    makeFileAtMaster("movie");
    createAsset({{"tags", QStringList{"in catalog"}}});
    ASSERT_OK(files::setTags(master, {"keep", "Red"}));
    ASSERT_TRUE(QFile::setPermissions(master, QFile::WriteOwner)); // its tags may be written, but not read
    // Two separate workflows, so that the second job fails for a reason of its own and not because
    // an earlier one in its chain failed.
    runWorkflow({{.actionType = Action::Type::AddTags, .tags = "a"}});
    runWorkflow({{.actionType = Action::Type::ColorLabel, .color = 5}});

    ASSERT_TRUE(jobsReach({Failed, Failed}));
    // Gives the test itself the means to read the tags again.
    ASSERT_TRUE(QFile::setPermissions(master, QFile::ReadOwner | QFile::WriteOwner));
    EXPECT_EQ(files::tags(master), (QStringList{"keep", "Red"}));
    EXPECT_EQ(asset()["tags"].toStringList(), QStringList{"in catalog"});
    EXPECT_EQ(asset()["colorlabel"], 0);
    // Setting a colour has to read the tags first as well, hence the same error for both jobs.
    for (const int index : {0, 1})
        EXPECT_TRUE(job(index)["error"].toString().startsWith("Could not read the tags of"))
            << qPrintable(job(index)["error"].toString());
}

// Three files stand in the way of copies: one with the same bytes, one of equal size and one of
// another size.
TEST_F(Engine, ACopyNeverOverwritesAndCountsOnlyTheSameBytesAsDone)
{
    makeFileAtMaster("movie");
    createAsset();
    makeFile("identical/Clip 1.mov", "movie");
    // "other" has five bytes like "movie", so only a look at the content tells them apart.
    const QString sameSize = makeFile("same/Clip 1.mov", "other");
    const QString otherSize = makeFile("other/Clip 1.mov", "precious");
    // The copy onto the identical file counts as done and lets the chain go on to the second copy.
    // That one fails and takes the colour with it.
    runWorkflow({copyTo(scratchPath("identical")),
                 copyTo(scratchPath("same")),
                 {.actionType = Action::Type::ColorLabel, .color = 5}});
    runWorkflow({copyTo(scratchPath("other"))});
    ASSERT_TRUE(jobsReach({Done, Failed, Failed, Failed}));
    EXPECT_EQ(contentOf(sameSize), "other");
    // The colour must not land on a file that the workflow did not write.
    EXPECT_TRUE(files::tags(sameSize).isEmpty());
    EXPECT_EQ(contentOf(otherSize), "precious");
    EXPECT_EQ(job(0)["error"], "");
    EXPECT_EQ(job(1)["error"], LocalizedString("component.source.file.already.exist", sameSize));
    EXPECT_EQ(job(2)["error"], LocalizedString("workflow.job.earlier.failed.reason", job(1)["error"].toString()));
}

TEST_F(Engine, AnUploadNeverReplacesARemoteFileAndCountsOnlyTheSameBytesAsDone)
{
    makeFileAtMaster("movie");
    createAsset();
    const TestTransferServer identical("sftp"), other("http");
    // No copy comes first here, so the upload carries the master's own file name, "clip.mov".
    ASSERT_OK(files::write(identical.folder() + "/clip.mov", "movie"));
    const QString theirs = other.folder() + "/clip.mov";
    // Differs from "movie" in the last byte only, at the same size.
    ASSERT_OK(files::write(theirs, "moviE"));
    runWorkflow({sendTo(identical), sendTo(other)});

    ASSERT_TRUE(jobsReach({Done, Failed}));
    EXPECT_EQ(job(0)["error"], "");
    EXPECT_EQ(contentOf(theirs), "moviE");
    const QString address = transfer::TransferClient(other.account()).displayURL("/clip.mov");
    EXPECT_EQ(job(1)["error"], LocalizedString("component.source.file.already.exist", address));
}

TEST_F(Engine, AnUploadThatItsWorkerDiedInIsSentWholeOnTheSecondTry)
{
    // 500 MB, large enough for the worker to be caught in the middle.
    constexpr qint64 kSize = kLargeSize / 2;
    ASSERT_TRUE(QFile::resize(makeFileAtMaster({}), kSize));
    createAsset();
    const TestTransferServer ftp("ftp");
    runWorkflow({sendTo(ftp)});
    // Bytes on the server show that the transfer has begun, under whatever name they are kept for
    // now.
    ASSERT_TRUE(waitUntil([&] { return files::totalSize(ftp.folder()) > 0; }));
    // Stopping the worker before looking for the final name keeps it from finishing in between.
    // SIGKILL works on a stopped process too.
    const int worker = processOf("UploadWorker");
    ::kill(worker, SIGSTOP);
    EXPECT_FALSE(files::exists(ftp.folder() + "/clip.mov"));
    ::kill(worker, SIGKILL);

    // Nobody asks for a retry; the engine has to give the job out again by itself.
    ASSERT_TRUE(jobsReach({Done}));
    // What the dead worker had sent must be gone, or the folder would hold a second name.
    EXPECT_EQ(*files::list(ftp.folder()), QStringList{"clip.mov"});
    EXPECT_EQ(files::totalSize(ftp.folder()), kSize);
}

TEST_F(Engine, ACancelledUploadLeavesNothingOnTheServer)
{
    ASSERT_TRUE(QFile::resize(makeFileAtMaster({}), kLargeSize));
    createAsset();
    const TestTransferServer sftp("sftp");
    runWorkflow({sendTo(sftp)});
    ASSERT_TRUE(waitUntil([&] { return files::totalSize(sftp.folder()) > 0; }));
    EXPECT_OK(engine.connection().call(DXJobControl::cancelWorkflowWithAssetID, {assetID}));

    // A cancelled job ends as failed, with the cancelling as its reason.
    ASSERT_TRUE(jobsReach({Failed}));
    EXPECT_EQ(job(0)["error"], "The transfer was cancelled.");
    // Waited for, since the remains may be removed a little after the job is reported.
    EXPECT_TRUE(waitUntil([&] { return files::list(sftp.folder())->isEmpty(); }));
}

TEST_F(Engine, ACancelledCopyLeavesNothing)
{
    makeLargeMaster();
    createAsset();
    const QString folder = makeFolder("out");
    runWorkflow({copyTo(folder)});
    const int worker = freezeCopyWorker(folder);
    // Nobody sees the copy before it is whole.
    EXPECT_TRUE(files::list(folder)->isEmpty());
    // The worker is still stopped when the cancel is sent, so the copy can't have ended first.
    // Only then is it allowed to go on.
    EXPECT_OK(engine.connection().call(DXJobControl::cancelWorkflowWithAssetID, {assetID}));
    ::kill(worker, SIGCONT);

    ASSERT_TRUE(jobsReach({Failed}));
    EXPECT_EQ(job(0)["error"], "Copying was cancelled.");
    EXPECT_TRUE(files::list(folder)->isEmpty());
}

TEST_F(Engine, AJobSurvivesARepeatedStartAndTheDeathOfItsWorker)
{
    makeLargeMaster();
    createAsset();
    const QString folder = makeFolder("out");
    runWorkflow({copyTo(folder)});
    const int worker = freezeCopyWorker(folder);

    // The repeated start comes while the job is in hand and must neither reset it nor give it out
    // a second time.
    EXPECT_OK(engine.connection().call(DXWorkflowEngine::startWorkFlowWithPort,
                                       {catalog.port(), catalog.localAccount().digest}));
    EXPECT_EQ(job(0)["status"], static_cast<int>(Working));
    ::kill(worker, SIGKILL);

    // With its worker killed, the job has to be done again from the start by another.
    ASSERT_TRUE(jobsReach({Done}));
    EXPECT_EQ(*files::list(folder), QStringList{"Clip 1.mov"});
    EXPECT_EQ(files::totalSize(folder), kLargeSize);
    EXPECT_EQ(files::totalSize(master), kLargeSize);
}

TEST_F(Engine, EveryJobThatAWorkerHeldSurvivesItsDeath)
{
    // Copies run side by side, so a worker that dies may hold several.
    const QString folder = makeFolder("out");
    const QStringList names{"a", "b"};
    for (const QString& name : names) {
        const QString source = makeFile("large/" + name, "");
        ASSERT_TRUE(QFile::resize(source, kLargeSize));
        // Jobs put straight into the queue need no record in the catalog; the asset's ID is just a
        // name to find them by.
        ASSERT_OK(DXSqlite::sharedInstance().addJob({.jobType = JobType::Copy,
                                                     .action = "copy",
                                                     .assetID = name,
                                                     .dbName = "db",
                                                     .input = source,
                                                     .output = folder + "/" + name + ".mov"},
                                                    "run"));
    }
    // Both copies have to be open at once, or the worker would die holding a single job.
    ASSERT_TRUE(copiesBegin(folder, static_cast<int>(names.size())));
    const int worker = processOf("CopyCoordinator");
    ::kill(worker, SIGSTOP);
    ::kill(worker, SIGKILL);

    ASSERT_TRUE(waitUntil(
        [&] {
            return std::ranges::all_of(names, [](const QString& name) {
                const auto jobs = DXSqlite::sharedInstance().searchWorkflowItemsWithAssetID(name, "db");
                // One job for each name: the same entry is run again, and no second one is added
                // for it.
                return jobs->size() == 1 && jobs->value(0).toMap()["status"].toInt() == int(Done);
            });
        },
        120s));
    EXPECT_EQ(*files::list(folder), (QStringList{"a.mov", "b.mov"}));
    EXPECT_EQ(files::totalSize(folder), 2 * kLargeSize);
}

// Many small copies ending at nearly the same time, each with a follower that depends on its
// report. A lost report would leave its follower waiting.
TEST_F(Engine, CopiesEndingTogetherInSeveralFoldersAreEachDoneAndHandTheirCopyOn)
{
    // Each copy is followed by one from its output, which starts only once the first is reported done.
    DXSqlite& queue = DXSqlite::sharedInstance();
    const QStringList firstFolders{makeFolder("first/a"), makeFolder("first/b"), makeFolder("first/c")};
    const QString secondFolder = makeFolder("second");
    // 3 folders with 8 files each make 24 chains, or 48 jobs.
    constexpr int kEach = 8;
    QStringList names;
    for (const QString& folder : firstFolders) {
        for (int index = 0; index < kEach; ++index) {
            const QString name = formatText("%@-%d.mov", paths::fileName(folder), index);
            const auto first = queue.addJob({.jobType = JobType::Copy,
                                             .action = "copy",
                                             .assetID = name,
                                             .dbName = "db",
                                             .input = makeFile("sources/" + name, name.toUtf8()),
                                             .output = folder + "/" + name},
                                            "run");
            ASSERT_OK(first);
            // The link to the first job holds this one back and supplies its real input; the text
            // given here names no file, so a copy begun too early would fail.
            ASSERT_OK(queue.addJob({.jobType = JobType::Copy,
                                    .action = "copy",
                                    .assetID = name,
                                    .dbName = "db",
                                    .input = "replaced by the first copy",
                                    .output = secondFolder + "/" + name,
                                    .prevJobID = *first},
                                   "run"));
            names << name;
        }
    }
    const auto statuses = [&](const QString& name) {
        Statuses found;
        for (const QVariant& each : *queue.searchWorkflowItemsWithAssetID(name, "db"))
            found << static_cast<JobStatus>(each.toMap()["status"].toInt());
        return found;
    };
    ASSERT_TRUE(waitUntil(
        [&] {
            return std::ranges::all_of(names, [&](const QString& name) {
                return statuses(name) == Statuses{Done, Done};
            });
        },
        120s))
        << qPrintable(formatText("%@", queue.searchWorkflowItemsWithDBName("db").valueOr({})));
    for (const QString& name : names) {
        // Names were added folder by folder, eight at a time, so the index divided by 8 finds the
        // folder: "b-1.mov" has index 9 and belongs to the second.
        const QString folder = firstFolders[names.indexOf(name) / kEach];
        EXPECT_EQ(contentOf(folder + "/" + name), name.toUtf8());
        EXPECT_EQ(contentOf(secondFolder + "/" + name), name.toUtf8());
    }
    EXPECT_EQ(files::list(secondFolder)->size(), names.size()); // no hidden name left behind
}

// Two pairs race for one name each: a and b bring the same bytes, c and d different ones.
TEST_F(Engine, CopiesSideBySideToOneNameKeepOneWholeFile)
{
    const QByteArray first(30'000'000, 'a');
    const QByteArray second(30'000'000, 'b');
    const QString folder = makeFolder("out");
    const struct {
        const char* asset;
        const QByteArray& bytes;
        const char* output;
    } jobs[] = {
        {"a", first, "same.mov"}, {"b", first, "same.mov"}, {"c", first, "other.mov"}, {"d", second, "other.mov"}};
    for (const auto& job : jobs) {
        ASSERT_OK(DXSqlite::sharedInstance().addJob({.jobType = JobType::Copy,
                                                     .action = "copy",
                                                     .assetID = job.asset,
                                                     .dbName = "db",
                                                     .input = makeFile(QString("sources/") + job.asset, job.bytes),
                                                     .output = folder + "/" + job.output},
                                                    "run"));
    }
    const auto status = [](const char* asset) {
        const auto found = DXSqlite::sharedInstance().searchWorkflowItemsWithAssetID(asset, "db");
        return static_cast<JobStatus>(found->value(0).toMap().value("status", int(Waiting)).toInt());
    };
    // Waiting and Working sort before the statuses of ended jobs, so this waits until all four
    // have ended, well or badly.
    ASSERT_TRUE(waitUntil(
        [&] { return std::ranges::none_of(jobs, [&](const auto& job) { return status(job.asset) <= Working; }); }));

    EXPECT_EQ(status("a"), Done);
    // Whichever of the two comes second finds its own bytes already there, and that counts as
    // done.
    EXPECT_EQ(status("b"), Done);
    // Which of the two wins is open, but exactly one may, and the file must then hold the winner's
    // bytes from end to end.
    EXPECT_NE(status("c"), status("d"));
    EXPECT_TRUE(contentOf(folder + "/same.mov") == first);
    EXPECT_TRUE(contentOf(folder + "/other.mov") == (status("c") == Done ? first : second));
    EXPECT_EQ(*files::list(folder), (QStringList{"other.mov", "same.mov"}));
}

/// Copy jobs of their own, by asset name, beside the fixture's workflow.
class EngineCopies : public Engine {
protected:
    /// The source of the copy of that name, made where it is not there yet.
    static QString sourceOf(const QString& name)
    {
        // A file that is there already is left as it is: a test may have set a gate on it or
        // stretched it before the copy is added.
        const QString source = scratchPath("sources/" + name);
        return files::exists(source) ? source : makeFile("sources/" + name, "bytes");
    }

    void addCopy(const QString& name)
    {
        ASSERT_OK(DXSqlite::sharedInstance().addJob({.jobType = JobType::Copy,
                                                     .action = "copy",
                                                     .assetID = name,
                                                     .dbName = "db",
                                                     .input = sourceOf(name),
                                                     .output = folder + "/" + name + ".mov"},
                                                    "run"));
    }

    /// Adds copies that the engine finds in the queue together, in one step: otherwise the lanes could begin the
    /// first ones, and ask ahead, before the others are there.
    void addCopiesTogether(const QStringList& names)
    {
        ASSERT_OK(DXSqlite::sharedInstance().inOneStep([&] {
            for (const QString& name : names)
                addCopy(name);
        }));
    }

    static QVariantMap jobOf(const QString& name)
    {
        return DXSqlite::sharedInstance().searchWorkflowItemsWithAssetID(name, "db")->value(0).toMap();
    }
    static JobStatus statusOf(const QString& name)
    {
        // A name without a job reads as Waiting.
        return static_cast<JobStatus>(jobOf(name).value("status", int(Waiting)).toInt());
    }
    // All of the names have to show the status in one and the same look.
    static bool allReach(const QStringList& names, JobStatus status)
    {
        return waitUntil(
            [&] { return std::ranges::all_of(names, [&](auto& name) { return statusOf(name) == status; }); });
    }

    const QString folder = makeFolder("out");
};

TEST_F(EngineCopies, CopiesGoOnBesideOneThatIsHeldUp)
{
    // The lanes take jobs ahead of time, and none of those may wait for the lane that is held.
    OpenGate gate(sourceOf("held"), "CopyCoordinator");
    if (!gate.isArmed())
        GTEST_SKIP() << "Watching the opening of files is not permitted here.";
    addCopy("held");
    // Eight copies for the lanes that are left, so each of those has to take several in turn.
    const QStringList others{"a", "b", "c", "d", "e", "f", "g", "h"};
    for (const QString& name : others)
        addCopy(name);
    // From here on the lane is known to be held, and the others can't owe their success to its
    // having finished early.
    ASSERT_TRUE(gate.waitUntilMet());

    EXPECT_TRUE(allReach(others, Done));
    EXPECT_EQ(statusOf("held"), Working);
    gate.release();
    EXPECT_TRUE(allReach({"held"}, Done));
    // The eight others and the held one, with nothing hidden beside them.
    EXPECT_EQ(files::list(folder)->size(), others.size() + 1);
}

TEST_F(EngineCopies, ACancelReachesACopyTakenAheadOfAFreeLane)
{
    // Every copy is held at its start, so four lanes hold four of them and the other two are taken ahead and wait for
    // a lane; which ones depends on the order in which the answers come.
    const QStringList all{"copy 1", "copy 2", "copy 3", "copy 4", "copy 5", "copy 6"};
    std::map<QString, OpenGate> gates;
    for (const QString& name : all) {
        if (!gates.try_emplace(name, sourceOf(name), "CopyCoordinator").first->second.isArmed())
            GTEST_SKIP() << "Watching the opening of files is not permitted here.";
    }
    addCopiesTogether(all);
    const auto unbegun = [&] {
        QStringList waiting;
        for (const auto& [name, gate] : gates) {
            if (!gate.hasMet())
                waiting.append(name);
        }
        return waiting;
    };
    // Once four copies are held no lane is free, so the two names left over stay the same until
    // the gates open.
    ASSERT_TRUE(waitUntil([&] { return unbegun().size() == 2; }));
    const QStringList ahead = unbegun();
    // The queue calls a job Working as soon as a worker has taken it, even though its copy has not
    // begun.
    ASSERT_TRUE(allReach(ahead, Working));
    const QString cancelled = ahead[0];

    EXPECT_OK(engine.connection().call(DXJobControl::cancelWorkflowWithAssetID, {cancelled}));
    // Opening the gates frees the lanes. The other job taken ahead must then be copied, and the
    // cancelled one must not.
    gates.clear();
    QStringList done = all;
    done.removeOne(cancelled);
    EXPECT_TRUE(allReach(done, Done));
    EXPECT_TRUE(allReach({cancelled}, Failed));
    EXPECT_EQ(jobOf(cancelled)["error"], "Copying was cancelled.");
    EXPECT_FALSE(files::exists(folder + "/" + cancelled + ".mov"));
}

TEST_F(EngineCopies, ALongCopyTakesNoJobAheadThatWouldBeShownWorkingWhileItWaits)
{
    // Every lane is held at the start of a copy of more than 64 MB, so no lane will be free for a while.
    const QStringList held{"long a", "long b", "long c", "long d"};
    // A list keeps each gate at its place in memory while more are added.
    std::list<OpenGate> gates;
    for (const QString& name : held) {
        const QString source = makeFile("sources/" + name, "bytes");
        // 65 MB lies just above the limit of 64 MB. Stretching the file by truncate() takes hardly
        // any room on disk.
        ASSERT_EQ(::truncate(QFile::encodeName(source).constData(), 65 * 1024 * 1024), 0);
        if (!gates.emplace_back(source, "CopyCoordinator").isArmed())
            GTEST_SKIP() << "Watching the opening of files is not permitted here.";
    }
    addCopiesTogether(held + QStringList{"after them"});
    for (const OpenGate& gate : gates)
        ASSERT_TRUE(gate.waitUntilMet());
    ASSERT_TRUE(allReach(held, Working));

    // Success here is that nothing happens: the fifth job gets half a second to be taken wrongly
    // and has to be Waiting all that time.
    EXPECT_FALSE(waitUntil([] { return statusOf("after them") != Waiting; }, std::chrono::milliseconds(500)));
    gates.clear();
    EXPECT_TRUE(allReach(held + QStringList{"after them"}, Done));
}

TEST_F(Engine, AJobSurvivesTheDeathOfTheEngine)
{
    makeLargeMaster();
    createAsset();
    const QString folder = makeFolder("out");
    runWorkflow({copyTo(folder)});
    // The copy is under way, so the job is Working in the queue when the engine dies.
    ASSERT_TRUE(copyBegins(folder));
    ::kill(engine.connection().peerProcessID(), SIGKILL);

    // The test calls no second start; the job has to be finished all the same, with one whole file
    // as its result.
    ASSERT_TRUE(jobsReach({Done}));
    EXPECT_EQ(*files::list(folder), QStringList{"Clip 1.mov"});
    EXPECT_EQ(files::totalSize(folder), kLargeSize);
}

TEST_F(Engine, APreviewWaitsForTheBuiltInTranscoderAndThenMarksItsAsset)
{
    testmedia::makeClip(master);
    createAsset({{"previewpath", "/Media/Preview/a/clip.mp4"}, {"thumbnailpath", "/Media/Thumbnail/a/clip.jpg"}});
    // With this value the preview has to stay in the queue; setting it to 0 further down lets it
    // run.
    ASSERT_OK(sharedPreferences::settings().setValue(sharedPreferences::kTranscoderType, 1));
    engine.addLowresTranscodingJobWithAsset(asset(), library.packageFolder, library.dbName, false);
    runWorkflow({copyTo(makeFolder("out"))});
    // The copy was added after the preview and is finished before it, so a waiting preview holds
    // up no other kind of job.
    ASSERT_TRUE(waitUntil([&] { return jobs().size() == 2 && files::exists(scratchPath("out/Clip 1.mov")); }));
    EXPECT_EQ(*DXSqlite::sharedInstance().countOfQueueWithJobType(JobType::Preview), 1);
    // The engine loads its HTTP client only to mark an asset, and the keyring's library only for a transfer.
    const int engineProcess = engine.connection().peerProcessID();
    for (const char* library : {"libcurl.so.4", "libsecret-1.so.0", "libmicrohttpd.so.12"})
        EXPECT_FALSE(hasLoaded(library, engineProcess)) << library;

    ASSERT_OK(sharedPreferences::settings().setValue(sharedPreferences::kTranscoderType, 0));
    // No new job is added: the change of the setting alone has to set the waiting preview going.
    ASSERT_TRUE(jobsReach({Done, Done}));
    EXPECT_TRUE(asset()["haspreview"].toBool());
    EXPECT_TRUE(hasLoaded("libcurl.so.4", engineProcess));
    EXPECT_EQ(testmedia::ffprobeStream(library.file("/Media/Preview/a/clip.mp4"), "video")["codec_name"], "h264");
}

TEST_F(Engine, APreviewOfMediaThatTurnsOutUnreadableIsNamedNoLonger)
{
    // The record names a master, but no file is made for it yet.
    createAsset({{"previewpath", "/Media/Preview/a/clip.mp4"}});
    engine.addLowresTranscodingJobWithAsset(asset(), library.packageFolder, library.dbName, false);
    // A master that is away may come back, and a retry then makes the preview that the record names.
    ASSERT_TRUE(jobsReach({Failed}));
    EXPECT_EQ(asset()["previewpath"], "/Media/Preview/a/clip.mp4");

    // One cut short since its import never gives a preview.
    makeFileAtMaster(contentOf(testmedia::makeClip("whole.mov")).left(300));
    engine.retryJobWithID(job(0)["jobid"].toString());
    // The job stood at Failed before the retry too, so its status can't show that the second try
    // is over. The record's change can, and is waited for first.
    EXPECT_TRUE(waitUntil([&] { return asset()["previewpath"] == ""; }, 60s));
    EXPECT_TRUE(jobsReach({Failed}));
    EXPECT_FALSE(files::exists(library.file("/Media/Preview/a/clip.mp4")));
}
