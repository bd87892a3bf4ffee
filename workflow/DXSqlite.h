#pragma once

#include "platform/Result.h"
#include "workflow/DXJobItem.h"

#include <chrono>
#include <memory>

namespace sqlite {
class Database;
}

/// The job queue: one table that the catalog server and the engine share. Jobs form chains through their
/// predecessor, and a job is handed out only once that is done. Any thread; every call may wait for the disk.
class DXSqlite {
public:
    static constexpr int kUsualListLimit = 1000;

    /// The queue in the shared container.
    static DXSqlite& sharedInstance();

    /// When the file can't be opened, every operation fails with the reason.
    explicit DXSqlite(const QString& filePath);
    ~DXSqlite();

    const QString& filePath() const { return m_filePath; }

    /// Adds a waiting job and gives its ID, which is never used again. It needs an action and an asset. A job whose
    /// predecessor has failed already fails with it.
    /// `instanceID` is shared by the jobs of one run of a workflow.
    Result<QString> addJob(const DXJobItem& job, const QString& instanceID);

    /// Runs `work` so that nobody else sees or changes the queue before it has ended.
    Result<> inOneStep(const std::function<void()>& work);

    /// Runs the steps in one transaction, which is one write to the disk, each as if it were alone: one that fails
    /// leaves the others' changes. Gives each step's outcome; where the transaction itself fails, nothing of it is
    /// kept and every step has failed with it.
    std::vector<Result<>> inOneTransaction(const std::vector<std::function<Result<>()>>& steps);

    /// How long a job taken by a program outside stays its holder's without a report.
    static constexpr std::chrono::minutes kHoldLimit{30};

    /// The oldest waiting job of the type whose predecessor is done, now marked as working. With `dbNames`, only
    /// jobs of those libraries count. A transfer job carries its server's password. A `holder`, the user of a
    /// program outside, is stored with the job; it holds the job while the job works and it keeps reporting.
    Result<std::optional<DXJobItem>> requestJobWithType(JobType type, const std::optional<QStringList>& dbNames = {},
                                                        const QString& holder = {});

    /// Who holds the working job; empty when nobody does.
    Result<QString> holderOfJob(const QString& jobID);
    /// Notes that the holder reported on the job, which keeps it theirs for `kHoldLimit` more.
    Result<> heardFromHolder(const QString& jobID);

    /// Ends a job. What a successful copy reports as its output becomes its successors' input; the jobs that wait for
    /// a failed one fail with it, saying so. For this and the three below, a job that has been deleted meanwhile is
    /// no error.
    Result<> reportResultWithJobID(const QString& jobID, JobType type, bool success, const QString& output,
                                   const QString& errorMessage);
    Result<> updateStatusWithJobID(const QString& jobID, double progress);
    Result<> updateJobStatusWithJobID(const QString& jobID, JobStatus status);
    /// Makes the job wait again, with the jobs after it that failed. A job that failed because the one before it did
    /// starts again with that one.
    Result<> retryJobWithID(const QString& jobID);

    /// Makes the working jobs wait again: all of them, or those of one type, whose worker has died. Jobs whose
    /// holders still report stay theirs.
    Result<> checkWorkflowData(std::optional<JobType> type = {});

    /// The job in whatever state; nothing when there is none.
    Result<std::optional<DXJobItem>> jobWithID(const QString& jobID);

    /// A dictionary for each job, oldest first, after skipping `offset` of them: "jobid", "workflowid",
    /// "workflowname", "action", "instanceid", "status" and "progress"; for an asset also "error", "input", "output".
    Result<QVariantList> searchWorkflowItemsWithAssetID(const QString& assetID, const QString& dbName,
                                                        qint64 offset = 0, qint64 limit = kUsualListLimit);
    Result<QVariantList> searchWorkflowItemsWithDBName(const QString& dbName, qint64 offset = 0,
                                                       qint64 limit = kUsualListLimit);

    /// Whether the asset has a job of that workflow, in any state.
    Result<bool> searchWorkflowWithAssetID(const QString& assetID, const QString& workflowID, const QString& dbName);

    /// The working job of the type, listed as above with "dbname", "assetid", "output", "data" and "queuecount".
    /// Empty when none is working.
    Result<QVariantMap> searchCurrentWorkflowItemWithType(JobType type);
    /// Every working job of the type, as above, oldest first: a worker with lanes runs several side by side.
    Result<QVariantList> searchCurrentWorkflowItemsWithType(JobType type);

    /// The number of waiting jobs of the type.
    Result<qint64> countOfQueueWithJobType(JobType type);

    /// Whether a preview job of the asset is waiting or working.
    Result<bool> hasWorkingPreviewJobWithAssetID(const QString& assetID, const QString& dbName);

    /// The ID of the asset's first failed preview job; empty when there is none.
    Result<QString> failedPreviewJobWithAssetID(const QString& assetID, const QString& dbName);

    Result<> deleteJobWithAssetID(const QString& assetID);
    Result<> deleteJobWithDBName(const QString& dbName); ///< Keeps the done and the failed ones.
    Result<> deletePreviewJobWithAssetID(const QString& assetID, const QString& dbName);

    /// Deletes the jobs made before the day that was six days ago, in whatever state.
    Result<> deleteElapsedJobItems();

private:
    /// Holders silent since before this moment, in seconds since 1970, hold nothing any more.
    static qint64 silenceBegan();

    Result<> execute(const QString& sql, const QVariantList& parameters);
    Result<qint64> count(const QString& condition, const QVariantList& parameters);
    Result<QVariantList> select(const QString& columns, const QString& condition, const QVariantList& parameters,
                                qint64 offset, qint64 limit);
    Result<> deleteWhere(const QString& condition, const QVariantList& parameters);
    Result<std::optional<DXJobItem>> firstJob(const QString& condition, const QVariantList& parameters);
    Result<> transaction(const std::function<Result<>()>& work);

    const QString m_filePath;
    Result<std::unique_ptr<sqlite::Database>> m_database;
};
