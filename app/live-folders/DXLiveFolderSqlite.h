#pragma once

#include "app/live-folders/DXLiveFolderCache.h"
#include "platform/sqlite/Database.h"

#include <map>
#include <mutex>

namespace livefolders {

/// One top-level live folder of one library.
struct StorePlace {
    QString libraryPackageFolder;
    QString liveFolderPath;
};

/// The files that live folders have imported: "LiveFolder/livefolder.sqlite" in each library's package. Lookups are
/// answered from memory, and changes go to the database first. Any thread but the window's.
class DXLiveFolderSqlite {
public:
    static DXLiveFolderSqlite& sharedInstance();

    /// All the folder's records as they are now. They are read from the database on first use.
    Result<DXLiveFolderCache> loadCacheWithLiveFolderPath(const StorePlace& place);
    void removeCacheWithLiveFolderPath(const StorePlace& place);

    /// Adds records, or rewrites those of the same assets, in one step.
    Result<> storeFiles(const StorePlace& place, const QList<FileRecord>& records);

    Result<> removeFileWithPath(const StorePlace& place, const QString& path);
    Result<> removeSubAllFilesWithPath(const StorePlace& place, const QString& folderPath);
    Result<> removeFileWithAssetIDs(const QStringList& assetIDs, const QString& libraryPackageFolder);

    /// Lets go of the database files until they are next needed, so that a package can be moved or unmounted.
    void closeDB();

private:
    Result<sqlite::Database*> openDB(const QString& packageFolder);
    Result<DXLiveFolderCache*> cacheFor(const StorePlace& place);

    std::mutex m_mutex;
    std::map<QString, std::unique_ptr<sqlite::Database>> m_databases;
    std::map<QString, std::map<QString, DXLiveFolderCache>> m_scanCache; ///< By package, then by live folder.
};

} // namespace livefolders
