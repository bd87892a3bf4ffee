/*
 * Keeps the upload queue in four SQLite tables: the uploads, their parts, and the asset and
 * library each upload came from, tied together by the upload's ID. add fills all four, fetchJob
 * hands out one ready part at a time, and setProgress and finish write to that part and then
 * recompute its upload. retry, recover and resumeOfflineJobs put parts back in line. The stored
 * errorcode steers what happens later: CancelledByUser has finish or recover delete the part, and
 * NoInternetConnection lets resumeOfflineJobs find it.
 */
#include "app/sharing/frameio/UploadStore.h"

#include "platform/Clock.h"
#include "platform/Identifiers.h"
#include "platform/Log.h"
#include "platform/sqlite/Database.h"

namespace sharing {
namespace {

// This runs on every open, so each statement must leave an existing table as it is; a column added
// here does not reach a file that already has the table. addOrigin inserts by position, so the
// column order of TVPAsset and TVPLibrary must match its values.
const QString kSchema = QStringLiteral(R"(
    CREATE TABLE IF NOT EXISTS FrameIOUploadAsset (
        id TEXT PRIMARY KEY, name TEXT, path TEXT, filesize INTEGER, progress REAL DEFAULT 0,
        status TEXT DEFAULT 'ready', inserted_at INTEGER);
    CREATE TABLE IF NOT EXISTS FrameIOUploadJob (
        id TEXT PRIMARY KEY, asset TEXT, uploadindex INTEGER, readlocation INTEGER, readlength INTEGER, uploadurl TEXT,
        status TEXT DEFAULT 'ready', progress REAL DEFAULT 0, errorcode INTEGER DEFAULT 0,
        errormessage TEXT DEFAULT '', createdate INTEGER);
    CREATE TABLE IF NOT EXISTS TVPAsset (
        upload TEXT PRIMARY KEY, id TEXT, library_id TEXT, category_path TEXT, category_type INTEGER, format TEXT,
        duration TEXT, width INTEGER, height INTEGER, thumbnail BLOB);
    CREATE TABLE IF NOT EXISTS TVPLibrary (upload TEXT PRIMARY KEY, id TEXT, name TEXT, type INTEGER);
    CREATE INDEX IF NOT EXISTS job_of_upload ON FrameIOUploadJob (asset, uploadindex);
    CREATE INDEX IF NOT EXISTS job_in_line ON FrameIOUploadJob (status, createdate);
)");

// The first placeholder is onlyUnfinished, and %1 takes the further conditions, so values are
// bound in that order. The inner SELECT counts as its first row alone: the failed part with the
// lowest uploadindex. INDEXED BY makes the statement fail if job_of_upload is gone.
const QString kSelectUploads = QStringLiteral(R"(
    SELECT u.*, a.id AS asset_id, a.library_id, a.category_path, a.category_type, a.format, a.duration, a.width,
           a.height, a.thumbnail, l.name AS library_name, l.type AS library_type,
           (SELECT errormessage FROM FrameIOUploadJob INDEXED BY job_of_upload
            WHERE asset = u.id AND status = 'failed' ORDER BY uploadindex) AS errormessage
    FROM FrameIOUploadAsset u JOIN TVPAsset a ON a.upload = u.id JOIN TVPLibrary l ON l.upload = u.id
    WHERE NOT (? AND u.status = 'completed') %1
    ORDER BY u.inserted_at, u.rowid
)");

/// An upload is complete only when the service has confirmed every part, however much has been sent.
const QString kRecomputeUpload = QStringLiteral(R"(
    UPDATE FrameIOUploadAsset SET (progress, status) = (
        SELECT avg(progress), CASE WHEN max(status = 'failed') THEN 'failed'
                                   WHEN min(status = 'completed') THEN 'completed'
                                   WHEN avg(progress) = 0 THEN 'ready'
                                   ELSE 'uploading' END
        FROM FrameIOUploadJob WHERE asset = ?1)
    WHERE id = ?1
)");

// It ends before any WHERE so that callers can add assignments and a condition; run as it stands,
// it would reset every part. The errorcode is cleared because later steps act on it.
const QString kMakeJobsReady =
    QStringLiteral("UPDATE FrameIOUploadJob SET status = 'ready', progress = 0, errorcode = 0");

/// In the order of `UploadStatus`.
const QStringList kStatusTexts{"ready", "uploading", "completed", "failed"};

QByteArray encoded(const QImage& image)
{
    // A null image cannot be saved, so the buffer stays empty, and uploadFrom turns the empty
    // bytes back into a null image.
    QBuffer buffer;
    image.save(&buffer, "JPEG");
    return buffer.data();
}

FrameIOUploadAsset uploadFrom(const QVariantMap& row)
{
    const auto text = [&row](const char* column) { return row.value(column).toString(); };
    TVPAsset asset{.id = text("asset_id"),
                   .library = {text("library_id"), text("library_name"), row["library_type"].toInt()},
                   .categoryPath = text("category_path"),
                   .format = text("format"),
                   .duration = text("duration"),
                   .size = {row["width"].toInt(), row["height"].toInt()},
                   .thumbnail = QImage::fromData(row["thumbnail"].toByteArray())};
    // Without this test a missing value would become 0, which is LiveFolder.
    if (row.contains("category_type"))
        asset.categoryType = static_cast<TVPAsset::CategoryType>(row["category_type"].toInt());
    return {.id = text("id"),
            .name = text("name"),
            .path = text("path"),
            .fileSize = row["filesize"].toLongLong(),
            .progress = row["progress"].toDouble(),
            .status = static_cast<UploadStatus>(kStatusTexts.indexOf(text("status"))),
            .errorMessage = text("errormessage"),
            .asset = asset};
}

} // namespace

Result<std::unique_ptr<UploadStore>> UploadStore::open(const QString& path)
{
    auto database = sqlite::Database::open(path);
    RETURN_IF_FAILED(database);
    RETURN_IF_FAILED((*database)->executeScript(kSchema));
    return std::unique_ptr<UploadStore>(new UploadStore(std::move(*database)));
}

UploadStore::UploadStore(std::unique_ptr<sqlite::Database> database) : m_database(std::move(database)) {}

UploadStore::~UploadStore() = default;

Result<> UploadStore::add(const FrameIOUploadAsset& upload, const QStringList& addresses)
{
    Q_ASSERT(!addresses.isEmpty());
    const qint64 now = Clock::now().toMSecsSinceEpoch();
    // The number of addresses is the divisor, so there must be at least one. With 10 bytes and 3
    // addresses partSize is 3: the parts start at 0, 3 and 6, and the last is 4 bytes long.
    const qint64 partSize = upload.fileSize / addresses.size();
    // Upload, parts and origin go in together. kSelectUploads joins the origin tables, so an
    // upload without its rows there would not be listed.
    return m_database->transaction([&]() -> Result<> {
        RETURN_IF_FAILED(m_database->insert(
            "INSERT INTO FrameIOUploadAsset (id, name, path, filesize, inserted_at) VALUES (?, ?, ?, ?, ?)",
            {upload.id, upload.name, upload.path, upload.fileSize, now}));
        for (qint64 index = 0; index < addresses.size(); ++index) {
            const qint64 location = index * partSize;
            const qint64 length = index + 1 < addresses.size() ? partSize : upload.fileSize - location;
            RETURN_IF_FAILED(m_database->insert(
                "INSERT INTO FrameIOUploadJob (id, asset, uploadindex, readlocation, readlength, uploadurl, createdate)"
                " VALUES (?, ?, ?, ?, ?, ?, ?)",
                {newUUID(), upload.id, index, location, length, addresses[index], now}));
        }
        return addOrigin(upload.id, upload.asset);
    });
}

Result<> UploadStore::addOrigin(const QString& uploadID, const TVPAsset& asset)
{
    // An asset without a category type is stored as NULL, to keep it apart from 0.
    const QVariant categoryType = asset.categoryType ? static_cast<int>(*asset.categoryType) : QVariant();
    RETURN_IF_FAILED(
        m_database->insert("INSERT INTO TVPAsset VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                           {uploadID, asset.id, asset.library.id, asset.categoryPath, categoryType, asset.format,
                            asset.duration, asset.size.width(), asset.size.height(), encoded(asset.thumbnail)}));
    RETURN_IF_FAILED(m_database->insert("INSERT INTO TVPLibrary VALUES (?, ?, ?, ?)",
                                        {uploadID, asset.library.id, asset.library.name, asset.library.type}));
    return {};
}

Result<UploadList> UploadStore::uploads(const UploadFilter& filter)
{
    QString conditions;
    QVariantList values{filter.onlyUnfinished};
    // Text and values must grow in step, one placeholder for each value. A filter with an ID and a
    // status gives " AND u.id = ? AND u.status = ?".
    const auto require = [&](const QString& column, const QString& value) {
        conditions += " AND " + column + " = ?";
        values << value;
    };
    if (filter.id)
        require("u.id", *filter.id);
    if (filter.libraryID)
        require("l.id", *filter.libraryID);
    if (filter.status)
        require("u.status", kStatusTexts[static_cast<int>(*filter.status)]);

    const auto rows = m_database->rows(kSelectUploads.arg(conditions), values);
    RETURN_IF_FAILED(rows);
    UploadList found;
    std::ranges::transform(*rows, std::back_inserter(found), uploadFrom);
    return found;
}

/// Runs the statements with the ID of each upload, and gives the uploads as they were before.
Result<UploadList> UploadStore::forEachUpload(const UploadFilter& filter, const QStringList& statements)
{
    UploadList affected;
    // The uploads are read in the same transaction that changes them, and before the changes,
    // since remove deletes the very rows that the list is made from.
    const auto change = [&]() -> Result<> {
        const Result<UploadList> found = uploads(filter);
        RETURN_IF_FAILED(found);
        affected = *found;
        for (const FrameIOUploadAsset& upload : affected) {
            // Each statement is given one value, the upload's ID, so it needs exactly one
            // placeholder. The order of the list is the order of execution.
            for (const QString& statement : statements)
                RETURN_IF_FAILED(m_database->execute(statement, {upload.id}));
        }
        return {};
    };
    RETURN_IF_FAILED(m_database->transaction(change));
    return affected;
}

Result<bool> UploadStore::retry(const UploadFilter& filter)
{
    // Completed parts keep their state and are not sent again. The upload stands at 0 until the
    // next setProgress or finish recomputes the mean, which counts those parts at 100 again.
    const Result<UploadList> retried = forEachUpload(
        filter, {"UPDATE FrameIOUploadAsset SET status = 'ready', progress = 0 WHERE id = ?",
                 kMakeJobsReady + ", errormessage = 'Retry upload' WHERE asset = ? AND status = 'failed'"});
    RETURN_IF_FAILED(retried);
    return !retried->isEmpty();
}

Result<UploadList> UploadStore::remove(const UploadFilter& filter)
{
    // The order matters. Parts not in transfer go first, so the second statement meets only those
    // in transfer and marks them. The marked parts outlive their upload's row until finish or
    // recover deletes them.
    return forEachUpload(filter,
                         {"DELETE FROM FrameIOUploadJob WHERE asset = ? AND status != 'uploading'",
                          QString("UPDATE FrameIOUploadJob SET errorcode = %1 WHERE asset = ?").arg(CancelledByUser),
                          "DELETE FROM TVPLibrary WHERE upload = ?", "DELETE FROM TVPAsset WHERE upload = ?",
                          "DELETE FROM FrameIOUploadAsset WHERE id = ?"});
}

Result<std::optional<FrameIOUploadJob>> UploadStore::fetchJob()
{
    // One statement picks the part and marks it, so a second call cannot pick it too. The parts of
    // an upload share one createdate, and rowid then keeps them in the order in which add inserted
    // them.
    const auto rows = m_database->rows(R"(
        UPDATE FrameIOUploadJob SET status = 'uploading'
        WHERE rowid = (SELECT rowid FROM FrameIOUploadJob WHERE status = 'ready' ORDER BY createdate, rowid LIMIT 1)
        RETURNING id, asset, readlocation, readlength, uploadurl,
                  (SELECT path FROM FrameIOUploadAsset u WHERE u.id = asset) AS path)");
    RETURN_IF_FAILED(rows);
    if (rows->isEmpty())
        return std::nullopt;
    const QVariantMap& row = rows->first();
    return FrameIOUploadJob{.id = row["id"].toString(),
                            .uploadID = row["asset"].toString(),
                            .path = row["path"].toString(),
                            .readLocation = row["readlocation"].toLongLong(),
                            .readLength = row["readlength"].toLongLong(),
                            .uploadURL = row["uploadurl"].toString()};
}

Result<> UploadStore::updateAssetWithJob(const FrameIOUploadJob& job)
{
    // With one part completed at 100 and another uploading at 50, the upload gets 75 and
    // 'uploading'; should the second part fail there, it gets 'failed' at 75. After remove no row
    // matches, and nothing changes.
    RETURN_IF_FAILED(m_database->execute(kRecomputeUpload, {job.uploadID}));
    return {};
}

Result<> UploadStore::setProgress(const FrameIOUploadJob& job, double percent)
{
    return m_database->transaction([&]() -> Result<> {
        RETURN_IF_FAILED(
            m_database->execute("UPDATE FrameIOUploadJob SET progress = ? WHERE id = ?", {percent, job.id}));
        return updateAssetWithJob(job);
    });
}

Result<> UploadStore::finish(const FrameIOUploadJob& job, const Result<>& outcome)
{
    const auto record = [&] {
        if (outcome)
            return m_database->execute(
                "UPDATE FrameIOUploadJob SET status = 'completed', progress = 100, errormessage = '' WHERE id = ?",
                {job.id});
        // The status stays 'uploading', which is what recover looks for when it puts parts back in
        // line.
        if (outcome.error().isCancelled())
            return m_database->execute("UPDATE FrameIOUploadJob SET errorcode = ? WHERE id = ?",
                                       {int(TransferCancelled), job.id});
        return m_database->execute(
            "UPDATE FrameIOUploadJob SET status = 'failed', errorcode = ?, errormessage = ? WHERE id = ?",
            {outcome.error().code, outcome.error().description, job.id});
    };
    return m_database->transaction([&]() -> Result<> {
        // This comes before record, which could overwrite the code that marks a removed part. Such
        // a part goes whatever the outcome was, and with its upload gone there is nothing to
        // recompute.
        const Result<qint64> deleted = m_database->execute(
            "DELETE FROM FrameIOUploadJob WHERE id = ? AND errorcode = ?", {job.id, int(CancelledByUser)});
        RETURN_IF_FAILED(deleted);
        if (*deleted > 0) {
            logLine("Deleted by cancellation : %@", job.id);
            return {};
        }
        RETURN_IF_FAILED(record());
        return updateAssetWithJob(job);
    });
}

Result<> UploadStore::recover()
{
    // A part and its upload complete in one transaction, so no upload is left with nothing but completed parts.
    return m_database->transaction([&]() -> Result<> {
        // This must precede the reset below, which clears errorcode and would put a removed part
        // back in line.
        RETURN_IF_FAILED(
            m_database->execute("DELETE FROM FrameIOUploadJob WHERE errorcode = ?", {int(CancelledByUser)}));
        // If a transfer were running, its part would be handed out a second time.
        RETURN_IF_FAILED(m_database->execute(kMakeJobsReady + " WHERE status = 'uploading'"));
        return resumeOfflineJobs();
    });
}

Result<> UploadStore::resumeOfflineJobs()
{
    // It opens no transaction of its own, because recover calls it inside one. Parts that failed
    // for another reason wait for retry.
    RETURN_IF_FAILED(m_database->execute(kMakeJobsReady + " WHERE status = 'failed' AND errorcode = ?",
                                         {int(NoInternetConnection)}));
    return {};
}

} // namespace sharing
