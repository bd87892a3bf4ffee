/*
 * Keeps file records in two hashes, one from path to record and one from identity to paths, so
 * that a file can be found by its name or, after a move, by what it is. Both hashes change
 * together in the add and remove methods, and the lookup by identity relies on it: it takes each
 * path to the first hash for the record.
 */
#include "app/live-folders/DXLiveFolderCache.h"

#include "platform/DateNumber.h"

namespace livefolders {

FileIdentity FileIdentity::of(const files::Attributes& attributes)
{
    return {QString::number(attributes.fileNumber), datenumber::fromDate(attributes.created)};
}

FileRecord FileRecord::of(const QString& path, const files::Attributes& attributes, const QString& assetID)
{
    return {path, FileIdentity::of(attributes), attributes.size, datenumber::fromDate(attributes.modified), assetID};
}

std::optional<FileRecord> DXLiveFolderCache::searchFileWithPath(const QString& path) const
{
    const auto found = m_byPath.find(path);
    return found == m_byPath.end() ? std::nullopt : std::optional(*found);
}

QList<FileRecord> DXLiveFolderCache::searchFileWithFileID(const FileIdentity& identity) const
{
    QList<FileRecord> found;
    for (const QString& path : m_pathsByIdentity.values(identity))
        found.append(m_byPath.value(path));
    return found;
}

void DXLiveFolderCache::addCacheWithPath(const FileRecord& record)
{
    // A path whose file was replaced would otherwise stay listed under its old identity too, as
    // the second hash holds several paths per identity.
    removeCacheWithPath(record.path);
    m_byPath.insert(record.path, record);
    m_pathsByIdentity.insert(record.identity, record.path);
}

void DXLiveFolderCache::removeCacheWithPath(const QString& path)
{
    // For an unknown path, `take` gives a default record, and no entry pairs its identity with
    // this path, so nothing changes.
    m_pathsByIdentity.remove(m_byPath.take(path).identity, path);
}

void DXLiveFolderCache::removeCacheWithAssetIDs(const QSet<QString>& assetIDs)
{
    // The paths are copied out first, because each removal changes the hash that the loop walks.
    QStringList paths;
    for (const FileRecord& record : std::as_const(m_byPath)) {
        if (assetIDs.contains(record.assetID))
            paths.append(record.path);
    }
    for (const QString& path : paths)
        removeCacheWithPath(path);
}

} // namespace livefolders
