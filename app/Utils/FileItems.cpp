/*
 * Builds the scanner's record of a single file and adds up files over a folder tree. A new item
 * gets its path, extension and metadata here, while its size stays 0 until the caller sets it, so
 * `calculateSize` is right only after that.
 */
#include "app/Utils/FileItems.h"

#include "app/Utils/DXFileManager.h"
#include "platform/FileTags.h"
#include "platform/Paths.h"

FileItemPtr DXFileItem::fileItemWithPath(const QString& path)
{
    auto item = std::make_shared<DXFileItem>();
    item->path = path;
    item->extension = paths::extension(path);
    if (const QStringList tags = files::tags(path); !tags.isEmpty())
        item->metaData.insert("tags", tags.join(','));
    // Lower case just for the test, since the item keeps the extension as written.
    if (item->extension.toLower() == "fcpxml") {
        if (const QString kind = DXFileManager::typeFromFCPXMLPath(path); !kind.isEmpty())
            item->metaData.insert("fcpxml", kind);
    }
    return item;
}

QList<FileItemPtr> DXDirectoryItem::allSubFileItems() const
{
    QList<FileItemPtr> items;
    for (const DirectoryItemPtr& folder : subDirectoryItems)
        items += folder->allSubFileItems();
    return items + fileItems;
}

qint64 DXDirectoryItem::calculateSize() const
{
    qint64 size = 0;
    for (const FileItemPtr& file : allSubFileItems())
        size += file->fileSize;
    return size;
}
