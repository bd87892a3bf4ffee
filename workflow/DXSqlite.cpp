/*
 * Keeps the job queue in the SQLite table WorkflowJob, with a second table that notes when each
 * holder was last heard from. A job enters through addJob, is marked working and handed out by
 * requestJobWithType, and ends as done or failed in reportResultWithJobID; retryJobWithID and
 * checkWorkflowData set jobs waiting again. Jobs form chains through prevjobid, and a failure or a
 * retry is carried along that link. Steps that belong together run inside transaction(), and
 * changes that may let a job start are announced through JobQueueWatcher.
 */
#include "workflow/DXSqlite.h"

#include "platform/Clock.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/Texts.h"
#include "platform/Values.h"
#include "platform/sqlite/Database.h"
#include "service-links/request/DXBookmarkUtil.h"
#include "service-links/request/ErrorCodes.h"
#include "service-links/request/Vocabulary.h"
#include "workflow/JobQueueWatcher.h"
#include "workflow/TransferServer.h"

#include <QJsonDocument>

#include <sqlite3.h>

namespace {

// Counted back from now by deleteElapsedJobItems, which then rounds down to a whole day.
constexpr std::chrono::seconds kJobLifetime = std::chrono::days(6);
constexpr int kPriority = 1; // stored for other readers of the file; nothing orders by it
constexpr int kLongestChain = 10'000;

// IF NOT EXISTS lets this run on a file that already has the tables. The triggers keep
// WorkflowJobHolder in step: its row goes when the job is deleted or its status is updated to
// anything but 1, so the methods below never delete from it themselves. AUTOINCREMENT keeps the ID
// of a deleted job from being given to a new one, which a remaining prevjobid would then wrongly
// name.
const QString kSchema = QStringLiteral(R"(
    CREATE TABLE IF NOT EXISTS WorkflowJob (
        jobid INTEGER PRIMARY KEY AUTOINCREMENT, jobtype INTEGER, action TEXT, assetid TEXT, instanceid TEXT,
        dbname TEXT, workflowid TEXT, workflowname TEXT, input TEXT, output TEXT, status INTEGER, progress DOUBLE,
        prevjobid TEXT, priority INTEGER, createdate DATE, data BLOB, error TEXT);
    CREATE INDEX IF NOT EXISTS WorkflowJobByType ON WorkflowJob (jobtype, status);
    CREATE INDEX IF NOT EXISTS WorkflowJobByAsset ON WorkflowJob (assetid, dbname);
    CREATE INDEX IF NOT EXISTS WorkflowJobByPredecessor ON WorkflowJob (prevjobid);
    CREATE INDEX IF NOT EXISTS WorkflowJobByDate ON WorkflowJob (createdate);
    CREATE TABLE IF NOT EXISTS WorkflowJobHolder (
        jobid INTEGER PRIMARY KEY, holder TEXT NOT NULL, heard INTEGER NOT NULL);
    CREATE TRIGGER IF NOT EXISTS WorkflowJobHolderLetsGo AFTER UPDATE OF status ON WorkflowJob WHEN NEW.status != 1
        BEGIN DELETE FROM WorkflowJobHolder WHERE jobid = NEW.jobid; END;
    CREATE TRIGGER IF NOT EXISTS WorkflowJobHolderGoes AFTER DELETE ON WorkflowJob
        BEGIN DELETE FROM WorkflowJobHolder WHERE jobid = OLD.jobid; END;
)");

/// A held job is one of these, and its holder has been heard from since this moment, in seconds since 1970.
const QString kIsHeldSince = QStringLiteral("jobid IN (SELECT jobid FROM WorkflowJobHolder WHERE heard >= ?)");

// select() splits such a list at a comma and one space to get the dictionary keys, so additions
// must keep exactly that separator.
const QString kListedColumns = QStringLiteral("jobid, workflowid, workflowname, action, instanceid, status, progress");
// Parameters go in the order asset, database, workflow, which isn't the argument order of
// searchWorkflowWithAssetID.
const QString kIsOfAssetAndWorkflow = QStringLiteral("assetid = ? AND dbname = ? AND workflowid = ?");

// These numbers are written to the file, so renumbering an enum would change the meaning of rows
// already stored.
template <typename Enum>
int stored(Enum value)
{
    return static_cast<int>(value);
}

// NULL matters most for prevjobid: the first job of a chain is recognised by it, and an empty text
// would be taken for a predecessor that doesn't exist.
QVariant nullIfEmpty(const QString& text)
{
    return text.isEmpty() ? QVariant() : text;
}

Result<std::unique_ptr<sqlite::Database>> openQueue(const QString& path)
{
    return sqlite::Database::openSettingAsideDamage(path, kSchema);
}

/// A row as callers see it: the ID as text, the data as a dictionary, and an empty text for NULL.
QVariantMap dictionaryOf(const sqlite::Row& row, const QStringList& columns)
{
    QVariantMap dictionary;
    for (int index = 0; index < columns.size(); ++index) {
        const QString& column = columns[index];
        // Data that can't be parsed becomes an empty dictionary, so one bad row doesn't spoil the
        // list.
        if (column == u"data")
            dictionary.insert(column, json::parseObject(row.blob(index)).valueOr({}));
        else if (column == kDXJobID || row.isNull(index))
            dictionary.insert(column, row.text(index));
        else
            dictionary.insert(column, row.value(index));
    }
    return dictionary;
}

// Puts back what addJob removes before storing. If the password can't be read, the job is still
// handed out without it, and only the log tells why.
void addTransferPassword(DXJobItem& job)
{
    if (job.jobType != JobType::Transfer || job.dataDict.contains(jobdata::kPassword))
        return;
    const auto password = TransferServer::fromDictionary(job.dataDict).storedPassword();
    if (!password)
        logLine("The password of transfer job %@ can't be read: %@", job.jobID, password.error());
    else if (*password)
        job.dataDict.insert(jobdata::kPassword, **password);
}

/// The jobs that wait, directly or through others, for the job given as the first parameter, and have the status
/// given as the second. A predecessor is stored as text.
const QString kChainedAfter = QStringLiteral(R"(
    WITH RECURSIVE later(id) AS (
        SELECT jobid FROM WorkflowJob WHERE prevjobid = ?1 AND status = ?2
        UNION SELECT next.jobid FROM WorkflowJob AS next JOIN later ON next.prevjobid = CAST(later.id AS TEXT)
        WHERE next.status = ?2)
    SELECT id FROM later)");

// A message of nothing but white space counts as none, so the text never announces a reason and
// then leaves it blank.
QString reasonAfterFailureOf(const QString& errorMessage)
{
    return errorMessage.trimmed().isEmpty()
               ? LocalizedString("workflow.job.earlier.failed")
               : LocalizedString("workflow.job.earlier.failed.reason", errorMessage.trimmed());
}

// Hands the outcome back unchanged, so that a call can be wrapped in it and still be returned or
// checked.
Result<> loggingFailure(Result<> outcome, const QString& jobID)
{
    if (!outcome)
        logLine("updateJobStatusWithJobID failed:%@, %@", outcome.error(), jobID);
    return outcome;
}

} // namespace

DXSqlite& DXSqlite::sharedInstance()
{
    static DXSqlite queue(DXBookmarkUtil::sqliteFilePath());
    return queue;
}

// The object exists even when the file can't be opened; its methods then return the stored error
// through RETURN_IF_FAILED(m_database).
DXSqlite::DXSqlite(const QString& filePath) : m_filePath(filePath), m_database(openQueue(filePath))
{
    if (!m_database)
        logLine("The job queue can't be opened: %@", m_database.error());
}

// Defined here, where sqlite::Database is a complete type, as the unique_ptr needs for deleting
// it.
DXSqlite::~DXSqlite() = default;

Result<QString> DXSqlite::addJob(const DXJobItem& job, const QString& instanceID)
{
    RETURN_IF_FAILED(m_database);
    // firstJob passes over a row without an asset, so such a job could never be handed out.
    if (job.action.isEmpty() || job.assetID.isEmpty())
        return corvixError(ErrorCodeInvalidParameter);

    QVariantMap data = job.dataDict;
    data.remove(jobdata::kPassword);
    // Tested after the password is removed: data that held nothing else is stored as NULL.
    const QVariant storedData = data.isEmpty() ? QVariant() : QJsonDocument::fromVariant(data).toJson();
    // The year comes first and the zone is fixed, so these texts sort by time, which
    // deleteElapsedJobItems relies on.
    const QString created = Clock::now().toUTC().toString(u"yyyy-MM-dd HH:mm:ss +0000");
    // The jobs of a chain are added one by one, and the first may have failed before the next is added: that one
    // fails with it, or it would wait for good.
    Result<qint64> rowID = 0;
    RETURN_IF_FAILED(transaction([&]() -> Result<> {
        QVariant status = stored(JobStatus::Waiting);
        QVariant error;
        if (!job.prevJobID.isEmpty()) {
            // One that failed with the job before it already says why.
            RETURN_IF_FAILED(
                (*m_database)
                    ->forEachRow("SELECT IFNULL(earlier.error, ''), first.status IS ?2 FROM WorkflowJob AS earlier "
                                 "LEFT JOIN WorkflowJob AS first ON first.jobid = CAST(earlier.prevjobid AS INTEGER) "
                                 "WHERE earlier.jobid = ?1 AND earlier.status = ?2",
                                 {job.prevJobID, stored(JobStatus::Failed)}, [&](const sqlite::Row& row) {
                                     status = stored(JobStatus::Failed);
                                     // Say A failed with "disk full". B, added after A, has no
                                     // failed job before A, so it gets the message wrapped as the
                                     // reason of an earlier failure. C, added after B, finds A
                                     // failed before B and copies B's text as it is, so the
                                     // wrapping doesn't pile up.
                                     error = row.value(1).toBool() ? row.text(0) : reasonAfterFailureOf(row.text(0));
                                     return false;
                                 }));
        }
        // Sixteen columns take fifteen parameters, because progress is the literal 0.0; the value
        // after the status therefore belongs to prevjobid.
        rowID = (*m_database)
                    ->insert("INSERT INTO WorkflowJob (jobtype, action, assetid, instanceid, dbname, workflowid, "
                             "workflowname, input, output, status, progress, prevjobid, priority, createdate, data, "
                             "error) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0.0, ?, ?, ?, ?, ?)",
                             {stored(job.jobType), job.action, job.assetID, instanceID, nullIfEmpty(job.dbName),
                              job.workflowID, job.workflowName, nullIfEmpty(job.input), nullIfEmpty(job.output), status,
                              nullIfEmpty(job.prevJobID), kPriority, created, storedData, error});
        return rowID ? Result<>() : rowID.error();
    }));
    JobQueueWatcher::announce(m_filePath);
    // Given as text, the form in which the next job of a chain names its predecessor.
    return QString::number(*rowID);
}

// The work returns nothing, so a failure inside it doesn't undo the step. A caller that cares must
// keep the outcome itself, as addLowresTranscodingJobWithAsset does.
Result<> DXSqlite::inOneStep(const std::function<void()>& work)
{
    return transaction([&] {
        work();
        return Result<>();
    });
}

std::vector<Result<>> DXSqlite::inOneTransaction(const std::vector<std::function<Result<>()>>& steps)
{
    std::vector<Result<>> outcomes(steps.size());
    const Result<> committed = transaction([&]() -> Result<> {
        for (size_t index = 0; index < steps.size(); ++index) {
            // SQLite answers a few failures (a full disk, for one) by rolling the whole transaction back, with the
            // steps before; those after would each be a transaction of their own.
            if (sqlite3_get_autocommit((*m_database)->handle()) != 0)
                return Error{sqlite::kErrorDomain, SQLITE_ABORT, "The job queue's transaction was rolled back"};
            // Each step gets a nested transaction, and its failure is recorded, not returned, so
            // the steps after it still run.
            outcomes[index] = transaction(steps[index]);
        }
        return {};
    });
    // When the whole didn't commit, nothing of it lasted, so steps that had reported success must
    // report the failure too.
    if (!committed)
        std::ranges::fill(outcomes, committed);
    return outcomes;
}

// If the limit were 90 seconds and the time 1000, this would give 910: a holder heard at 910 still
// holds its job, one heard at 909 is silent. Queries must keep to that split, with "<" for silent
// and ">=" for held.
qint64 DXSqlite::silenceBegan()
{
    return Clock::now().toSecsSinceEpoch() - std::chrono::seconds(kHoldLimit).count();
}

Result<std::optional<DXJobItem>> DXSqlite::requestJobWithType(JobType type, const std::optional<QStringList>& dbNames,
                                                              const QString& holder)
{
    // A job may start when it is the first of its chain or the one before it is done. Inside the
    // subquery, WorkflowJob means the outer row, because the inner one is called `earlier`. The
    // cast turns the stored text into the number that jobid holds.
    QString eligible =
        "jobtype = ? AND status = ? AND (prevjobid IS NULL OR EXISTS (SELECT 1 FROM WorkflowJob AS earlier "
        "WHERE earlier.jobid = CAST(WorkflowJob.prevjobid AS INTEGER) AND earlier.status = ?))";
    QVariantList parameters{stored(type), stored(JobStatus::Waiting), stored(JobStatus::Done)};
    // No list means any database, while an empty list matches none. Passing the names as one JSON
    // text needs a single parameter, however many there are.
    if (dbNames) {
        eligible += " AND dbname IN (SELECT value FROM json_each(?))";
        parameters.append(QString::fromUtf8(json::serialize(*dbNames)));
    }

    std::optional<DXJobItem> job;
    qint64 released = 0;
    // Finding the job and marking it must share a transaction, or two askers could be given the
    // same one.
    RETURN_IF_FAILED(transaction([&]() -> Result<> {
        // Those whose holders have stopped reporting are waiting again, for this request as for any other. The few
        // holders are looked at first: the update's list of them is a table that SQLite makes anew each time.
        const qint64 silenceStart = silenceBegan();
        const auto anySilent =
            (*m_database)->scalar("SELECT EXISTS (SELECT 1 FROM WorkflowJobHolder WHERE heard < ?)", {silenceStart});
        RETURN_IF_FAILED(anySilent);
        if (anySilent->toBool()) {
            // The release isn't limited to the requested type, so the count may include jobs this
            // caller won't get.
            const auto silent = (*m_database)
                                    ->execute("UPDATE WorkflowJob SET status = ? WHERE status = ? AND jobid IN "
                                              "(SELECT jobid FROM WorkflowJobHolder WHERE heard < ?)",
                                              {stored(JobStatus::Waiting), stored(JobStatus::Working), silenceStart});
            RETURN_IF_FAILED(silent);
            released = *silent;
        }
        // Searched after the release, so that a job just taken back can be handed out at once. The
        // lowest ID wins, which makes the queue first in, first out.
        const auto found = firstJob(eligible, parameters);
        RETURN_IF_FAILED(found);
        job = *found;
        // Finding nothing is a success, so the transaction still commits and the released jobs
        // stay released.
        if (!job)
            return {};
        RETURN_IF_FAILED(
            execute("UPDATE WorkflowJob SET status = ? WHERE jobid = ?", {stored(JobStatus::Working), job->jobID}));
        // A job taken without a holder's name has no row to fall silent, so this method won't take
        // it back; checkWorkflowData does.
        if (holder.isEmpty())
            return {};
        // jobid is the primary key, so any older holder is replaced. The time of handing out
        // counts as the first report, which gives the holder the full limit before its next.
        return execute("INSERT OR REPLACE INTO WorkflowJobHolder (jobid, holder, heard) VALUES (?, ?, ?)",
                       {job->jobID, holder, Clock::now().toSecsSinceEpoch()});
    }));
    // Other workers may be waiting for the released jobs, of which this request takes one at most.
    if (released > 0) {
        logLine("%@ jobs were taken back from holders that stopped reporting", QString::number(released));
        JobQueueWatcher::announce(m_filePath);
    }
    if (job)
        addTransferPassword(*job); // outside the transaction: a locked keyring blocks
    return job;
}

Result<QString> DXSqlite::holderOfJob(const QString& jobID)
{
    RETURN_IF_FAILED(m_database);
    // The join leaves out a holder whose job is no longer working. With no match the value is
    // invalid, and the caller gets an empty text.
    const auto holder = (*m_database)
                            ->scalar("SELECT holder FROM WorkflowJobHolder JOIN WorkflowJob USING (jobid) "
                                     "WHERE jobid = ? AND status = ?",
                                     {jobID, stored(JobStatus::Working)});
    RETURN_IF_FAILED(holder);
    return holder->toString();
}

Result<> DXSqlite::heardFromHolder(const QString& jobID)
{
    // A job without a holder matches no row, which still counts as success.
    return execute("UPDATE WorkflowJobHolder SET heard = ? WHERE jobid = ?", {Clock::now().toSecsSinceEpoch(), jobID});
}

Result<> DXSqlite::reportResultWithJobID(const QString& jobID, JobType type, bool success, const QString& output,
                                         const QString& errorMessage)
{
    if (jobID.isEmpty())
        return corvixError(ErrorCodeInvalidParameter);
    // Whether jobs follow this one, which may start now.
    std::optional<bool> isFollowed;
    // Say 8 waits for 7 and 9 for 8. If 7 is a copy that succeeds, only its direct follower 8
    // takes the output as its input. If 7 fails, kChainedAfter finds both 8 and 9, and both fail
    // with the reason. The followers and the job itself change in one transaction, so no reader
    // sees a failed job with followers still waiting for it.
    const auto store = [&]() -> Result<> {
        if (success && type == JobType::Copy) {
            const Result<qint64> following =
                (*m_database)->execute("UPDATE WorkflowJob SET input = ? WHERE prevjobid = ?", {output, jobID});
            RETURN_IF_FAILED(following);
            // The number of changed rows already answers the question, which saves a copy job the
            // count further down.
            isFollowed = *following > 0;
        }
        // What waits for a failed job would never start: it fails too, saying why, and starts again with a retry.
        if (!success)
            RETURN_IF_FAILED(execute(
                "UPDATE WorkflowJob SET status = ?3, error = ?4 WHERE jobid IN (" + kChainedAfter + ")",
                {jobID, stored(JobStatus::Waiting), stored(JobStatus::Failed), reasonAfterFailureOf(errorMessage)}));
        // An empty message stores NULL and so clears the error of an earlier attempt.
        return execute("UPDATE WorkflowJob SET status = ?, output = ?, progress = ?, error = ? WHERE jobid = ?",
                       {stored(success ? JobStatus::Done : JobStatus::Failed), nullIfEmpty(output),
                        success ? 100.0 : 0.0, nullIfEmpty(errorMessage), jobID});
    };
    RETURN_IF_FAILED(loggingFailure(transaction(store), jobID));
    // If the count fails, 1 is assumed: a needless announcement costs little, but a missed one
    // could leave a follower unnoticed. After a failure nothing is counted, because no follower
    // may start.
    if (!isFollowed && success)
        isFollowed = count("prevjobid = ?", {jobID}).valueOr(1) > 0;
    if (isFollowed.value_or(false))
        JobQueueWatcher::announce(m_filePath);
    return {};
}

Result<> DXSqlite::updateStatusWithJobID(const QString& jobID, double progress)
{
    if (jobID.isEmpty())
        return corvixError(ErrorCodeInvalidParameter);
    // A report of progress that is overtaken by the result must not spoil the ended job's figure.
    return loggingFailure(execute("UPDATE WorkflowJob SET progress = ? WHERE jobid = ? AND status IN (?, ?)",
                                  {progress, jobID, stored(JobStatus::Waiting), stored(JobStatus::Working)}),
                          jobID);
}

Result<> DXSqlite::updateJobStatusWithJobID(const QString& jobID, JobStatus status)
{
    if (jobID.isEmpty())
        return corvixError(ErrorCodeInvalidParameter);
    // Changes this one row; unlike reportResultWithJobID it leaves the jobs that follow as they
    // are.
    RETURN_IF_FAILED(
        loggingFailure(execute("UPDATE WorkflowJob SET status = ? WHERE jobid = ?", {stored(status), jobID}), jobID));
    // A waiting job may itself be taken, and a done one may free its follower. Other statuses give
    // a worker nothing to start.
    if (status == JobStatus::Waiting || status == JobStatus::Done)
        JobQueueWatcher::announce(m_filePath);
    return {};
}

Result<> DXSqlite::retryJobWithID(const QString& jobID)
{
    if (jobID.isEmpty())
        return corvixError(ErrorCodeInvalidParameter);
    // A job that failed because the one before it did starts again only with that one, and the jobs that failed
    // after it start again with it.
    QString first = jobID;
    // Say 7 failed and took 8 and 9 with it. A retry of 9 walks back to 8 and then 7, where no
    // failed predecessor is left, and sets all three waiting; 7 then runs first.
    RETURN_IF_FAILED(loggingFailure(
        transaction([&]() -> Result<> {
            // Each job follows one made before it; the bound only keeps a file edited by hand from holding the queue.
            for (int step = 0; step < kLongestChain; ++step) {
                const auto earlier =
                    (*m_database)
                        ->scalar(
                            "SELECT earlier.jobid FROM WorkflowJob AS job JOIN WorkflowJob AS earlier "
                            "ON earlier.jobid = CAST(job.prevjobid AS INTEGER) WHERE job.jobid = ? AND earlier.status = ?",
                            {first, stored(JobStatus::Failed)});
                RETURN_IF_FAILED(earlier);
                // No row comes back when there is no predecessor or it hasn't failed, so `first`
                // is where the failure began.
                if (!earlier->isValid())
                    break;
                first = earlier->toString();
            }
            // kChainedAfter gives the followers but not the job it starts from, which is why a
            // second update is needed.
            RETURN_IF_FAILED(execute("UPDATE WorkflowJob SET status = ?3 WHERE jobid IN (" + kChainedAfter + ")",
                                     {first, stored(JobStatus::Failed), stored(JobStatus::Waiting)}));
            // The old error text stays in the row until the next result overwrites it.
            return execute("UPDATE WorkflowJob SET status = ? WHERE jobid = ?", {stored(JobStatus::Waiting), first});
        }),
        jobID));
    JobQueueWatcher::announce(m_filePath);
    return {};
}

// Sets working jobs waiting again, for when their workers are gone. Without a type the parameter
// is NULL, and IFNULL then compares jobtype with itself, so every type matches.
Result<> DXSqlite::checkWorkflowData(std::optional<JobType> type)
{
    // A job held by a program outside is not the engine's to take back while its holder still reports.
    const auto reset = execute(
        "UPDATE WorkflowJob SET status = ? WHERE status = ? AND jobtype = IFNULL(?, jobtype) AND NOT " + kIsHeldSince,
        {stored(JobStatus::Waiting), stored(JobStatus::Working), type ? stored(*type) : QVariant(), silenceBegan()});
    // Announced even if no row changed, since the number of rows isn't known here.
    if (reset)
        JobQueueWatcher::announce(m_filePath);
    else
        logLine("checkWorkflowData failed");
    return reset;
}

Result<std::optional<DXJobItem>> DXSqlite::jobWithID(const QString& jobID)
{
    return firstJob("jobid = ?", {jobID});
}

Result<QVariantList> DXSqlite::searchWorkflowItemsWithAssetID(const QString& assetID, const QString& dbName,
                                                              qint64 offset, qint64 limit)
{
    return select(kListedColumns + ", error, input, output", "assetid = ? AND dbname = ?", {assetID, dbName}, offset,
                  limit);
}

Result<QVariantList> DXSqlite::searchWorkflowItemsWithDBName(const QString& dbName, qint64 offset, qint64 limit)
{
    return select(kListedColumns, "dbname = ?", {dbName}, offset, limit);
}

Result<bool> DXSqlite::searchWorkflowWithAssetID(const QString& assetID, const QString& workflowID,
                                                 const QString& dbName)
{
    // No status is asked for, so finished and failed jobs count too; this is what lets
    // addChainOnce skip a repeat.
    const auto jobs = count(kIsOfAssetAndWorkflow, {assetID, dbName, workflowID});
    RETURN_IF_FAILED(jobs);
    return *jobs > 0;
}

Result<QVariantMap> DXSqlite::searchCurrentWorkflowItemWithType(JobType type)
{
    const auto working = searchCurrentWorkflowItemsWithType(type);
    RETURN_IF_FAILED(working);
    // With nothing working, value(0) is an invalid value and the caller gets an empty map.
    return working->value(0).toMap();
}

Result<QVariantList> DXSqlite::searchCurrentWorkflowItemsWithType(JobType type)
{
    if (type == JobType::Unknown)
        return corvixError(ErrorCodeInvalidParameter);
    auto working = select(kListedColumns + ", dbname, assetid, output, data", "jobtype = ? AND status = ?",
                          {stored(type), stored(JobStatus::Working)}, 0, kUsualListLimit);
    RETURN_IF_FAILED(working);
    if (working->isEmpty())
        return working;
    // The count is only an addition to the list, so its failure shows as 0 instead of losing the
    // jobs. It is the same for each entry, as it belongs to the type.
    const qint64 waiting = countOfQueueWithJobType(type).valueOr(0);
    for (QVariant& job : *working) {
        // toMap() returns a copy, so the changed map has to be put back into the list.
        QVariantMap fields = job.toMap();
        fields.insert("queuecount", waiting);
        job = fields;
    }
    return working;
}

Result<qint64> DXSqlite::countOfQueueWithJobType(JobType type)
{
    // Includes jobs that can't start yet because the one before them isn't done.
    return count("jobtype = ? AND status = ?", {stored(type), stored(JobStatus::Waiting)});
}

Result<bool> DXSqlite::hasWorkingPreviewJobWithAssetID(const QString& assetID, const QString& dbName)
{
    // Waiting jobs are counted with the working ones, as either will produce the preview.
    const auto jobs =
        count(kIsOfAssetAndWorkflow + " AND status IN (?, ?)",
              {assetID, dbName, kPreviewWorkflowID, stored(JobStatus::Waiting), stored(JobStatus::Working)});
    RETURN_IF_FAILED(jobs);
    return *jobs > 0;
}

Result<QString> DXSqlite::failedPreviewJobWithAssetID(const QString& assetID, const QString& dbName)
{
    const auto job = firstJob(kIsOfAssetAndWorkflow + " AND status = ?",
                              {assetID, dbName, kPreviewWorkflowID, stored(JobStatus::Failed)});
    RETURN_IF_FAILED(job);
    // An empty text means that no failed job was found. Among several, the one with the lowest ID
    // is given.
    return job->value_or(DXJobItem()).jobID;
}

Result<> DXSqlite::deleteJobWithAssetID(const QString& assetID)
{
    // Neither database nor status is asked for, so jobs of this asset ID go from every database.
    return deleteWhere("assetid = ?", {assetID});
}

Result<> DXSqlite::deleteJobWithDBName(const QString& dbName)
{
    logLine("deleteJobWithDBName : %@", dbName);
    // Jobs that are done or failed stay in the table.
    return deleteWhere("dbname = ? AND status IN (?, ?)",
                       {dbName, stored(JobStatus::Waiting), stored(JobStatus::Working)});
}

Result<> DXSqlite::deletePreviewJobWithAssetID(const QString& assetID, const QString& dbName)
{
    return deleteWhere(kIsOfAssetAndWorkflow, {assetID, dbName, kPreviewWorkflowID});
}

Result<> DXSqlite::deleteElapsedJobItems()
{
    // At 15:00 on day 10, six days back is day 4, and the time of day is dropped. The comparison
    // is one of texts: a bare date sorts before any stamp that begins with it, so jobs of day 4
    // stay and those of day 3 go. Status plays no part, so old waiting jobs go too.
    const QDate firstDayKept = Clock::now().addSecs(-kJobLifetime.count()).toLocalTime().date();
    return deleteWhere("createdate < ?", {firstDayKept.toString(Qt::ISODate)});
}

// The condition becomes part of the SQL text, so it must be fixed text, with values passed as
// parameters.
Result<> DXSqlite::deleteWhere(const QString& condition, const QVariantList& parameters)
{
    const QString sql = "DELETE FROM WorkflowJob WHERE " + condition;
    const auto deleted = execute(sql, parameters);
    if (!deleted)
        logLine("execSqlString failed:[%@]", sql);
    return deleted;
}

// Drops the number of changed rows; code that needs it calls the database directly.
Result<> DXSqlite::execute(const QString& sql, const QVariantList& parameters)
{
    RETURN_IF_FAILED(m_database);
    RETURN_IF_FAILED((*m_database)->execute(sql, parameters));
    return {};
}

Result<qint64> DXSqlite::count(const QString& condition, const QVariantList& parameters)
{
    RETURN_IF_FAILED(m_database);
    const auto number = (*m_database)->scalar("SELECT COUNT(*) FROM WorkflowJob WHERE " + condition, parameters);
    RETURN_IF_FAILED(number);
    return number->toLongLong();
}

Result<QVariantList> DXSqlite::select(const QString& columns, const QString& condition, const QVariantList& parameters,
                                      qint64 offset, qint64 limit)
{
    RETURN_IF_FAILED(m_database);
    const QString sql =
        "SELECT " + columns + " FROM WorkflowJob WHERE " + condition + " ORDER BY jobid LIMIT ? OFFSET ?";
    // The names follow the order of the SELECT, since dictionaryOf pairs them with the columns by
    // index.
    const QStringList names = columns.split(", ");
    QVariantList jobs;
    // LIMIT comes first in the SQL, so the limit is appended before the offset, the reverse of
    // this method's arguments. Both follow the condition's own parameters, which must therefore be
    // plain question marks.
    RETURN_IF_FAILED(
        (*m_database)->forEachRow(sql, parameters + QVariantList{limit, offset}, [&](const sqlite::Row& row) {
            jobs.append(dictionaryOf(row, names));
            return true;
        }));
    return jobs;
}

Result<std::optional<DXJobItem>> DXSqlite::firstJob(const QString& condition, const QVariantList& parameters)
{
    RETURN_IF_FAILED(m_database);
    // Read straight into the job, each column as a listed row reads it: the ID and the other texts as text, empty for
    // NULL, and the data as a dictionary.
    static constexpr QString DXJobItem::*kTextColumns[] = {
        &DXJobItem::jobID,        &DXJobItem::action, &DXJobItem::assetID, &DXJobItem::dbName,   &DXJobItem::workflowID,
        &DXJobItem::workflowName, &DXJobItem::input,  &DXJobItem::output,  &DXJobItem::prevJobID};
    std::optional<DXJobItem> job;
    RETURN_IF_FAILED(
        (*m_database)
            ->forEachRow(
                "SELECT jobid, action, assetid, dbname, workflowid, workflowname, input, output, prevjobid, jobtype, data "
                "FROM WorkflowJob WHERE " +
                    condition + " ORDER BY jobid LIMIT 1",
                parameters, [&](const sqlite::Row& row) {
                    DXJobItem found;
                    // The nine texts must stand first in the SELECT and in the order of
                    // kTextColumns. After the loop `column` is 9, the job type, and column + 1 is
                    // the data.
                    int column = 0;
                    for (QString DXJobItem::*text : kTextColumns)
                        found.*text = row.text(column++);
                    // NULL, or a value that isn't a number, becomes -1.
                    found.jobType =
                        static_cast<JobType>(row.isNull(column) ? -1 : values::toInteger(row.value(column), -1));
                    found.dataDict = json::parseObject(row.blob(column + 1)).valueOr({});
                    // A row without a job or asset ID counts as no job, the same rule as in
                    // DXJobItem::fromDictionary.
                    if (!found.jobID.isEmpty() && !found.assetID.isEmpty())
                        job = std::move(found);
                    return false;
                }));
    return job;
}

// Calls may nest: addJob opens one of its own while inOneStep holds another around it.
Result<> DXSqlite::transaction(const std::function<Result<>()>& work)
{
    RETURN_IF_FAILED(m_database);
    return (*m_database)->transaction(work);
}
