#pragma once

#include "catalog-client/core/LibraryTree.h"

#include <QHash>

namespace client {

enum class ScanStatus;

/// A library's live folders. Only a local library's can be changed; the others fail with 10005.
class LiveFolderRegistry : public LibraryTree {
public:
    explicit LiveFolderRegistry(DXLibrary& library);

    QList<LiveFolderPtr> liveFolders() const { return m_folders.get(); }
    QList<LiveFolderPtr> allFolders() const;                          ///< The live folders, then all their sub-folders.
    bool isExistPathInLiveFoldersWithPath(const QString& path) const; ///< Looks at the top level only.

    // A live folder, or a sub-folder at any depth; null when there is none.
    LiveFolderPtr liveFolderWithID(const QString& id) const;
    LiveFolderPtr liveFolderWithPath(const QString& path) const;

    Result<QList<LiveFolderPtr>> loadLiveFolders();
    void loadLiveFolders(const QObject* context, Completion<QList<LiveFolderPtr>> completion);

    /// Fails with 10002 when the path is a live folder already.
    Result<LiveFolderPtr> addLiveFolderWithPath(const QString& path);
    void addLiveFolderWithPath(const QString& path, const QObject* context, Completion<LiveFolderPtr> completion);
    /// A path that is no live folder is fine.
    Result<> removeLiveFolderWithPath(const QString& path);
    void removeLiveFolderWithPath(const QString& path, const QObject* context, Completion<> completion);

    /// Follow a sub-folder of `root` that was renamed or moved on disk. A move replaces the node that stands at the
    /// destination, and one that leaves the root takes the node out of the tree. An unknown file ID fails with 10009.
    Result<> renameLiveSubFolderWithFileID(const QString& fileID, const QString& newName, const LiveFolderPtr& root);
    Result<> moveLiveSubFolderWithFileID(const QString& fileID, const QString& destPath, const LiveFolderPtr& root);

    /// Asks the application that serves the library to scan a live folder, or one file of it.
    Result<> requestManualScanForLiveFolder(const QString& liveFolderID, const QString& scanFileName = {});
    void requestManualScanForLiveFolder(const QString& liveFolderID, const QString& scanFileName,
                                        const QObject* context, Completion<> completion);

    /// Asks that application for the scan states, by folder ID. Empty when it can't be asked.
    QHash<QString, ScanStatus> scanStausForLiveFolders() const;
    /// Fetches them and stores them in the nodes.
    void updateScanStausForLiveFolders();
    void updateScanStausForLiveFolders(const QObject* context, std::function<void()> completion);

private:
    LiveFolderPtr find(const std::function<bool(const DXLiveFolder&)>& matches) const;

    QVariantList entries() const override;
    std::function<void(const QVariantList&)> rebuilder() override;
    QList<LiveFolderPtr> build(const QVariantList& entries, const LiveFolderPtr& parent,
                               QHash<QString, LiveFolderPtr>& known);

    Guarded<QList<LiveFolderPtr>> m_folders;
};

} // namespace client
