#pragma once

#include "app/live-folders/DXLiveFolderCache.h"
#include "platform/Dispatch.h"

namespace livefolders {

/// One folder as it was found on disk. Hidden items are left out, and a package counts as a file.
struct ListedFolder {
    QString path;
    files::Attributes attributes;
    QList<FileRecord> files; ///< Without asset IDs.
    bool isReadable = true;
    bool isEmpty = false; ///< Not even a hidden item: so looks a mount point whose volume has gone.
};

/// The file or package at the path, in the live folder `root`, unless live folders pass over it by its name or kind.
/// A link counts as the file that it leads to when that lies in the live folder too: one that leads out of it is
/// reported and left out, since the library would hand out what it points to.
std::optional<FileRecord> listedFile(const QString& path, const QString& root);

/// Lists folders of one live folder, each before those inside it. It changes nothing.
class FolderListing {
public:
    /// `willList` is told each folder just before it is read. `descends` says whether to go into a sub-folder.
    FolderListing(const QString& root, CancelToken cancel, std::function<void(const QString&)> willList,
                  std::function<bool(const QString&)> descends);

    /// Lists the folder and what `descends` lets it reach. A folder that is listed already is passed over.
    void add(const QString& folder);

    const QList<ListedFolder>& folders() const { return m_folders; }
    bool hasFolder(const QString& path) const { return m_folderPaths.contains(path); }

    /// Whether an item was there in some form, even one that is not catalogued or could not be read.
    bool sawItem(const QString& path) const { return m_itemPaths.contains(path); }

private:
    const QString m_realRoot; ///< With its links resolved.
    const CancelToken m_cancel;
    const std::function<void(const QString&)> m_willList;
    const std::function<bool(const QString&)> m_descends;
    QList<ListedFolder> m_folders;
    QSet<QString> m_folderPaths;
    QSet<QString> m_itemPaths;
};

} // namespace livefolders
