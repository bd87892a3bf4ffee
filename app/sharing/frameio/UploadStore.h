#pragma once

#include "app/sharing/frameio/UploadRecords.h"
#include "platform/Result.h"

#include <memory>

namespace sqlite {
class Database;
}

namespace sharing {

/// Picks uploads: those that meet every condition given.
struct UploadFilter {
    std::optional<QString> id;
    std::optional<QString> libraryID;
    std::optional<UploadStatus> status;
    bool onlyUnfinished = false;
};

/// The upload queue's SQLite file, and the rules by which uploads and their parts change state. Each call is one
/// transaction, and waits for the disk.
class UploadStore {
public:
    static Result<std::unique_ptr<UploadStore>> open(const QString& path);
    ~UploadStore();

    /// Adds an upload with one part for each address. The last part takes the remainder.
    Result<> add(const FrameIOUploadAsset& upload, const QStringList& addresses);

    /// Oldest first.
    Result<UploadList> uploads(const UploadFilter& filter);

    /// Makes the failed parts of these uploads ready again. False when no upload meets the filter.
    Result<bool> retry(const UploadFilter& filter);

    /// Removes the uploads and gives them. A part in transfer stays until `finish` hears of it.
    Result<UploadList> remove(const UploadFilter& filter);

    /// The oldest ready part, now marked as uploading; nothing when none is ready.
    Result<std::optional<FrameIOUploadJob>> fetchJob();

    Result<> setProgress(const FrameIOUploadJob& job, double percent);

    /// Records how a transfer ended. A cancelled one stays as it is, for `recover`.
    Result<> finish(const FrameIOUploadJob& job, const Result<>& outcome);

    /// Clears up after a quit or a crash, before any transfer runs.
    Result<> recover();

    /// Makes the parts ready that failed for lack of a connection.
    Result<> resumeOfflineJobs();

private:
    explicit UploadStore(std::unique_ptr<sqlite::Database> database);

    Result<> addOrigin(const QString& uploadID, const TVPAsset& asset);
    Result<> updateAssetWithJob(const FrameIOUploadJob& job);
    Result<UploadList> forEachUpload(const UploadFilter& filter, const QStringList& statements);

    const std::unique_ptr<sqlite::Database> m_database;
};

} // namespace sharing
