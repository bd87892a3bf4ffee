// The server as a process: its folder, its sockets and its end.

#include "document-server/tests/ServerFixture.h"
#include "platform/Files.h"

#include <future>

using docserver::RunningServer;

// Tests the server from outside, as a process that is started, signalled, stopped and refused a
// start. The fixture's server runs on a folder and port that stay the same within a test, so
// calling start() again after an end shows what the folder kept. Some tests hold a write back with
// fsyncLock() and a second thread, then copy the folder or end the server meanwhile. The last two
// hand the port to a Python script.
TEST_F(DocumentServer, KeepsEveryAcknowledgedWriteWhenKilled)
{
    ASSERT_OK(assets.createIndex({"writer"}));
    std::mutex mutex;
    QStringList acknowledged;
    const auto acknowledgedCount = [&] {
        const std::scoped_lock lock(mutex);
        return acknowledged.size();
    };
    {
        // The kill has to come inside this block: leaving it joins the writers, and each of them
        // loops until an insert fails. After the join, the list can be read without the mutex.
        std::vector<std::jthread> writers;
        for (int writer = 0; writer < 4; ++writer) {
            writers.emplace_back([&, writer] {
                while (const auto id = assets.insert({{"writer", writer}, {"text", QString(3'000, 'x')}})) {
                    // An id is noted only after its insert has returned, so a write cut off by the
                    // kill may be stored without being listed here.
                    const std::scoped_lock lock(mutex);
                    acknowledged << *id;
                }
            });
        }
        EXPECT_TRUE(support::waitUntil([&] { return acknowledgedCount() >= 100; }, 120s));
        server->process->sendSignal(SIGKILL);
    }
    ASSERT_TRUE(server->process->wait(60s));
    start();
    EXPECT_EQ(assets.find(mongo::byIds(acknowledged)).valueOr({}).size(), acknowledged.size());
    // Writers are numbered 0 to 3, so the filter matches every document. The count is compared
    // with a full read, not with the list, which may lack a stored write.
    EXPECT_EQ(assets.count({{"writer", QVariantMap{{"$gte", 0}}}}).valueOr(-1), assets.find({})->size());
}

TEST_F(DocumentServer, ALockedFolderCopiesToAWorkingBackup)
{
    ASSERT_OK(assets.insert({{"name", "before"}}));
    ASSERT_OK(client.fsyncLock());
    auto heldBack = std::async(std::launch::async, [&] { return assets.insert({{"name", "during"}}); });
    // Still waiting after 200 ms means that the lock holds the insert back; the count below shows
    // that reads are answered meanwhile.
    EXPECT_EQ(heldBack.wait_for(200ms), std::future_status::timeout);
    EXPECT_EQ(assets.count().valueOr(-1), 1);
    const QString backup = support::scratchPath("backup");
    // Copied before the unlock, so "during" can't be in the backup.
    support::run("cp", {"-r", folder, backup});
    EXPECT_OK(client.fsyncUnlock());
    EXPECT_OK(heldBack.get());
    EXPECT_FALSE(client.fsyncUnlock());

    const auto restored = RunningServer::start(backup, support::reservePort());
    ASSERT_OK(restored);
    EXPECT_EQ(*restored->client.collection("corvix.assets").distinct("name"), QVariantList{"before"});
}

TEST_F(DocumentServer, RefusesToStartWhereItWouldDoHarm)
{
    support::makeFile("foreign/WiredTiger");
    const QString fresh = support::makeFolder("fresh");
    // One port serves several cases because they run in turn and each is expected to exit.
    const int freePort = support::reservePort();
    Command exposed = RunningServer::command(fresh, freePort);
    exposed.arguments << "--bind_ip"
                      << "0.0.0.0";
    const std::pair<Command, const char*> cases[] = {
        {RunningServer::command(folder, freePort), "Another server"},
        {RunningServer::command(support::scratchPath("foreign"), freePort), "made by mongod"},
        {RunningServer::command(support::scratchPath("missing"), freePort), "no database folder"},
        {RunningServer::command(fresh, port), "Could not listen"},
        {exposed, "only on 127.0.0.1"},
    };
    for (const auto& [command, message] : cases) {
        const auto outcome = Process::run(command);
        ASSERT_OK(outcome);
        EXPECT_EQ(outcome->exitStatus, 1);
        EXPECT_THAT(outcome->errorOutput.toStdString(), testing::HasSubstr(message));
    }
    // The refusal must also leave the foreign folder as it was, with no file added.
    EXPECT_EQ(*files::list(support::scratchPath("foreign")), QStringList{"WiredTiger"});
}

TEST_F(DocumentServer, EndsInGoodOrderEvenWhileAWriteWaits)
{
    const QTemporaryDir sockets; // Short enough for a socket address.
    const QString socketFile = sockets.filePath(QString("mongodb-%1.sock").arg(port));
    // The first server must be gone before start() reuses its folder and port.
    ASSERT_TRUE(server->stop());
    start({"--unixSocketPrefix", sockets.path()});
    EXPECT_TRUE(files::exists(socketFile));

    ASSERT_OK(client.fsyncLock());
    auto heldBack = std::async(std::launch::async, [&] { return assets.insert({}); });
    // The lock is never released, so the server has to end with the insert still unanswered.
    server->process->sendSignal(SIGTERM);
    EXPECT_EQ(server->process->wait(60s), 0);
    EXPECT_FALSE(heldBack.get());
    EXPECT_FALSE(files::exists(socketFile));
}

TEST_F(DocumentServer, ServesAnIndependentDriver)
{
    support::run("/usr/bin/python3",
                 {support::sourcePath("document-server/tests/peer.py"), QString::number(port), "Driver"});
}

TEST_F(DocumentServer, MalformedMessagesCloseOnlyTheirConnection)
{
    ASSERT_OK(client.ping());
    support::run("/usr/bin/python3",
                 {support::sourcePath("document-server/tests/peer.py"), QString::number(port), "Garbage"});
    EXPECT_OK(client.ping());
}
