/*
 * Tests the duplication of assets from the request to the finished files, along with refusals, a
 * killed agent and a copy given up. A request only starts a job: an agent process makes the copy,
 * and its progress stands in a table that the tests reach through DXDuplicateSqlite. They
 * therefore wait with awaitEnd before they look at the results. Two tests freeze the agent in the
 * middle of its work, for which they need a master that takes a while to copy.
 */
#include "CorvixWAS/assets/tests/AssetTest.h"
#include "CorvixWAS/duplicates/DuplicateNames.h"
#include "CorvixWAS/duplicates/jobs/DXDuplicateSqlite.h"
#include "platform/sqlite/Database.h"
#include "service-links/request/DXBookmarkUtil.h"
#include "tests/media/TestMedia.h"

#include <csignal>

using server::DXDuplicateSqlite;

class Duplicates : public AssetTest {
protected:
    QString duplicate(const QString& originID) const { return idOf(post("duplicate/create", {withID(originID)})); }
    Map status(const QString& id) const { return itemsOf(post("duplicate/search", {withID(id)})).value(0); }

    // The importstatus is 1 while the copy is under way, 0 once it is done and -1 when it has
    // failed. A reply without that key ends the wait too, so a caller that needs success must
    // check for 0.
    Map awaitEnd(const QString& id) const
    {
        EXPECT_TRUE(support::waitUntil([&] { return status(id)["importstatus"] != 1; }, 120s));
        return status(id);
    }

    /// A master that takes long enough to copy for a test to step in.
    QString importLarge() const
    {
        QFile master(library.file(masterPath("large.bin")));
        // Sets the length without the test writing that many bytes itself. A later check of the
        // copy's size relies on the same number.
        EXPECT_TRUE(master.open(QFile::WriteOnly) && master.resize(600'000'000));
        return importCopy("large.bin");
    }

    /// Holds the agent still in the middle of a copy, and gives its process ID.
    int freezeAgentDuring(const QString& id) const
    {
        // Above 0 percent the copy has really begun. A missing progress entry ends the wait as
        // well, because the job may be over by then.
        EXPECT_TRUE(support::waitUntil([&] {
            const auto progress = DXDuplicateSqlite::sharedInstance().progressWithDuplicateID(id);
            return !progress || progress->percent > 0;
        }));
        const QByteArray server = QByteArray::number(catalog.control().peerProcessID());
        // "-P" limits the search to children of this catalog's server, so the agent of another
        // running service is not touched.
        const int agent = support::run("pgrep", {"-P", server, "-f", "CorvixDuplicateWorker"}).trimmed().toInt();
        // The text converts to 0 when no process or more than one was found. Calling kill with 0
        // would stop the test's own process group, so the number is checked first. It throws
        // because the ASSERT macros need a function that returns nothing.
        if (agent <= 0 || ::kill(agent, SIGSTOP) != 0)
            throw std::runtime_error("The duplicate agent is not running");
        return agent;
    }

    // The file name does not matter here: only its folder is listed.
    QStringList masters() const { return *files::list(paths::parent(library.file(masterPath("any")))); }
};

TEST(DuplicateNames, CountOnAFinalWholeWordOnly)
{
    // The first of the present files is the one to duplicate. With "clip copy.mov" taken, a copy
    // of it becomes "clip copy 2.mov", not "clip copy copy.mov". "Photocopy" merely ends in those
    // letters and "copy of a" begins with the word, so both get a new " copy". The last case has
    // no extension, and its new name ends in a point.
    const struct {
        QStringList present;
        QString name, expectedFile, expectedName;
    } cases[] = {
        {{"clip.mov"}, "Interview", "clip copy.mov", "Interview copy"},
        {{"clip.mov", "clip copy.mov", "clip copy 2.mov"}, "Interview", "clip copy 3.mov", "Interview copy 3"},
        {{"clip copy.mov", "clip.mov"}, "Interview copy", "clip copy 2.mov", "Interview copy 2"},
        {{"clip Copy 2.mov"}, "Interview COPY 2", "clip copy 2.mov", "Interview copy 2"},
        {{"Photocopy.mov"}, "Photocopy test", "Photocopy copy.mov", "Photocopy test copy"},
        {{"copy of a.c++"}, "copy of a", "copy of a copy.c++", "copy of a copy"},
        {{"clip", "clip copy."}, "Clip", "clip copy 2.", "Clip copy 2"},
    };
    for (int number = 0; const auto& [present, name, expectedFile, expectedName] : cases) {
        const QString folder = QString::number(++number);
        for (const QString& file : present)
            support::makeFile(folder + '/' + file);
        const QString file = server::availableDuplicateFileNameWithPath(support::scratchPath(folder), present.first());
        EXPECT_EQ(file, expectedFile);
        // The asset's name takes its number from the file chosen above: "clip copy 3.mov" turns
        // "Interview" into "Interview copy 3", although no other asset has that name.
        EXPECT_EQ(server::availableAssetNameWithMasterFilePath(file, name), expectedName);
    }
}

TEST_F(Duplicates, ACopyGetsItsOwnFilesAndLeavesTheOriginsAlone)
{
    const QString master = testmedia::makeClip(library.file(masterPath("clip.mov")));
    const QString origin = importCopy("clip.mov", {{"rating", 4}});
    const Map created = itemsOf(post("duplicate", {withID(origin)})).value(0);
    // The reply comes while the copy is still under way, yet it already has the new name and the
    // values taken over from the origin.
    EXPECT_EQ(created["importstatus"], 1);
    EXPECT_EQ(created["name"], "clip copy");
    EXPECT_EQ(created["originid"], origin);
    EXPECT_EQ(created["rating"], 4);

    const QString id = created["_id"].toString();
    const Map end = awaitEnd(id);
    EXPECT_EQ(end["importstatus"], 0);
    EXPECT_EQ(end["progress"].toInt(), 100);
    EXPECT_EQ(end["assetmeta"].toMap()["masterpath"], masterPath("clip copy.mov"));
    // The preview is named after the copy's whole file name, extension included, with ".mp4"
    // added.
    EXPECT_TRUE(fileOf(id, "previewpath").endsWith("/Media/Preview/2024/03/05/140709/clip copy.mov.mp4"));
    EXPECT_EQ(support::contentOf(fileOf(id, "masterpath")), support::contentOf(master));
    EXPECT_TRUE(appears(fileOf(id, "thumbnailpath")));

    ASSERT_EQ(codeOf(post("assets/delete", {withID(id)})), 0);
    // Deleting the duplicate must take only its own files: the origin keeps its master and its
    // catalog folder.
    EXPECT_EQ(masters(), QStringList{"clip.mov"});
    EXPECT_TRUE(files::isFolder(fileOf(origin, "catalogpath")));
}

TEST_F(Duplicates, AReferenceIsCopiedBesideItsSource)
{
    const QString source = testmedia::makeStill("card/still.png");
    const QString id = duplicate(importReference(source));
    EXPECT_EQ(awaitEnd(id)["importstatus"], 0);
    const QString copy = support::scratchPath("card/still copy.png");
    // In the package the master is only a link. The copy itself lies next to the source, and
    // importfrompath names that new file.
    EXPECT_EQ(files::linkTarget(fileOf(id, "masterpath")).valueOr({}), copy);
    EXPECT_EQ(stored(id)["importfrompath"], copy);
    EXPECT_EQ(support::contentOf(copy), support::contentOf(source));
    EXPECT_TRUE(appears(fileOf(id, "previewpath")));
}

TEST_F(Duplicates, NameOnlyThePicturesThatTheyMake)
{
    const QByteArray whole = support::contentOf(testmedia::makeStill("whole.jpg", {2400, 1800}));
    // One cut short before its import, and so marked; one cut short since, whose record still tells its size.
    ASSERT_OK(files::write(library.file(masterPath("cut.jpg")), whole.left(500)));
    const QString marked = importCopy("cut.jpg");
    ASSERT_OK(files::write(library.file(masterPath("later.jpg")), whole));
    const QString told = importCopy("later.jpg");
    // The preview must be there before the file is cut short, so that the record was made from the
    // intact picture.
    ASSERT_TRUE(appears(fileOf(told, "previewpath")));
    ASSERT_OK(files::write(library.file(masterPath("later.jpg")), whole.left(500)));
    // A movie cut short names no preview to be made later either.
    const QByteArray clip = support::contentOf(testmedia::makeClip("whole.mov"));
    ASSERT_OK(files::write(library.file(masterPath("cut.mov")), clip.left(300)));
    const QString movie = importCopy("cut.mov");

    for (const QString& origin : {marked, told, movie}) {
        const QString id = duplicate(origin);
        EXPECT_EQ(awaitEnd(id)["importstatus"], 0);
        // The end of the copy does not settle this: a record may name its pictures until making
        // them has failed, and only then are the names cleared.
        EXPECT_TRUE(support::waitUntil([&] {
            return stored(id).value("thumbnailpath").toString().isEmpty() &&
                   stored(id).value("previewpath").toString().isEmpty();
        })) << testing::PrintToString(QVariant(stored(id)));
    }
    support::settle();
    for (const char* folder : {"Thumbnail", "Preview"}) {
        const QString path = library.packageFolder + "/Media/" + folder + "/2024/03/05/140709";
        // The duplicates have "copy" in their file names, which tells their pictures from those of
        // the origins, such as the ones of "later.jpg".
        EXPECT_FALSE(files::list(path).valueOr({}).join('/').contains("copy")) << folder;
    }
}

TEST_F(Duplicates, RefusesWhatItCannotCopy)
{
    // In order: a text that is no ID, an ID that matches no asset, an asset whose master was never
    // delivered, and a file in a format that is not copied.
    const QList<std::pair<QString, int>> cases{{"abc", ErrorCodeInvalidParameter},
                                               {QString(24, 'f'), ErrorCodeNotFoundItems},
                                               {create("missing.mov"), ErrorCodeNotFoundFile},
                                               {importCopy("a.R3D"), ErrorCodeNotSuporrtedFormat}};
    for (const auto& [id, code] : cases)
        EXPECT_EQ(codeOf(post("duplicate/create", {withID(id)})), code);
    EXPECT_EQ(status(QString(24, 'f'))["errorcode"], ErrorCodeNotFoundItems);

    // Neither a job of an absent library nor one whose origin is gone holds up the next.
    const QString orphan = create("orphan", {{"importstatus", 1}});
    DXDuplicateSqlite& jobs = DXDuplicateSqlite::sharedInstance();
    // Both jobs go straight into the table, ahead of the valid one that is requested afterwards.
    ASSERT_OK(jobs.addDuplicateJobWithOriginID(QString(24, 'f'), "waiting", "absent"));
    ASSERT_OK(jobs.addDuplicateJobWithOriginID(QString(24, 'f'), orphan, library.dbName));
    const Map mixed = post("duplicate/create", {Map(), withID(importCopy("b.txt"))});
    EXPECT_EQ(codeOf(mixed), 0);
    // The valid item was second in its request. That it ends well shows that the two jobs before
    // it did not block the queue.
    EXPECT_EQ(awaitEnd(idOf(mixed, 1))["importstatus"], 0);
    EXPECT_EQ(awaitEnd(orphan)["importstatus"], -1);
    // The job of the absent library is neither dropped nor failed; it stays in the table without
    // progress.
    const auto waiting = jobs.progressWithDuplicateID("waiting");
    ASSERT_TRUE(waiting);
    EXPECT_EQ(waiting->percent, 0);
    EXPECT_EQ(waiting->error, "");

    // The agent alone may write a reason into its row, which the search then gives.
    const auto table = sqlite::Database::open(DXBookmarkUtil::sqliteFilePath());
    ASSERT_OK(table);
    // The test writes in the agent's place here. A third of 100 has no exact value, so the check
    // below shows that the fraction is kept, to the precision of a float.
    ASSERT_OK((*table)->execute(
        "UPDATE DuplicateJob SET error = 'Disk full', progress = ? WHERE duplicateid = 'waiting'", {100.0 / 3}));
    EXPECT_EQ(jobs.progressWithDuplicateID("waiting")->error, "Disk full");
    EXPECT_FLOAT_EQ(jobs.progressWithDuplicateID("waiting")->percent, 100.0F / 3);
    EXPECT_EQ(status("waiting")["errormessage"], "Disk full");
}

TEST_F(Duplicates, AKilledAgentMakesTheCopyOnceInTheEnd)
{
    const QString id = duplicate(importLarge());
    ::kill(freezeAgentDuring(id), SIGKILL);
    // SIGKILL cannot be caught, so the agent had no chance to tidy up or report. The job must be
    // taken up again all the same.
    EXPECT_EQ(awaitEnd(id)["importstatus"], 0);
    // Exactly one copy: the interrupted attempt leaves neither a partial file nor a second name
    // such as "large copy 2.bin".
    EXPECT_EQ(masters(), (QStringList{"large copy.bin", "large.bin"}));
    EXPECT_EQ(files::totalSize(fileOf(id, "masterpath")), 600'000'000);
}

TEST_F(Duplicates, ACopyGivenUpLeavesNoFileAndKeepsItsName)
{
    const QString origin = importLarge();
    const QString id = duplicate(origin);
    const int agent = freezeAgentDuring(id);
    // The deletion is sent while the agent stands still, so the copy cannot finish before the
    // request is answered. Only then may the agent run on.
    EXPECT_EQ(codeOf(post("duplicate/delete", {withID(id)})), 0);
    ::kill(agent, SIGCONT);
    ASSERT_TRUE(support::waitUntil([&] { return status(id).contains("assetmeta"); }));
    if (status(id)["importstatus"] == 0)
        GTEST_SKIP() << "The copy ended before it could be stopped";
    EXPECT_EQ(masters(), QStringList{"large.bin"});

    // Deleting the failed duplicate must not take a later one's master along.
    putFile(masterPath("large.bin"));
    // The origin now holds just a few bytes, so this copy is quick. The file of the first one is
    // gone, which leaves its name free on the disk for this one to take.
    const QString second = duplicate(origin);
    awaitEnd(second);
    post("assets/delete", {withID(id)});
    EXPECT_TRUE(files::exists(fileOf(second, "masterpath")));
}
