#pragma once

#include "platform/Result.h"

#include <QString>

#include <memory>
#include <optional>

namespace sqlite {
class Database;
}

namespace server {

/// One duplicate whose media has yet to be copied.
struct DuplicateJob {
    QString jobID;
    QString dbName;
    QString originID;
    QString duplicateID;
};

/// How far the copy of a duplicate has come.
struct DuplicateProgress {
    float percent = 0;
    QString error; ///< Empty while the row has none.
};

/// The table through which the catalog server hands duplicates to the duplicate agent. Any thread.
class DXDuplicateSqlite {
public:
    static DXDuplicateSqlite& sharedInstance();
    ~DXDuplicateSqlite();

    Result<> addDuplicateJobWithOriginID(const QString& originID, const QString& duplicateID, const QString& dbName);

    /// The oldest job, or the oldest one that is younger than `afterJobID`. It stays in the table until it is deleted.
    std::optional<DuplicateJob> requestJob(const QString& afterJobID = {});

    Result<> updateProgressWithJobID(const QString& jobID, double percent);
    /// Nothing when the duplicate has no job.
    std::optional<DuplicateProgress> progressWithDuplicateID(const QString& duplicateID);

    Result<> deleteJobWithID(const QString& jobID);
    /// Whether that library had a job for the duplicate.
    Result<bool> deleteDuplicateAssetWithID(const QString& duplicateID, const QString& dbName);

private:
    DXDuplicateSqlite();
    Result<qint64> execute(const QString& statement, const QVariantList& parameters);

    Result<std::unique_ptr<sqlite::Database>> m_database;
};

} // namespace server
