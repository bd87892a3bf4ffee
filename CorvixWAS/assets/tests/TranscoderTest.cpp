#include "CorvixWAS/assets/tests/AssetTest.h"
#include "platform/PropertyList.h"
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
    Map take(const QString& type, const As& account = {}) const
    {
        return catalog.get("components/transcoder/job/" + type, account);
    }
    Map report(const List& items, const As& account = {}) const
    {
        return catalog.postItems("components/transcoder/job/update", items, account);
    }
    List jobsOf(const QString& id) const
    {
        return catalog.get(library.path("assets/" + id + "/workflows"))["workflows"].toList();
    }
};

TEST_F(Transcoder, MakesThePreviewOfAnImportedReference)
{
    EXPECT_EQ(codeOf(take("0")), ErrorCodeOperationFailed);
    switchOn();
    const QString source = support::makeFile("card/a.mov");
    const QString id = complete(create("a.mov", {{"importtype", 0}, {"importfrompath", source}, {"project", "P"}}));

    Map job = itemsOf(take("0")).value(0);
    EXPECT_EQ(job["source"], source);
    EXPECT_EQ(job["destination"], fileOf(id, "previewpath"));
    EXPECT_FALSE(job.contains("input"));
    EXPECT_EQ(job["data"].toMap()["width"], 800);
    EXPECT_EQ(codeOf(take("0")), ErrorCodeNotFoundItems);

    const Map reply = report({Map{{"jobid", job["jobid"]}, {"status", 1}, {"progress", 42.5}}, Map{{"status", 0}}});
    EXPECT_EQ(codeOf(reply), 0);
    EXPECT_EQ(reply["items"], QVariant(List{Map{{"jobid", job["jobid"]}}, Map()}));
    EXPECT_EQ(jobsOf(id).value(0).toMap()["progress"].toDouble(), 42.5);

    job["status"] = 0;
    EXPECT_EQ(codeOf(report({job})), 0);
    EXPECT_EQ(jobsOf(id).value(0).toMap()["status"].toInt(), static_cast<int>(JobStatus::Done));
    EXPECT_EQ(stored(id)["haspreview"], true);

    // The duplicate of an asset that has a preview gets a preview job of its own.
    const QString duplicate = idOf(post("duplicate/create", {withID(id)}));
    EXPECT_TRUE(support::waitUntil([&] { return jobsOf(duplicate).size() == 1; }));
}

TEST_F(Transcoder, TouchesOnlyTranscodeJobsOfItsUsersLibraries)
{
    switchOn();
    const support::Account user = catalog.addUser("farm", {library});
    const QString foreign = addJob(JobType::Transcode, catalog.addLibrary().dbName);
    const QString copy = addJob(JobType::Copy, library.dbName);
    const QString own = addJob(JobType::Transcode, library.dbName);

    EXPECT_EQ(itemsOf(take("x", user)).value(0)["jobid"], own);
    EXPECT_EQ(codeOf(take("1", user)), ErrorCodeNotFoundItems);
    const auto done = [&](const QString& jobID) {
        return codeOf(
            report({Map{{"jobid", jobID}, {"status", 0}, {"jobtype", 0}, {"destination", "/etc/passwd"}}}, user));
    };
    EXPECT_EQ(done(foreign), ErrorCodeNoAuthority);
    EXPECT_EQ(done(copy), ErrorCodeNoAuthority);
    EXPECT_EQ(done("999"), ErrorCodeNotFoundItems);
    EXPECT_EQ(done(own), 0);
    EXPECT_EQ(itemsOf(take("1")).value(0)["jobid"], foreign);
}
