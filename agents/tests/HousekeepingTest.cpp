/*
 * Exercises the garbage service and the copy agent through their messaging interfaces, and judges
 * them by what they report back and by the files they leave on disk. In the first two tests the
 * test plays the application: it exports its answers on an endpoint before it sends the message
 * that makes the service ask for them. The other two hand copies to a copy interface whose
 * handlers are set before a copy is asked for. Answers arrive through callbacks, so the state
 * these fill is atomic or guarded, and checks on it follow a wait.
 */
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Guarded.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "platform/mongo/Client.h"
#include "service-links/agent-links/DXCopyInterface.h"
#include "service-links/agent-links/GarbageProtocol.h"
#include "service-links/request/DXBookmarkUtil.h"
#include "tests/catalog/TestCatalog.h"
#include "tests/support/TestSupport.h"

using namespace support;

TEST(TrashAgent, DeletesOnlyWhatIsOlderThanTheLimit)
{
    const QString cached = makeFile("cache/folder/thumbnail.jpg");
    const QString linked = makeFile("elsewhere/master.mov");
    // The link leads to the folder that holds master.mov, so a cleanup that followed links would
    // delete a file outside the cache.
    ASSERT_OK(files::makeLink(scratchPath("cache/link"), paths::parent(linked)));
    std::atomic_int passes = 0;
    ipc::Endpoint application;
    // The first question gets 7 days, which spares the files just made; later ones get 0, which
    // makes the same files old enough to go.
    application.exports.on(DXGarbageFromProtocol::afterDays, [&] { return ++passes == 1 ? 7 : 0; });
    const auto agent = ipc::Connection::toService(kGarbageServiceName, application);

    agent->send(DXGarbageServiceProtocol::startWithGarbagePath, scratchPath("cache"));
    ASSERT_TRUE(waitUntil([&] { return passes == 1; }));
    // The wait above ends as soon as the limit is asked for, when the pass may still be under way,
    // so the file is checked only after the service has answered once more.
    EXPECT_OK(agent->call(DXGarbageServiceProtocol::ping));
    EXPECT_TRUE(files::exists(cached));

    agent->send(DXGarbageServiceProtocol::stop);
    agent->send(DXGarbageServiceProtocol::startWithGarbagePath, scratchPath("cache"));
    EXPECT_TRUE(waitUntil([&] { return files::list(scratchPath("cache"))->isEmpty(); }));
    EXPECT_TRUE(files::exists(linked));
}

TEST(TrashAgent, ABackupTakenAmidWritesHoldsEveryEarlierWrite)
{
    TestCatalog catalog;
    const TestLibrary library = catalog.addLibrary();
    std::atomic_int written = 0;
    // Declared after what it captures, so an early return from a failed ASSERT stops and joins the
    // thread before the catalog, library and counter are destroyed.
    std::jthread writer([&](const std::stop_token& stop) {
        while (!stop.stop_requested()) {
            EXPECT_EQ(
                codeOf(catalog.postItems(
                    library.path("assets"),
                    {QVariantMap{
                        {"name", "clip"}, {"fileext", "mov"}, {"type", 0}, {"masterpath", "/Media/Master/clip.mov"}}})),
                0);
            // Counted only once the post has been answered, so a value of 20 means that 20 items
            // were accepted before the backup is asked for.
            ++written;
        }
    });
    ASSERT_TRUE(waitUntil([&] { return written >= 20; }));

    ipc::Endpoint application;
    application.exports.on(DXGarbageFromProtocol::masterDBPath, [] {
        return DXGarbageFromProtocol::BackupPlan{paths::join(DXBookmarkUtil::rootFolder(), "Database"), 1};
    });
    // The first entry names a package folder that does not exist. The backup has to get past it to
    // the real library, and must not create the folder, as the last check shows.
    application.exports.on(DXGarbageFromProtocol::availableBackupLibraryItems, [&] {
        return QVariantList{
            QVariantMap{{"dbname", library.dbName}, {"packagefolder", scratchPath("unplugged.trovane")}},
            QVariantMap{{"dbname", library.dbName}, {"packagefolder", library.packageFolder}}};
    });
    const auto agent = ipc::Connection::toService(kGarbageServiceName, application);
    agent->send(DXGarbageServiceProtocol::startDBBackupWorker);
    const QString backup = paths::join(library.packageFolder, "Database", library.dbName);
    ASSERT_TRUE(waitUntil([&] { return !files::list(backup).valueOr({}).isEmpty(); }));
    // The count is captured once the backup has begun to appear: from 40, the wait ends at 43,
    // which shows that writes still get through.
    ASSERT_TRUE(waitUntil([&, before = written.load()] { return written > before + 2; }));
    // Assigning an empty jthread requests stop and joins, so no post is running from here on.
    writer = {};

    // A second server runs directly on the backup's files, so the backup must be usable as a
    // database folder. Writes went on meanwhile, hence at least 20 items and not an exact count.
    const mongo::Client restored(reservePort());
    const auto server = *Process::start(
        {folders::program("CorvixDocumentServer"), {"--dbpath", backup, "--port", QString::number(restored.port())}});
    ASSERT_TRUE(waitUntil([&] { return restored.ping().ok(); }));
    EXPECT_GE(restored.collection("corvix.assets").count().valueOr(0), 20);
    EXPECT_FALSE(files::exists(scratchPath("unplugged.trovane")));
}

TEST(FileCopyAgent, ReportsHowEachCopyEnded)
{
    DXCopyInterface agent;
    Guarded<QList<std::pair<double, qint64>>> progress;
    agent.setProgressHandler([&](const QString&, double percent, qint64 bytes) {
        progress.with([&](auto& all) { all.append({percent, bytes}); });
    });
    // Turns the agent's callbacks into one awaited result. A copy that fails to start ends the
    // wait through the start callback, any other through the report handler. That handler is
    // replaced on each call and ignores the path, so this serves one copy at a time.
    const auto copy = [&](const QString& from, const QString& to) {
        return await([&](auto done) {
            agent.setReportHandler([done](const QString&, const Result<>& outcome) { done(outcome); });
            agent.copyFileAtPath(from, to, {}, [done](const Result<>& started) {
                if (!started)
                    done(started);
            });
        });
    };
    const QString source = makeFile("a.mov");

    agent.cancel(); // it must not hit a later copy
    EXPECT_OK(copy(source, scratchPath("library/a.mov")));
    // A small file yields a single report, at the end: 100 percent and the 7 bytes of "content".
    EXPECT_EQ(progress.get(), (QList<std::pair<double, qint64>>{{100, 7}}));

    // Progress comes about once a second, where each stretch of the copy would flood the link, and at the end.
    constexpr qint64 kLarge = 64 << 20;
    const QString large = makeFile("large.mov", QByteArray(kLarge, 'x'));
    progress.set({});
    QElapsedTimer copying;
    copying.start();
    EXPECT_OK(copy(large, scratchPath("library/large.mov")));
    const QList<std::pair<double, qint64>> reports = progress.get();
    // Integer division allows one report per full second plus the final one: a copy of 2.5 seconds
    // may send 2 + 1 = 3.
    EXPECT_LE(reports.size(), copying.elapsed() / 1000 + 1);
    // With no reports, value(-1) yields a default pair, so the check fails instead of reading out
    // of range.
    EXPECT_EQ(reports.value(reports.size() - 1), std::pair(100.0, kLarge));

    // The destination holds the first copy, so this one must be refused and leave "content" there,
    // not "other".
    EXPECT_EQ(errorCode(copy(makeFile("b.mov", "other"), scratchPath("library/a.mov"))), kCopyAgentErrorCode);
    EXPECT_EQ(errorCode(copy(source, scratchPath("missing") + "/a.mov")), kCopyAgentErrorCode);
    EXPECT_EQ(contentOf(scratchPath("library/a.mov")), "content");
}

TEST(FileCopyAgent, CopiesAskedForTogetherEndEachWholeOrNotAtAll)
{
    DXCopyInterface agent;
    Guarded<QHash<QString, Result<>>> reports;
    agent.setProgressHandler([](const QString&, double, qint64) {});
    agent.setReportHandler([&](const QString& to, const Result<>& outcome) {
        // Keyed by destination, so the table's size counts distinct copies that have ended; a
        // repeated report would not raise it.
        reports.with([&](QHash<QString, Result<>>& all) { all.insert(to, outcome); });
    });
    const QByteArray bytes(3'000'000, 'x');
    const QString source = makeFile("card/a.mov", bytes);
    const QString library = scratchPath("library");
    ASSERT_OK(files::makeFolder(library));
    const auto askFor = [&](const QStringList& names) {
        for (const QString& name : names)
            agent.copyFileAtPath(source, paths::join(library, name), {}, [](const Result<>&) {});
    };
    // Read under the lock: a copy shares the table's data, which the report thread changes in place once the copy is
    // gone, looking at the sharing with a relaxed load that orders nothing.
    const auto reportOf = [&](const QString& name) {
        return reports.with([&](const QHash<QString, Result<>>& all) { return all.value(paths::join(library, name)); });
    };
    const auto reported = [&](qsizetype count) {
        return waitUntil(
            [&] { return reports.with([](const QHash<QString, Result<>>& all) { return all.size(); }) == count; });
    };

    // Their flushes wait together, and each still ends alone: one whose name was taken meanwhile fails by itself.
    makeFile("library/taken.mov", "theirs");
    askFor({"1.mov", "2.mov", "taken.mov", "3.mov", "4.mov", "5.mov"});
    ASSERT_TRUE(reported(6));
    for (const char* name : {"1.mov", "2.mov", "3.mov", "4.mov", "5.mov"}) {
        EXPECT_OK(reportOf(name)) << name;
        // Compared inside EXPECT_TRUE so that a mismatch does not print megabytes of file content.
        EXPECT_TRUE(contentOf(paths::join(library, name)) == bytes) << name;
    }
    EXPECT_EQ(errorCode(reportOf("taken.mov")), kCopyAgentErrorCode);
    EXPECT_EQ(contentOf(paths::join(library, "taken.mov")), "theirs");

    // A cancel while copies wait for their flush: whatever did not end leaves nothing behind.
    const QStringList stopped{"6.mov", "7.mov", "8.mov", "9.mov", "10.mov", "11.mov"};
    askFor(stopped);
    agent.cancel();
    // The table still holds the first 6 reports, so 12 means that each of the 6 later copies has
    // ended, cancelled or not.
    ASSERT_TRUE(reported(12));
    for (const QString& name : stopped) {
        const QString copy = paths::join(library, name);
        // The cancel races the copies, so either outcome is accepted, but success requires the
        // whole file and failure requires that nothing occupies the name.
        if (reportOf(name))
            EXPECT_TRUE(contentOf(copy) == bytes) << qPrintable(name);
        else
            EXPECT_FALSE(files::isOccupied(copy)) << qPrintable(name);
    }
    QStringList left = files::list(library).valueOr({});
    // Keeps only names that begin with a dot, so finished copies do not count as leftovers.
    left.removeIf([](const QString& name) { return !name.startsWith('.'); });
    EXPECT_EQ(left, QStringList()); // no staged copy stays
}
