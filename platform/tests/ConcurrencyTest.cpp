/*
 * Exercises work handed between threads, timers on a clock that can be moved, and child processes.
 * Deliveries to the main thread are let through by `settle` or `waitUntil`, and the lists they
 * fill are compared afterwards. The process tests start real `sh` and `sleep` children and check
 * their status, their output and how long a wait takes.
 */
#include "platform/FileDescriptor.h"
#include "platform/Notification.h"
#include "platform/Process.h"
#include "tests/support/TestSupport.h"

#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include <numeric>

using namespace support;

TEST(Dispatch, AnOutcomeIsDroppedWithItsContext)
{
    QObject kept;
    auto gone = std::make_unique<QObject>();
    QList<int> delivered;
    // A delivery on the wrong thread is noted as -1, so one comparison checks both value and
    // thread.
    const auto deliver = [&](int value) { delivered.append(dispatch::isMainThread() ? value : -1); };
    dispatch::run(
        &kept, [] { return 1; }, deliver);
    dispatch::run(
        gone.get(), [] { return 2; }, deliver);
    dispatch::run(
        &kept, [] { return Result<>(); }, Completion<>());
    // The context goes after the work was handed over but before `settle`, so the 2 must be
    // dropped even if it is already computed.
    gone.reset();
    settle();
    EXPECT_EQ(delivered, QList<int>{1});
}

TEST(Dispatch, AQueueKeepsItsOrder)
{
    std::vector<int> expected(500);
    std::iota(expected.begin(), expected.end(), 0);
    std::vector<int> seen;
    dispatch::Queue queue;
    for (const int index : expected)
        queue.post([&, index] { seen.push_back(index); });
    // The tasks fill `seen` without a lock, so it may be read only once the queue is idle.
    queue.waitUntilIdle();
    EXPECT_EQ(seen, expected);
}

TEST(Dispatch, TasksReachTheMainThreadOnceEachInTheOrderOfTheirSender)
{
    constexpr int kSenders = 4;
    constexpr int kTasks = 200;
    std::vector<std::vector<int>> seen(kSenders);
    int offMain = 0;
    bool ranAtOnce = true;
    dispatch::onMain([&] { ranAtOnce = false; });
    EXPECT_TRUE(ranAtOnce) << "a task of the main thread waits for a later turn of its loop";
    for (int sender = 0; sender < kSenders; ++sender) {
        // `sender` is captured by value because the loop moves on before the task runs.
        dispatch::background([&, sender] {
            for (int index = 0; index < kTasks; ++index) {
                dispatch::onMain([&, sender, index] {
                    offMain += dispatch::isMainThread() ? 0 : 1;
                    seen[sender].push_back(index);
                });
            }
        });
    }
    ASSERT_TRUE(
        waitUntil([&] { return std::ranges::all_of(seen, [](const auto& each) { return each.size() == kTasks; }); }));
    // One more round lets a task delivered twice show up as a 201st entry.
    settle();
    std::vector<int> expected(kTasks);
    std::iota(expected.begin(), expected.end(), 0);
    for (const std::vector<int>& each : seen)
        EXPECT_EQ(each, expected);
    EXPECT_EQ(offMain, 0);
    EXPECT_FALSE(ranAtOnce);
}

TEST(Notification, ReachesLiveObserversOnTheMainThread)
{
    Notification<int> changed;
    QObject first;
    auto second = std::make_unique<QObject>();
    QList<int> seen;
    // The first observer destroys the second's context while 1 is being delivered, so the second
    // must be skipped and no 0 appears.
    changed.observe(&first, [&](int value) {
        seen.append(dispatch::isMainThread() ? value : -1);
        second.reset();
    });
    changed.observe(second.get(), [&] { seen.append(0); });
    changed.post(1);
    // Posted from another thread, the 2 must still arrive on the main one.
    std::thread([&] { changed.post(2); }).join();
    settle();
    changed.ignore(&first);
    changed.post(3);
    EXPECT_EQ(seen, (QList<int>{1, 2}));
}

TEST(Clock, AdvancingFiresTimersInOrder)
{
    const QDateTime start = Clock::now();
    QString fired;
    Timer repeating, single, distant;
    repeating.every(1h, [&] { fired += 'r'; });
    single.once(90min, [&] { fired += 's'; });
    // Forty days are 3,456,000,000 ms, more than a signed 32-bit count of milliseconds can hold.
    distant.once(24h * 40, [&] { fired += 'd'; });
    // Within 181 minutes the repeating timer is due at 60, 120 and 180 and the single one at 90,
    // which gives "rsrr".
    Clock::advance(3h + 1min);
    EXPECT_EQ(fired, "rsrr");
    EXPECT_GE(start.secsTo(Clock::now()), 3 * 3600);

    // Without `advance`, real time must fire the timer too.
    single.once(1ms, [&] { fired = "by itself"; });
    EXPECT_TRUE(waitUntil([&] { return fired == "by itself"; }));
}

TEST(Process, DrainsBothOutputsAndGivesTheStatus)
{
    // The 300,000 bytes overfill a pipe, so a parent that read only the standard output first
    // would hang with the child. `$1` is the last argument, which must arrive unexpanded, and `X`
    // comes from the added environment.
    const auto outcome = Process::run(
        {"sh", {"-c", "head -c 300000 /dev/zero >&2; printf %s \"$1$X\"; exit 3", "sh", "$(a) b"}, {{"X", "!"}}});
    ASSERT_OK(outcome);
    EXPECT_EQ(outcome->exitStatus, 3);
    EXPECT_EQ(outcome->output, "$(a) b!");
    EXPECT_EQ(outcome->errorOutput.size(), 300000);
    EXPECT_TRUE(Process::run({"no-such-program"}).error().isNotFound());
    EXPECT_EQ(errorCode(Process::run({"sleep", {"100"}}, {.timeout = 10ms})), ETIMEDOUT);
}

TEST(Process, ReadsAndWritesTheDescriptorsItIsGiven)
{
    int input[2] = {-1, -1};
    // With `O_CLOEXEC` the child does not inherit the writing end by accident; if it held one, its
    // `cat` would never see the input end.
    ASSERT_EQ(::pipe2(input, O_CLOEXEC), 0);
    FileDescriptor reading(input[0]);
    FileDescriptor writing(input[1]);
    const QTemporaryDir folder;
    const auto output = FileDescriptor::open(folder.filePath("output"), O_WRONLY | O_CREAT);
    ASSERT_OK(output);
    // Both outputs share one descriptor and so one file offset, which makes the error line follow
    // `<first>` and not overwrite it.
    const auto child = Process::start(
        {.program = "sh", .arguments = {"-c", "read line; echo \"<$line>\"; echo error >&2; cat"}, .input = input[0]},
        output->get(), output->get());
    ASSERT_OK(child);
    reading.close();
    EXPECT_TRUE(writing.writeAll("first\nsecond"));
    // It reads on until its input ends.
    EXPECT_FALSE((*child)->wait(50ms));
    writing.close();
    EXPECT_EQ((*child)->wait(60s), 0);
    EXPECT_EQ(support::contentOf(folder.filePath("output")), "<first>\nerror\nsecond");
}

TEST(Process, OutlivesTheThreadThatStartedItButNotItsOwner)
{
    std::unique_ptr<Process> child;
    // On Linux a parent-death signal comes when the starting thread ends, so a child bound that
    // way would die at this join.
    std::thread([&] { child = *Process::start({"sleep", {"100"}}); }).join();
    const int id = child->id();
    EXPECT_FALSE(child->wait(100ms));
    EXPECT_TRUE(std::ranges::any_of(processes::named("sleep"), [&](const processes::Entry& entry) {
        return entry.id == id && entry.arguments == QStringList{"100"};
    }));
    // Destroying the owner must end the child before it returns, as the next line looks at once.
    child.reset();
    EXPECT_FALSE(processes::isRunning(id));
}

TEST(Process, AWaitEndsAsAnItemIsMadeInAWatchedFolder)
{
    const QTemporaryDir folder;
    const FileDescriptor watch = FileDescriptor::watchForNewItems(folder.path());
    ASSERT_TRUE(watch);
    EXPECT_FALSE(FileDescriptor::watchForNewItems(folder.filePath("absent")));

    // As a server makes its socket file once it listens, and runs on.
    const auto child = Process::start({"sh", {"-c", "touch \"$1/ready\"; exec sleep 100", "sh", folder.path()}});
    ASSERT_OK(child);
    QElapsedTimer clock;
    clock.start();
    // No status means that the child has not ended. Well under 60 seconds have passed, so it was
    // the new item and not the time limit that ended the wait.
    EXPECT_FALSE((*child)->wait(60s, watch));
    EXPECT_LT(clock.elapsed(), 30'000);
    EXPECT_TRUE((*child)->isRunning());

    // Once read, the watch waits for the next item, and the child's end still ends the wait with its status.
    watch.drain();
    clock.restart();
    EXPECT_FALSE((*child)->wait(50ms, watch));
    EXPECT_GE(clock.elapsed(), 50);
    (*child)->sendSignal(SIGTERM);
    // Death by a signal is given as the shell does it, 128 + 15 = 143. The script's `exec` put
    // `sleep` in the shell's place, so the signal reaches it directly.
    EXPECT_EQ((*child)->wait(60s, watch), 128 + SIGTERM);
}
