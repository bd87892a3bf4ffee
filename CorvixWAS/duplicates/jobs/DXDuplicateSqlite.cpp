/*
 * Keeps the queue of duplicate jobs in one SQLite table, shared by the requests that create,
 * search and delete duplicates and by the reports that end them. A row is added for each job,
 * handed out in the order of job IDs, updated with its progress and deleted when the job ends or
 * is given up. Changes pass through `execute`, while the two readers query the database directly
 * and return nothing on failure. If the table can't be opened, the object still exists, but its
 * calls fail or return nothing.
 */
#include "CorvixWAS/duplicates/jobs/DXDuplicateSqlite.h"

#include "platform/Log.h"
#include "platform/sqlite/Database.h"
#include "service-links/request/DXBookmarkUtil.h"

namespace server {
namespace {

// Job IDs are never reused, so that the late report of a cancelled copy can't remove a newer job.
constexpr auto kSchema = R"(
    CREATE TABLE IF NOT EXISTS DuplicateJob (jobid INTEGER PRIMARY KEY AUTOINCREMENT, dbname TEXT, originid TEXT,
                                             duplicateid TEXT, progress DOUBLE, error TEXT);
    CREATE INDEX IF NOT EXISTS DuplicateJobByAsset ON DuplicateJob (duplicateid);)";

Result<std::unique_ptr<sqlite::Database>> openDB()
{
    return sqlite::Database::openSettingAsideDamage(DXBookmarkUtil::sqliteFilePath(), kSchema);
}

} // namespace

DXDuplicateSqlite& DXDuplicateSqlite::sharedInstance()
{
    static DXDuplicateSqlite table;
    return table;
}

DXDuplicateSqlite::DXDuplicateSqlite() : m_database(openDB())
{
    if (!m_database)
        logLine("Failed to open the duplicate job table. (%@)", m_database.error());
}

DXDuplicateSqlite::~DXDuplicateSqlite() = default;

Result<> DXDuplicateSqlite::addDuplicateJobWithOriginID(const QString& originID, const QString& duplicateID,
                                                        const QString& dbName)
{
    // Empty texts have to be refused here: `requestJob` skips only NULL columns and would hand
    // such a job out.
    if (originID.isEmpty() || duplicateID.isEmpty() || dbName.isEmpty()) {
        logLine("addDuplicateJobWithOriginID params is nil:%@, %@, %@", originID, duplicateID, dbName);
        return Error::posix(EINVAL, "Could not add a duplicate job");
    }
    // The values follow the column order of the schema. NULL as the job ID makes SQLite assign the
    // next one.
    RETURN_IF_FAILED(
        execute("INSERT INTO DuplicateJob VALUES (NULL, ?, ?, ?, 0.0, NULL)", {dbName, originID, duplicateID}));
    return {};
}

// Handing a job out doesn't mark its row, so the caller moves on by passing the last ID it got.
// With jobs 3, 5 and 8, "5" gives 8. An empty ID converts to 0 and gives 3, as assigned IDs start
// at 1.
std::optional<DuplicateJob> DXDuplicateSqlite::requestJob(const QString& afterJobID)
{
    if (!m_database)
        return std::nullopt;
    std::optional<DuplicateJob> job;
    const Result<> read =
        (*m_database)
            ->forEachRow(
                "SELECT jobid, dbname, originid, duplicateid FROM DuplicateJob "
                "WHERE jobid > ? AND dbname NOT NULL AND originid NOT NULL AND duplicateid NOT NULL ORDER BY jobid LIMIT 1",
                {afterJobID.toLongLong()}, [&](const sqlite::Row& row) {
                    job = {QString::number(row.integer(0)), row.text(1), row.text(2), row.text(3)};
                    return false;
                });
    return read ? job : std::nullopt;
}

// Progress for a job that is already deleted changes no row and still counts as success.
Result<> DXDuplicateSqlite::updateProgressWithJobID(const QString& jobID, double percent)
{
    const auto updated = execute("UPDATE DuplicateJob SET progress = ? WHERE jobid = ?", {percent, jobID});
    if (updated)
        return {};
    logLine("updateProgressWithJobID failed:%@", jobID);
    return updated.error();
}

// A missing job and a table that can't be read both give nothing; the search then turns to the
// document.
std::optional<DuplicateProgress> DXDuplicateSqlite::progressWithDuplicateID(const QString& duplicateID)
{
    if (!m_database)
        return std::nullopt;
    std::optional<DuplicateProgress> progress;
    const Result<> read = (*m_database)
                              ->forEachRow("SELECT progress, error FROM DuplicateJob WHERE duplicateid = ? LIMIT 1",
                                           {duplicateID}, [&](const sqlite::Row& row) {
                                               progress = {static_cast<float>(row.real(0)), row.text(1)};
                                               return false;
                                           });
    return read ? progress : std::nullopt;
}

Result<> DXDuplicateSqlite::deleteJobWithID(const QString& jobID)
{
    RETURN_IF_FAILED(execute("DELETE FROM DuplicateJob WHERE jobid = ?", {jobID}));
    return {};
}

// False means that this library has no job for the duplicate, which is not an error.
Result<bool> DXDuplicateSqlite::deleteDuplicateAssetWithID(const QString& duplicateID, const QString& dbName)
{
    const auto deleted =
        execute("DELETE FROM DuplicateJob WHERE duplicateid = ? AND dbname = ?", {duplicateID, dbName});
    RETURN_IF_FAILED(deleted);
    return *deleted > 0;
}

Result<qint64> DXDuplicateSqlite::execute(const QString& statement, const QVariantList& parameters)
{
    // A database that never opened returns its error here without another log line, as the
    // constructor has logged it.
    RETURN_IF_FAILED(m_database);
    Result<qint64> changed = (*m_database)->execute(statement, parameters);
    if (!changed)
        logLine("execSqlString failed:[%@]", statement);
    return changed;
}

} // namespace server
