/*
 * Remembers which asset each imported file became, in an SQLite database inside the library's
 * package folder, with a copy in memory for each live folder in use. `cacheFor` fills that copy on
 * first need and `openDB` opens the database on first need; neither locks, so their callers hold
 * `m_mutex`. Changes go to the database first and touch the memory only after they succeed, so a
 * failed write leaves the two in step.
 */
#include "app/live-folders/DXLiveFolderSqlite.h"

#include "platform/Log.h"
#include "platform/Paths.h"

namespace livefolders {

namespace {

// The script runs at every opening, hence `IF NOT EXISTS`. No index is unique, so the table itself
// doesn't prevent two rows for one path or asset.
const char* const kSchema = R"(
    CREATE TABLE IF NOT EXISTS 'LiveFolder'('id' INTEGER PRIMARY KEY,'file_id' TEXT,'path' TEXT,'size' INTEGER,
        'create_date' DATE,'modified_date' DATE,'livefolder_path' TEXT,'is_scanned' BOOLEAN,'asset_id' TEXT);
    CREATE INDEX IF NOT EXISTS fid ON LiveFolder(file_id, livefolder_path);
    CREATE INDEX IF NOT EXISTS fpath ON LiveFolder(path, livefolder_path);
    CREATE INDEX IF NOT EXISTS fasset ON LiveFolder(asset_id);)";

Result<std::unique_ptr<sqlite::Database>> initDBWithPackageFolder(const QString& packageFolder)
{
    // A package on a volume that has gone must not be made anew on the disk below it.
    RETURN_IF_FAILED(files::attributes(packageFolder));
    const QString folder = paths::join(packageFolder, "LiveFolder");
    RETURN_IF_FAILED(files::makeFolder(folder));
    auto database = sqlite::Database::open(paths::join(folder, "livefolder.sqlite"));
    RETURN_IF_FAILED(database);
    RETURN_IF_FAILED((*database)->executeScript(kSchema));
    return database;
}

} // namespace

DXLiveFolderSqlite& DXLiveFolderSqlite::sharedInstance()
{
    static auto* const instance = new DXLiveFolderSqlite; // outlives background work at exit
    return *instance;
}

Result<DXLiveFolderCache> DXLiveFolderSqlite::loadCacheWithLiveFolderPath(const StorePlace& place)
{
    const std::scoped_lock lock(m_mutex);
    const auto cache = cacheFor(place);
    RETURN_IF_FAILED(cache);
    // The caller gets a copy, which it can read without the lock while other threads change the
    // original.
    return **cache;
}

void DXLiveFolderSqlite::removeCacheWithLiveFolderPath(const StorePlace& place)
{
    const std::scoped_lock lock(m_mutex);
    // Only the memory is freed. The rows stay, and the next `cacheFor` reads them again.
    m_scanCache[place.libraryPackageFolder].erase(place.liveFolderPath);
}

Result<> DXLiveFolderSqlite::storeFiles(const StorePlace& place, const QList<FileRecord>& records)
{
    const std::scoped_lock lock(m_mutex);
    const auto cache = cacheFor(place);
    RETURN_IF_FAILED(cache);
    const auto opened = openDB(place.libraryPackageFolder);
    RETURN_IF_FAILED(opened);
    sqlite::Database& database = **opened;

    QStringList formerPaths;
    // Old rows are found by asset, not by path. For a file that went from /a/x to /a/y, the row of
    // /a/x is deleted and its path returned, then /a/y is inserted. One transaction holds all
    // records, so a failure midway leaves none of them half replaced.
    RETURN_IF_FAILED(database.transaction([&]() -> Result<> {
        for (const FileRecord& record : records) {
            const auto former =
                database.rows("DELETE FROM LiveFolder WHERE asset_id = ? RETURNING path", {record.assetID});
            RETURN_IF_FAILED(former);
            for (const QVariantMap& row : *former)
                formerPaths.append(row["path"].toString());
            RETURN_IF_FAILED(
                database.insert("INSERT INTO LiveFolder VALUES (NULL, ?, ?, ?, ?, ?, ?, 1, ?)",
                                {record.identity.fileID, record.path, record.size, record.identity.createDate,
                                 record.modifiedDate, place.liveFolderPath, record.assetID}));
        }
        return {};
    }));
    // Former paths must go before the records are added. A file that only changed its size has the
    // same path in both lists, and the opposite order would drop its new record.
    for (const QString& path : formerPaths)
        (*cache)->removeCacheWithPath(path);
    for (const FileRecord& record : records)
        (*cache)->addCacheWithPath(record);
    return {};
}

Result<> DXLiveFolderSqlite::removeFileWithPath(const StorePlace& place, const QString& path)
{
    const std::scoped_lock lock(m_mutex);
    const auto cache = cacheFor(place);
    RETURN_IF_FAILED(cache);
    const auto database = openDB(place.libraryPackageFolder);
    RETURN_IF_FAILED(database);
    RETURN_IF_FAILED((*database)->execute("DELETE FROM LiveFolder WHERE path = ? AND livefolder_path = ?",
                                          {path, place.liveFolderPath}));
    (*cache)->removeCacheWithPath(path);
    return {};
}

Result<> DXLiveFolderSqlite::removeSubAllFilesWithPath(const StorePlace& place, const QString& folderPath)
{
    const std::scoped_lock lock(m_mutex);
    const auto database = openDB(place.libraryPackageFolder);
    RETURN_IF_FAILED(database);
    // With the slash, /a/pics doesn't match /a/pics2/x. The query compares with `substr` because
    // `LIKE` would take a % or _ in a folder's name as a wildcard.
    const QString prefix = folderPath.endsWith('/') ? folderPath : folderPath + '/';
    RETURN_IF_FAILED(
        (*database)->execute("DELETE FROM LiveFolder WHERE livefolder_path = ?1 AND substr(path, 1, length(?2)) = ?2",
                             {place.liveFolderPath, prefix}));
    // The cache is dropped whole rather than searched for the prefix; the next use loads what is
    // left.
    m_scanCache[place.libraryPackageFolder].erase(place.liveFolderPath);
    return {};
}

Result<> DXLiveFolderSqlite::removeFileWithAssetIDs(const QStringList& assetIDs, const QString& libraryPackageFolder)
{
    const std::scoped_lock lock(m_mutex);
    const auto database = openDB(libraryPackageFolder);
    RETURN_IF_FAILED(database);
    RETURN_IF_FAILED((*database)->transaction([&]() -> Result<> {
        for (const QString& assetID : assetIDs)
            RETURN_IF_FAILED((*database)->execute("DELETE FROM LiveFolder WHERE asset_id = ?", {assetID}));
        return {};
    }));
    // An asset ID doesn't tell its live folder, so all loaded caches of the library are gone
    // through. Those not loaded yet will read the database without these rows.
    for (auto& [path, cache] : m_scanCache[libraryPackageFolder])
        cache.removeCacheWithAssetIDs({assetIDs.begin(), assetIDs.end()});
    return {};
}

void DXLiveFolderSqlite::closeDB()
{
    const std::scoped_lock lock(m_mutex);
    // Pointers from `openDB` end here, which is why they are used only under the lock. The caches
    // stay, and the next `openDB` opens the database anew.
    m_databases.clear();
}

Result<sqlite::Database*> DXLiveFolderSqlite::openDB(const QString& packageFolder)
{
    // A failed opening leaves this slot empty, so the next call tries again.
    std::unique_ptr<sqlite::Database>& database = m_databases[packageFolder];
    if (database)
        return database.get();
    auto opened = initDBWithPackageFolder(packageFolder);
    if (!opened) {
        logLine("LiveFolderDB open failed : %@ (%@)", packageFolder, opened.error());
        return opened.error();
    }
    database = *std::move(opened);
    return database.get();
}

Result<DXLiveFolderCache*> DXLiveFolderSqlite::cacheFor(const StorePlace& place)
{
    auto& caches = m_scanCache[place.libraryPackageFolder];
    if (const auto loaded = caches.find(place.liveFolderPath); loaded != caches.end())
        return &loaded->second;
    const auto database = openDB(place.libraryPackageFolder);
    RETURN_IF_FAILED(database);
    // The cache is filled apart and stored only when complete. After a failed read, a half-filled
    // one would otherwise pass for loaded.
    DXLiveFolderCache cache;
    // Should a path have two rows, the one with the higher id wins, because `addCacheWithPath`
    // replaces the earlier record.
    RETURN_IF_FAILED((*database)->forEachRow(
        "SELECT path, file_id, create_date, size, modified_date, asset_id FROM LiveFolder WHERE livefolder_path = ? AND asset_id <> '' ORDER BY id",
        {place.liveFolderPath}, [&](const sqlite::Row& row) {
            cache.addCacheWithPath(
                {row.text(0), {row.text(1), row.integer(2)}, row.integer(3), row.integer(4), row.text(5)});
            return true;
        }));
    return &(caches[place.liveFolderPath] = std::move(cache));
}

} // namespace livefolders
