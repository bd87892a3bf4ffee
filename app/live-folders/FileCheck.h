#pragma once

#include "app/live-folders/DXLiveFolderSqlite.h"
#include "catalog-client/core/DXLiveFolder.h"
#include "platform/Dispatch.h"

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

    /// Does the same for several files of one folder, which were new when the scan began, in one turn: those that are
    /// ready are imported together, their records stored several to a request, and written down together.
    void scanNewFiles(const QList<FileRecord>& found, const client::LiveFolderPtr& parentFolder,
                      client::MediaAhead* ahead, const CancelToken& cancel);

    /// Points the assets at the files' new places. They are stored together, as one may take another's name.
    void followMoves(const QList<FileMove>& moves);

    /// Removes the asset of a file that is gone.
    void deleteFile(const FileRecord& record);

    /// The folders in which a file was skipped because it is still being written.
    const QSet<QString>& unsettledFolders() const { return m_unsettledFolders; }

private:
    QString check(const FileRecord& found, const client::LiveFolderPtr& parentFolder, client::MediaAhead* ahead);
    bool isReady(const FileRecord& found);
    QString importFile(FileRecord found, const client::LiveFolderPtr& parentFolder,
                       client::MediaAhead* ahead = nullptr);
    void importFiles(const QList<FileRecord>& found, const client::LiveFolderPtr& parentFolder,
                     client::MediaAhead* ahead, const CancelToken& cancel);
    /// Keeps the records of imported files. A file without one would be imported again by every scan, so its asset
    /// goes when that fails.
    bool remember(const QList<std::pair<FileRecord, client::AssetPtr>>& imported);
    const QVariantMap& volumeMetaData();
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
