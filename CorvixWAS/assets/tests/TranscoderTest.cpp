/*
 * Plays an outside transcoder that takes jobs from the server by HTTP and reports on them, then
 * checks the asset records and the queue. `take` asks for a waiting job and `report` sends its
 * state back, while `addJob` puts jobs into the queue directly, with no import behind them. A job
 * moves from waiting to working when it is taken, and to done or failed by a report from the
 * account that holds it. `switchOn` has to run before a job can be taken.
 */
#include "CorvixWAS/assets/tests/AssetTest.h"
#include "platform/PropertyList.h"
#include "platform/sqlite/Database.h"
#include "tests/media/TestMedia.h"
#include "workflow/DXSqlite.h"

class Transcoder : public AssetTest {
protected:
    static void switchOn()
    {
        ASSERT_OK(plist::write(DXBookmarkUtil::preferencePlist(),
                               Map{{"transcoder_type", 1}, {"want_make_lowres", 1}, {"lowres_width", 640}}));
    }
    static QString addJob(JobType type, const QString& dbName)
    {
        DXJobItem job;
        job.jobType = type;
        job.action = "action";
        job.assetID = "asset";
        job.dbName = dbName;
        return *DXSqlite::sharedInstance().addJob(job, "run");
    }
    // The reply is returned whole, so a test can look at either the error code or the job, which
    // is the first of its items.
    Map take(const QString& type, const As& account = {}) const
    {
        return catalog.get("components/transcoder/job/" + type, account);
    }
    Map report(const List& items, const As& account = {}) const
    {
        return catalog.postItems("components/transcoder/job/update", items, account);
    }
};

TEST_F(Transcoder, MakesThePreviewOfAnImportedReference)
{
    // Without the preferences that `switchOn` writes, the request fails outright, which is a
    // different answer from having no job to give.
    EXPECT_EQ(codeOf(take("0")), ErrorCodeOperationFailed);
    switchOn();
    const QString source = testmedia::makeClip("card/a.mov");
    const QString id = complete(create("a.mov", {{"importtype", 0}, {"importfrompath", source}, {"project", "P"}}));

    Map job = itemsOf(take("0")).value(0);
    // The job reads the clip from its place on the card, not from a path in the library.
    EXPECT_EQ(job["source"], source);
    EXPECT_EQ(job["destination"], fileOf(id, "previewpath"));
    EXPECT_FALSE(job.contains("input"));
    EXPECT_EQ(job["data"].toMap()["width"], 800);
    // The only job is working now, and a working job isn't handed out again.
    EXPECT_EQ(codeOf(take("0")), ErrorCodeNotFoundItems);

    // The second item names no job. It gets an empty entry at its own place in the reply and
    // doesn't spoil the first: two items in, two entries out.
    const Map reply = report({Map{{"jobid", job["jobid"]}, {"status", 1}, {"progress", 42.5}}, Map{{"status", 0}}});
    EXPECT_EQ(codeOf(reply), 0);
    EXPECT_EQ(reply["items"], QVariant(List{Map{{"jobid", job["jobid"]}}, Map()}));
    EXPECT_EQ(jobsOf(id).value(0).toMap()["progress"].toDouble(), 42.5);

    // Done only once the preview is where the job said, and only for the job's own asset.
    const QString other = importCopy("other.mov");
    job["status"] = 0;
    job["assetid"] = other;
    // The refusal leaves the job working, so the same report can be sent again once the file is
    // there.
    EXPECT_EQ(codeOf(report({job})), ErrorCodeNotFoundFile);
    EXPECT_FALSE(stored(id)["haspreview"].toBool());
    EXPECT_EQ(jobsOf(id).value(0).toMap()["status"].toInt(), static_cast<int>(JobStatus::Working));

    ASSERT_OK(files::makeFolder(paths::parent(job["destination"].toString())));
    // Any content will do here: five letters of text are accepted, so the report depends on the
    // file being there, not on its being a movie.
    ASSERT_OK(files::write(job["destination"].toString(), "movie"));
    EXPECT_EQ(codeOf(report({job})), 0);
    EXPECT_EQ(jobsOf(id).value(0).toMap()["status"].toInt(), static_cast<int>(JobStatus::Done));
    EXPECT_EQ(stored(id)["haspreview"], true);
    EXPECT_FALSE(stored(other)["haspreview"].toBool());
    EXPECT_EQ(codeOf(report({job})), ErrorCodeNoAuthority) << "a job is reported done once";

    // The duplicate of an asset that has a preview gets a preview job of its own.
    const QString duplicate = idOf(post("duplicate/create", {withID(id)}));
    // The job may be queued after the reply has gone out, so the test waits for it.
    EXPECT_TRUE(support::waitUntil([&] { return jobsOf(duplicate).size() == 1; }));
}

TEST_F(Transcoder, AFailedPreviewOfMediaThatTurnsOutUnreadableIsNamedNoLonger)
{
    switchOn();
    const QString source = testmedia::makeClip("card/a.mov");
    const QString id = complete(create("a.mov", {{"importtype", 0}, {"importfrompath", source}, {"project", "P"}}));
    const QString named = stored(id)["previewpath"].toString();
    const auto fail = [&] {
        Map job = itemsOf(take("0")).value(0);
        // Inserting a map replaces the values of keys that exist already, so -1 wins over any
        // status the job came with.
        job.insert({{"status", -1}, {"error", "no room"}});
        EXPECT_EQ(codeOf(report({job})), 0);
        return job["jobid"].toString();
    };
    const QString jobID = fail();
    EXPECT_EQ(stored(id)["previewpath"], named) << "a retry makes the preview of a clip that can be read";

    // The asset is a reference to this very file, so cutting it to 300 bytes makes the asset's own
    // media unreadable before the second failure.
    ASSERT_OK(files::write(source, support::contentOf(source).left(300)));
    // A failed job isn't waiting any more. The retry puts it back, so that `fail` can take it a
    // second time.
    ASSERT_OK(DXSqlite::sharedInstance().retryJobWithID(jobID));
    fail();
    EXPECT_EQ(stored(id)["previewpath"], "");
    EXPECT_EQ(jobsOf(id).value(0).toMap()["status"].toInt(), static_cast<int>(JobStatus::Failed));
}

TEST_F(Transcoder, TouchesOnlyTranscodeJobsOfItsUsersLibraries)
{
    switchOn();
    const support::Account user = catalog.addUser("farm", {library});
    // The order of queuing matters: the foreign job and the copy job are older than `own`, so the
    // farm gets `own` only if both are passed over.
    const QString foreign = addJob(JobType::Transcode, catalog.addLibrary().dbName);
    const QString copy = addJob(JobType::Copy, library.dbName);
    const QString own = addJob(JobType::Transcode, library.dbName);

    const QString others = addJob(JobType::Transcode, library.dbName);
    EXPECT_EQ(itemsOf(take("x", user)).value(0)["jobid"], own);
    EXPECT_EQ(itemsOf(take("1", catalog.addUser("other farm", {library}))).value(0)["jobid"], others);
    // The foreign job is still waiting at this point, yet this user is told that there is none.
    EXPECT_EQ(codeOf(take("1", user)), ErrorCodeNotFoundItems);
    const auto report = [&](const QString& jobID, int status) {
        // The lambda hides the member function of the same name, hence `this->`.
        return codeOf(this->report({Map{{"jobid", jobID}, {"status", status}, {"destination", "/etc/passwd"}}}, user));
    };
    // Done, failed and in progress are all tried, since a refusal must not depend on the state
    // reported.
    for (const int status : {0, -1, 1}) {
        EXPECT_EQ(report(foreign, status), ErrorCodeNoAuthority);
        EXPECT_EQ(report(copy, status), ErrorCodeNoAuthority);
        EXPECT_EQ(report(others, status), ErrorCodeNoAuthority) << "handed to another transcoder";
        EXPECT_EQ(report("999", status), ErrorCodeNotFoundItems);
    }
    EXPECT_EQ(report(own, 1), 0);
    EXPECT_EQ(report(own, 0), 0);
    // The default account reaches the other library too, and finds its job still waiting: the
    // refused reports changed nothing.
    EXPECT_EQ(itemsOf(take("1")).value(0)["jobid"], foreign);
}

TEST_F(Transcoder, AJobIsTakenByAnEditorAndStaysTheirsWhileTheyReport)
{
    switchOn();
    const support::Account reader = catalog.addUser("reader", {library});
    const support::Account farm = catalog.addUser("farm", {library});
    const support::Account other = catalog.addUser("other farm", {library});
    const QString job = addJob(JobType::Transcode, library.dbName);
    const auto progress = [&](const support::Account& account) {
        return codeOf(report({Map{{"jobid", job}, {"status", 1}, {"progress", 10}}}, account));
    };
    // A connection of the test's own to the queue's file, for reading states and shifting times
    // without going through the server.
    const auto queue = *sqlite::Database::open(DXSqlite::sharedInstance().filePath());
    const auto status = [&] {
        return static_cast<JobStatus>(queue->scalar("SELECT status FROM WorkflowJob WHERE jobid = ?", {job})->toInt());
    };

    catalog.changeLibrary(library, {{"editable", false}});
    EXPECT_EQ(codeOf(take("1", reader)), ErrorCodeNotEditableLibrary);
    EXPECT_EQ(codeOf(take("1", catalog.addUser("stranger", {}))), ErrorCodeNoAuthority);
    // Neither refusal may use up the job, or the farm would find nothing to take below.
    EXPECT_EQ(status(), JobStatus::Waiting);

    catalog.changeLibrary(library, {{"editable", true}});
    ASSERT_EQ(itemsOf(take("1", farm)).value(0)["jobid"], job);

    // The holder is stored with the job: neither the service nor the engine starting again takes it away.
    catalog.restart();
    ASSERT_OK(DXSqlite::sharedInstance().checkWorkflowData());
    EXPECT_EQ(status(), JobStatus::Working);
    EXPECT_EQ(progress(farm), 0);
    EXPECT_EQ(codeOf(take("1", other)), ErrorCodeNotFoundItems);

    // A holder silent for longer than the limit has let the job go, to the next who asks.
    const auto silence = [&](std::chrono::minutes length) {
        // Moves the last sign of life back instead of waiting. `heard` counts in seconds, so a
        // length of 2 minutes takes off 120.
        ASSERT_OK(queue->execute("UPDATE WorkflowJobHolder SET heard = heard - ?", {qint64(length.count() * 60)}));
    };
    // A minute on either side of the limit leaves room for the time that the test itself takes.
    silence(DXSqlite::kHoldLimit - 1min);
    EXPECT_EQ(codeOf(take("1", other)), ErrorCodeNotFoundItems);
    EXPECT_EQ(progress(farm), 0) << "a report renews the hold";
    silence(DXSqlite::kHoldLimit + 1min);
    EXPECT_EQ(itemsOf(take("1", other)).value(0)["jobid"], job);
    // Once the job has passed to another account, a late report from the former holder is refused
    // and can't disturb the new one's work.
    EXPECT_EQ(progress(farm), ErrorCodeNoAuthority);
    EXPECT_EQ(progress(other), 0);
    EXPECT_EQ(codeOf(report({Map{{"jobid", job}, {"status", 0}, {"destination", "/tmp/out.mov"}}}, other)), 0);
    EXPECT_EQ(status(), JobStatus::Done);
    EXPECT_EQ(progress(other), ErrorCodeNoAuthority);
}
