/*
 * Kills running service processes and checks what each link does next: repeat the last start, fail
 * a pending copy, or relaunch the catalog server. The services are links to one recording program,
 * which notes messages in a journal. The tests compare the whole journal, so a missing, repeated
 * or misplaced line shows.
 */
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Paths.h"
#include "service-links/agent-links/DXCopyInterface.h"
#include "service-links/agent-links/DXWorkflowEngineInterface.h"
#include "service-links/agent-links/WorkerInterfaces.h"
#include "service-links/catalog-link/CatalogLink.h"
#include "tests/support/TestSupport.h"

#include <csignal>

using namespace support;

namespace {

class Recovery : public testing::Test {
protected:
    void SetUp() override
    {
        const QString programs = makeFolder("programs");
        // The recording program takes its service name from the name it is run under, so each link
        // must be called as the last part of a service name.
        for (const char* name : {"JobEngineWorker", "CorvixMetadataWorker", "FileCopyWorker", "CorvixCatalogService"})
            ASSERT_OK(files::makeLink(paths::join(programs, name), folders::program("recording-service")));
        qputenv("TROVANE_PROGRAMS", programs.toUtf8());
    }

    static QStringList journal()
    {
        return QString(files::read(paths::join(folders::container(), "journal")).valueOr({}))
            .split(u'\n', Qt::SkipEmptyParts);
    }

    static bool journalBecomes(const QStringList& lines)
    {
        // Stops at the first match, so a line that comes after it goes unnoticed.
        return waitUntil([&] { return journal() == lines; });
    }

    static void killPeer(const ipc::Connection& connection)
    {
        // Waits for a real process ID: kill with 0 would signal the test's own process group.
        ASSERT_TRUE(waitUntil([&] { return connection.peerProcessID() > 0; }));
        ::kill(connection.peerProcessID(), SIGKILL);
    }
};

} // namespace

TEST_F(Recovery, AKilledEngineGetsTheLastStartCallAgain)
{
    DXWorkflowEngineInterface engine;
    engine.startWorkFlowWithPort(1, "old");
    engine.startWorkFlowWithPort(2, "new");
    ASSERT_TRUE(journalBecomes({"start 1 old", "start 2 new"}));
    killPeer(engine.connection());
    // Only the second start is repeated; a replay of both would add "start 1 old" again.
    EXPECT_TRUE(journalBecomes({"start 1 old", "start 2 new", "start 2 new"}));
}

TEST_F(Recovery, TheEngineHearsOfAWorkersDeathBeforeItIsRestarted)
{
    std::atomic<qsizetype> startsWhenTold = 0;
    DXCorvixMetaInterface worker({.onInterruption = [&] { startsWhenTold = journal().size(); }});
    worker.startWorkFlowWithPort(7, "x");
    ASSERT_TRUE(journalBecomes({"start 7 x"}));
    killPeer(worker.connection());
    ASSERT_TRUE(journalBecomes({"start 7 x", "start 7 x"}));
    // One line means that the handler ran before the new process recorded its start; after that
    // there would be two.
    EXPECT_EQ(startsWhenTold, 1);
}

TEST_F(Recovery, AnInterruptedCopyFailsAndIsNotRepeated)
{
    std::atomic<qint64> copied = 0;
    DXCopyInterface copier;
    copier.setProgressHandler([&](const QString&, double, qint64 bytes) { copied = bytes; });
    const auto outcome = await([&](Completion<> done) {
        copier.copyFileAtPath("/a", "/b", {}, done);
        // The recording program reports 1234 bytes and never answers the copy, so the kill falls
        // in the middle of it.
        ASSERT_TRUE(waitUntil([&] { return copied == 1234; }));
        killPeer(copier.connection());
    });
    EXPECT_EQ(errorCode(outcome), ipc::Interrupted);
    // "bookmarks" comes from the restarted agent; a repeated copy would add a second "copy".
    EXPECT_TRUE(journalBecomes({"copy", "bookmarks"}));
}

TEST_F(Recovery, AMissingAgentFailsItsCompletions)
{
    ASSERT_OK(files::remove(folders::program("JobEngineWorker")));
    DXWorkflowEngineInterface engine;
    const auto job = await<QVariantMap>([&](auto done) { engine.searchWorkflowWithJobType(JobType::Copy, done); });
    EXPECT_EQ(errorCode(job), ipc::Invalidated);
}

TEST_F(Recovery, TheCatalogServerComesBackOnItsPortAndLoadsOnlyWhenItDid)
{
    EXPECT_FALSE(DXCorvixServiceLink());
    const auto link = DXCorvixInitialize({});
    ASSERT_OK(await([&](auto done) { link->launchWebServerWithPort(4000, done); }));
    killPeer(link->connection());
    // The new process answers the ping with false, so the link relaunches on 4000; "load" follows
    // that relaunch, not the first launch.
    ASSERT_TRUE(journalBecomes({"launch 4000", "launch 4000", "load"}));

    // Makes the next process refuse its launch, after which no "load" may follow.
    ASSERT_OK(files::write(paths::join(folders::container(), "refuse"), ""));
    killPeer(link->connection());
    const QStringList refused{"launch 4000", "launch 4000", "load", "refuse 4000"};
    ASSERT_TRUE(journalBecomes(refused));
    // Two round trips: whatever the refusal made the link send has been handled by then.
    for (int trip = 0; trip < 2; ++trip)
        ASSERT_OK(
            await<bool>([&](auto done) { link->connection().request(DXCorvixService::pingWithReply, {}, done); }));
    EXPECT_EQ(journal(), refused);

    DXCorvixTerminate();
    EXPECT_FALSE(DXCorvixServiceLink());
}
