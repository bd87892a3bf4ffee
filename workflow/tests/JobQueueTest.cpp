/*
 * Exercises the job queue the way its workers use it: jobs are added, handed out by type, reported
 * as done or failed, and listed. A job can name one predecessor and is handed out only once that
 * one is done, so the tests follow chains and check what each step does to the jobs behind it.
 * Asking for a job also takes it, which makes the order of calls matter. Further tests cover
 * ageing, several connections to one file, and the watcher that tells of ready work.
 */
#include "platform/Clock.h"
#include "platform/Guarded.h"
#include "platform/Texts.h"
#include "tests/support/TestSupport.h"
#include "workflow/DXSqlite.h"
#include "workflow/JobQueueWatcher.h"

using namespace support;

namespace {

// The tests share one queue object and count on finding it empty: listed(1) is the second job a
// test has added.
class JobQueue : public testing::Test {
protected:
    QString add(JobType type, const QString& prevJobID = {}, const QString& dbName = "db")
    {
        const DXJobItem job{.jobType = type,
                            .action = "do",
                            .assetID = "asset",
                            .dbName = dbName,
                            .input = "planned",
                            .prevJobID = prevJobID};
        return queue.addJob(job, "run").valueOr({});
    }

    // Takes the job as well as returning it, so a repeated call moves on to another one. With
    // nothing ready the ID is empty, while an error from the queue also fails the test.
    DXJobItem next(JobType type, const std::optional<QStringList>& dbNames = {})
    {
        const auto job = queue.requestJobWithType(type, dbNames);
        EXPECT_OK(job);
        return job.valueOr({}).value_or(DXJobItem());
    }

    // Jobs come in the order they were added, and offset skips that many from the start.
    QVariantList listed(qint64 offset = 0)
    {
        return queue.searchWorkflowItemsWithAssetID("asset", "db", offset).valueOr({});
    }

    DXSqlite& queue = DXSqlite::sharedInstance();
};

} // namespace

TEST_F(JobQueue, AJobWaitsUntilItsPredecessorIsDone)
{
    const QString copy = add(JobType::Copy);
    const QString transcode = add(JobType::Transcode, copy);
    const QString tag = add(JobType::Metadata, transcode);
    // No job 999 exists, so this one is never handed out. That is why the second request for a
    // Copy below comes back empty.
    add(JobType::Copy, "999");

    EXPECT_EQ(next(JobType::Copy).jobID, copy);
    EXPECT_EQ(next(JobType::Copy).jobID, "");
    EXPECT_EQ(next(JobType::Transcode).jobID, "");
    ASSERT_OK(queue.reportResultWithJobID(copy, JobType::Copy, false, "partial", "disk full"));
    EXPECT_EQ(next(JobType::Transcode).jobID, "");
    EXPECT_EQ(listed()[0].toMap().value("error"), "disk full");
    // The output of a failed job is not passed on: the next one keeps its planned input.
    EXPECT_EQ(listed(1)[0].toMap().value("input"), "planned");
    // What waits for it fails with it, and so does a later job of the chain that is added only now.
    const QString added = add(JobType::Transfer, tag);
    // Index 3 is the job that waits for 999. It belongs to another chain and is left out here.
    for (const qint64 later : {1, 2, 4}) {
        EXPECT_EQ(listed(later)[0].toMap().value("status"), int(JobStatus::Failed));
        EXPECT_EQ(listed(later)[0].toMap().value("error"),
                  LocalizedString("workflow.job.earlier.failed.reason", "disk full"));
    }
    EXPECT_EQ(*queue.countOfQueueWithJobType(JobType::Transcode), 0);

    // Retrying the head also sets its failed followers waiting again, as the requests further down
    // show.
    ASSERT_OK(queue.retryJobWithID(copy));
    EXPECT_EQ(next(JobType::Copy).jobID, copy);
    ASSERT_OK(queue.reportResultWithJobID(copy, JobType::Copy, true, "actual", {}));
    // Progress that arrives after the result must not pull a finished job back from 100 to 80.
    ASSERT_OK(queue.updateStatusWithJobID(copy, 80));
    EXPECT_EQ(listed()[0].toMap().value("progress"), 100.0);
    // The Transcode works on the file the Copy reported, not on the planned one.
    EXPECT_EQ(next(JobType::Transcode).input, "actual");
    ASSERT_OK(queue.reportResultWithJobID(transcode, JobType::Transcode, true, "other", {}));
    // The Transcode's reported output, unlike the Copy's above, does not replace the next input.
    EXPECT_EQ(next(JobType::Metadata).input, "planned");
    EXPECT_EQ(queue.searchCurrentWorkflowItemWithType(JobType::Metadata)->value("jobid"), tag);
    EXPECT_TRUE(queue.searchCurrentWorkflowItemWithType(JobType::Copy)->isEmpty());
    ASSERT_OK(queue.reportResultWithJobID(tag, JobType::Metadata, true, {}, {}));
    EXPECT_EQ(next(JobType::Transfer).jobID, added);
}

TEST_F(JobQueue, StepsWrittenInOneTransactionKeepTheirOwnOutcomes)
{
    const QString first = add(JobType::Copy);
    const QString second = add(JobType::Copy);
    add(JobType::Copy);
    std::optional<DXJobItem> taken;
    const std::vector<Result<>> outcomes = queue.inOneTransaction({
        [&] { return queue.reportResultWithJobID(first, JobType::Copy, true, "copied", {}); },
        // A step that fails after a change of its own takes back only that, before the steps after it run.
        [&]() -> Result<> {
            // The report succeeds first, so there is a change to take back when the step then
            // returns an error.
            RETURN_IF_FAILED(queue.reportResultWithJobID(second, JobType::Copy, true, "copied", {}));
            return Error{"Test", 1, "refused"};
        },
        [&]() -> Result<> {
            // The second job is waiting again by now. Had the report above stuck, this would take
            // the third.
            const auto job = queue.requestJobWithType(JobType::Copy);
            RETURN_IF_FAILED(job);
            taken = *job;
            return {};
        },
    });
    ASSERT_EQ(outcomes.size(), 3u);
    EXPECT_OK(outcomes[0]);
    EXPECT_FALSE(outcomes[1].ok());
    EXPECT_OK(outcomes[2]);
    EXPECT_EQ(taken.value_or(DXJobItem()).jobID, second);
    QList<int> statuses;
    for (const QVariant& job : listed())
        statuses << job.toMap().value("status").toInt();
    EXPECT_EQ(statuses, (QList<int>{int(JobStatus::Done), int(JobStatus::Working), int(JobStatus::Waiting)}));
}

TEST_F(JobQueue, TryingAgainAJobThatFailedWithTheOneBeforeItStartsThatOneAgain)
{
    const QString copy = add(JobType::Copy);
    const QString tag = add(JobType::Metadata, copy);
    const QString elsewhere = add(JobType::Metadata);
    next(JobType::Copy);
    // The tag job still waits for the copy, so this takes the unrelated one.
    next(JobType::Metadata);
    ASSERT_OK(queue.reportResultWithJobID(copy, JobType::Copy, false, {}, {}));
    ASSERT_OK(queue.reportResultWithJobID(elsewhere, JobType::Metadata, false, {}, "not mine"));
    // The copy failed without a reason, so its follower gets the message that has no place for
    // one.
    EXPECT_EQ(listed(1)[0].toMap().value("error"), LocalizedString("workflow.job.earlier.failed"));

    // The tag job can't run before its predecessor is done, so the retry has to reach back to the
    // copy.
    ASSERT_OK(queue.retryJobWithID(tag));
    EXPECT_EQ(next(JobType::Copy).jobID, copy);
    EXPECT_EQ(next(JobType::Metadata).jobID, "");
    ASSERT_OK(queue.reportResultWithJobID(copy, JobType::Copy, true, "copied", {}));
    EXPECT_EQ(next(JobType::Metadata).jobID, tag);
    // The unrelated job keeps its failure: a retry stays within its chain.
    EXPECT_EQ(listed(2)[0].toMap().value("status"), int(JobStatus::Failed));
}

TEST_F(JobQueue, ListsEveryJobThatRunsSideBySideAndCountsOnlyThoseThatWait)
{
    const QString first = add(JobType::Copy);
    const QString second = add(JobType::Copy);
    add(JobType::Copy, first);
    add(JobType::Copy);
    add(JobType::Preview);
    next(JobType::Copy);
    next(JobType::Copy);

    QStringList running;
    for (const QVariant& job : *queue.searchCurrentWorkflowItemsWithType(JobType::Copy)) {
        running << job.toMap().value("jobid").toString();
        // Two Copy jobs are left, one held back by first and one ready. Both count, and the
        // Preview job does not.
        EXPECT_EQ(job.toMap().value("queuecount"), 2);
    }
    EXPECT_EQ(running, (QStringList{first, second}));
    EXPECT_TRUE(queue.searchCurrentWorkflowItemsWithType(JobType::Preview)->isEmpty());
}

TEST_F(JobQueue, HandsOutByLibraryAndRequeuesByType)
{
    const QString mine = add(JobType::Preview);
    const QString theirs = add(JobType::Preview, {}, "other");
    add(JobType::Copy);
    // An empty list allows no library, whereas leaving the argument out allows them all.
    EXPECT_EQ(next(JobType::Preview, QStringList()).jobID, "");
    EXPECT_EQ(next(JobType::Preview, QStringList{"other"}).jobID, theirs);
    // The count includes mine, although it belongs to another library than the running job.
    EXPECT_EQ(queue.searchCurrentWorkflowItemWithType(JobType::Preview)->value("queuecount"), 1);
    next(JobType::Copy);

    // Puts running jobs of this type back to waiting: theirs joins mine, which makes 2. The
    // running Copy is untouched until the call without a type.
    ASSERT_OK(queue.checkWorkflowData(JobType::Preview));
    EXPECT_EQ(*queue.countOfQueueWithJobType(JobType::Preview), 2);
    EXPECT_EQ(*queue.countOfQueueWithJobType(JobType::Copy), 0);
    ASSERT_OK(queue.checkWorkflowData());
    EXPECT_EQ(*queue.countOfQueueWithJobType(JobType::Copy), 1);
    // Both are waiting again, and the one added first goes first.
    EXPECT_EQ(next(JobType::Preview).jobID, mine);
}

TEST_F(JobQueue, TheLateReportOfACancelledJobHitsNoOther)
{
    ASSERT_OK(queue.reportResultWithJobID(add(JobType::Copy), JobType::Copy, true, {}, {}));
    const QString cancelled = add(JobType::Copy);
    ASSERT_OK(queue.deleteJobWithDBName("db"));
    EXPECT_EQ(listed().size(), 1);

    // The new job must not be given the ID of the deleted one, or the late report would fail it.
    const QString fresh = add(JobType::Copy);
    ASSERT_OK(queue.reportResultWithJobID(cancelled, JobType::Copy, false, {}, "cancelled"));
    EXPECT_EQ(next(JobType::Copy).jobID, fresh);
}

TEST_F(JobQueue, PurgesJobsOfMoreThanSixDays)
{
    add(JobType::Copy);
    Clock::advance(std::chrono::days(4));
    const QString young = add(JobType::Copy);
    Clock::advance(std::chrono::days(4));
    // The first job is now 8 days old and the second 4.
    ASSERT_OK(queue.deleteElapsedJobItems());
    ASSERT_EQ(listed().size(), 1);
    EXPECT_EQ(listed()[0].toMap().value("jobid"), young);
}

TEST_F(JobQueue, SeveralConnectionsLoseAndRepeatNothing)
{
    constexpr int kConnections = 4;
    constexpr int kJobsEach = 50;
    Guarded<QSet<QString>> taken;
    {
        // Leaving the block joins the threads, so the count after it sees finished work.
        std::vector<std::jthread> users;
        for (int user = 0; user < kConnections; ++user) {
            users.emplace_back([&] {
                // A connection per thread, on the same file, puts the locking between connections
                // to the test.
                DXSqlite own(queue.filePath());
                for (int round = 0; round < kJobsEach; ++round) {
                    ASSERT_OK(own.addJob({.jobType = JobType::Copy, .action = "copy", .assetID = "asset"}, "run"));
                    const auto job = own.requestJobWithType(JobType::Copy);
                    // Each thread adds a job before it takes one, so there are never more takers
                    // than jobs and one must be there.
                    ASSERT_TRUE(job && *job);
                    // A job handed out twice adds nothing to the set, which would then end below 4
                    // * 50 = 200.
                    taken.with([&](QSet<QString>& ids) { ids.insert((*job)->jobID); });
                }
            });
        }
    }
    EXPECT_EQ(taken.get().size(), kConnections * kJobsEach);
}

TEST_F(JobQueue, WakesItsWatcherWheneverAJobBecomesReady)
{
    const QString copy = add(JobType::Copy);
    const QString tag = add(JobType::Metadata, copy);
    // The watcher has to exist before the change. isAwake is declared ahead of it so that the flag
    // outlives the callback that sets it.
    const auto wakes = [&](const std::function<void()>& change) {
        bool isAwake = false;
        const JobQueueWatcher watcher(queue.filePath(), [&] { isAwake = true; });
        change();
        return waitUntil([&] { return isAwake; });
    };
    EXPECT_TRUE(wakes([&] { add(JobType::Copy); }));
    // Finishing the copy adds no job, but it makes the tag job ready.
    EXPECT_TRUE(wakes([&] { EXPECT_OK(queue.reportResultWithJobID(copy, JobType::Copy, true, "out", {})); }));
    EXPECT_TRUE(wakes([&] { EXPECT_OK(queue.retryJobWithID(tag)); }));
}
