#pragma once

#include "app/live-folders/DXLiveFolderSqlite.h"
#include "catalog-client/core/DXLiveFolder.h"

namespace client {
class MediaAhead;
}

namespace livefolders {

/// A known file that was found under another name.
struct FileMove {
    FileRecord before;
    FileRecord found;
    client::LiveFolderPtr parentFolder;
};

/// Brings the catalog in line with single files of one top-level live folder. It never touches the files themselves.
/// Every call waits, and in the whole application they take turns, so that no file is imported twice.
class FileCheck {
public:
    FileCheck(client::LibraryPtr library, const QString& liveFolderPath);

    const StorePlace& place() const { return m_place; }

    /// Imports a new file, or refreshes the asset of one that was edited or replaced. Gives the asset's ID, or none
    /// for a file that was skipped or failed. A new file takes what `ahead` read of it, if anything.
    QString scanWithFile(const FileRecord& found, const client::LiveFolderPtr& parentFolder,
                         client::MediaAhead* ahead = nullptr);

    /// The same for files that were new when listed, all in `parentFolder`: those still new are catalogued together,
    /// their records stored in one request. Gives each file's asset ID, or none.
    QStringList scanNewFiles(const QList<FileRecord>& found, const client::LiveFolderPtr& parentFolder,
                             client::MediaAhead* ahead);

    /// Points the assets at the files' new places. They are stored together, as one may take another's name.
    void followMoves(const QList<FileMove>& moves);

    /// Removes the asset of a file that is gone.
    void deleteFile(const FileRecord& record);

    /// The folders in which a file was skipped because it is still being written.
    const QSet<QString>& unsettledFolders() const { return m_unsettledFolders; }

private:
    QString scanLocked(const FileRecord& found, const client::LiveFolderPtr& parentFolder, client::MediaAhead* ahead);
    /// Keeps the files' records of their assets, or takes the assets back: without its record, a file would be
    /// imported once more by every scan.
    QStringList recordImported(QList<FileRecord> found, const std::vector<Result<client::AssetPtr>>& assets);
    bool isReady(const FileRecord& found);
    QString importFile(FileRecord found, const client::LiveFolderPtr& parentFolder,
                       client::MediaAhead* ahead = nullptr);
    QString refreshFile(const FileRecord& known, FileRecord found, const client::LiveFolderPtr& parentFolder);
    Result<> relink(const FileRecord& file, const client::LiveFolderPtr& parentFolder, bool updateMediaInfo) const;
    void forget(const FileRecord& record) const;

    const client::LibraryPtr m_library;
    const StorePlace m_place;
    DXLiveFolderSqlite& m_store = DXLiveFolderSqlite::sharedInstance();
    std::optional<QVariantMap> m_volumeMetaData;
    QSet<QString> m_unsettledFolders;
};

} // namespace livefolders
