#pragma once

#include "app/live-folders/FileCheck.h"
#include "app/live-folders/FolderListing.h"

namespace livefolders {

/// What one scan of a top-level live folder is to cover.
struct ScanScope {
    QSet<QString> trees;    ///< These folders with everything in them.
    QSet<QString> folders;  ///< These with any new folders in them: where events came from.
    bool mayDelete = false; ///< Whether what is gone leaves the catalog.

    bool isEmpty() const { return trees.isEmpty() && folders.isEmpty(); }
    void add(const ScanScope& other);
};

/// Sets a node's status, and tells the windows when that is a change in the open library. Any thread.
void setScanStatus(const client::LiveFolderPtr& node, client::ScanStatus status);

/// One scan: it lists the disk first, and then makes the tree of nodes and the assets match what it saw.
///
/// Deleting an asset destroys an editor's notes, so it is done only when the system says definitely that the file is
/// not there, the folders above it could be read, and a second look through the whole live folder doesn't find it.
class FolderScan {
public:
    /// `willList` is told each folder just before it is read.
    FolderScan(client::LiveFolderPtr root, client::LibraryPtr library, ScanScope scope, CancelToken cancel,
               std::function<void(const QString&)> willList = {});

    /// Waits until it is done, and answers the root's status: `Paused` when it was cancelled.
    client::ScanStatus run();

    /// Where files are still being written. Look there again soon.
    const QSet<QString>& unsettledFolders() const { return m_files.unsettledFolders(); }

private:
    client::ScanStatus rootStatus() const;
    bool mustStop() const;
    void indexNodes();
    void list();
    bool seesSignsOfMoves() const;

    /// Whether the listing of a folder can be believed. One that can't is put in doubt.
    bool trusts(const ListedFolder& folder);
    void matchFolders();
    void scanWithDirectory(const ListedFolder& folder, QList<std::function<void()>>& announcements);
    client::LiveFolderPtr movedNodeFor(const ListedFolder& folder) const;
    void followMovedFiles();
    void checkFiles();

    bool isInDoubt(const QString& path) const;
    bool isGone(const QString& path) const;
    void deleteNotScannedFoldersAndFiles();

    const client::LiveFolderPtr m_root;
    const client::LibraryPtr m_library;
    const ScanScope m_scope;
    const CancelToken m_cancel;
    const std::function<void(const QString&)> m_willList;
    FileCheck m_files;
    DXLiveFolderCache m_known; ///< The records when the scan began.
    std::optional<FolderListing> m_listing;
    bool m_sawEverything = false;
    QHash<QString, client::LiveFolderPtr> m_nodes; ///< By path.
    QStringList m_doubtfulFolders;                 ///< Nothing below these is deleted.
    QSet<QString> m_moveTargets;
    QSet<QString> m_movedAssets;
};

} // namespace livefolders
