/*
 * Presents the analysis's tree of folders and files to Qt's item views without keeping a copy of
 * it. An index carries a raw pointer to the folder around it, from which itemAt() finds the item
 * by row and parent() finds the way up. The pointers are good only as long as the tree keeps those
 * folders, so removal goes through a model reset.
 */
#include "app/import/views/FileOutlineModel.h"

#include "app/Utils/DXAssetUtil.h"
#include "controls/Look.h"
#include "platform/Paths.h"

// An index points at the folder that holds its row, and at none for a root.

ScannedItem FileOutlineModel::itemAt(const QModelIndex& index) const
{
    const auto* holder = static_cast<const DXDirectoryItem*>(index.internalPointer());
    if (!holder)
        return m_analysis->fileDirectoryItems()[index.row()];
    // Folders take the first rows and files follow. With two subfolders, row 1 is the second
    // folder and row 3 is fileItems[1].
    const qsizetype folderCount = holder->subDirectoryItems.size();
    return index.row() < folderCount ? ScannedItem(holder->subDirectoryItems[index.row()])
                                     : ScannedItem(holder->fileItems[index.row() - folderCount]);
}

DXDirectoryItem* FileOutlineModel::folderAt(const QModelIndex& index) const
{
    const ScannedItem item = itemAt(index);
    const auto* folder = std::get_if<DirectoryItemPtr>(&item);
    return folder ? folder->get() : nullptr;
}

QList<ScannedItem> FileOutlineModel::itemsIn(const QItemSelection& selection) const
{
    // The key is the list of row numbers from the root down to the item. Such lists sort as the
    // outline reads, with a folder before its contents: {1}, {1, 3}, {2}. A row met twice is kept
    // once.
    std::map<std::vector<int>, ScannedItem> byRoute;
    for (const QItemSelectionRange& range : selection) {
        // The 0 is a place for the item's own row, filled in below; the rows of its ancestors go
        // in front of it.
        std::vector route{0};
        for (QModelIndex above = range.parent(); above.isValid(); above = above.parent())
            route.insert(route.begin(), above.row());
        for (int row = range.top(); row <= range.bottom(); ++row) {
            route.back() = row;
            byRoute.emplace(route, itemAt(index(row, 0, range.parent())));
        }
    }
    QList<ScannedItem> items;
    for (const auto& entry : byRoute)
        items << entry.second;
    return items;
}

void FileOutlineModel::removeItems(const QList<ScannedItem>& items)
{
    beginResetModel();
    m_analysis->removeItems(items);
    endResetModel();
}

QModelIndex FileOutlineModel::index(int row, int column, const QModelIndex& parent) const
{
    // Also turns away children of a file, because rowCount() is 0 there. folderAt() is therefore
    // not null for a valid parent, and a null pointer marks a root and nothing else.
    if (!hasIndex(row, column, parent))
        return {};
    return createIndex(row, column, parent.isValid() ? folderAt(parent) : nullptr);
}

QModelIndex FileOutlineModel::parent(const QModelIndex& index) const
{
    const auto* holder = static_cast<const DXDirectoryItem*>(index.internalPointer());
    if (!holder)
        return {};
    const auto rowAmong = [holder](const auto& siblings) {
        const auto found = std::ranges::find_if(siblings, [holder](const ScannedItem& sibling) {
            const auto* folder = std::get_if<DirectoryItemPtr>(&sibling);
            return folder && folder->get() == holder;
        });
        return static_cast<int>(found - siblings.begin());
    };
    // The parent of an index is the holder itself, so its row must be looked up among the holder's
    // siblings. The new index points at the folder above the holder, or at none if the holder is a
    // root.
    const DirectoryItemPtr above = holder->parentItem.lock();
    return createIndex(above ? rowAmong(above->subDirectoryItems) : rowAmong(m_analysis->fileDirectoryItems()), 0,
                       above.get());
}

int FileOutlineModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return static_cast<int>(m_analysis->fileDirectoryItems().size());
    const DXDirectoryItem* folder = folderAt(parent);
    return folder ? static_cast<int>(folder->subDirectoryItems.size() + folder->fileItems.size()) : 0;
}

QVariant FileOutlineModel::data(const QModelIndex& index, int role) const
{
    const ScannedItem item = itemAt(index);
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return paths::fileName(pathOf(item));
    if (role != Qt::DecorationRole)
        return {};
    const auto* file = std::get_if<FileItemPtr>(&item);
    return look::icon(file ? DXAssetUtil::typeIconFromAssetType((*file)->assetType) : QString("folder"));
}
