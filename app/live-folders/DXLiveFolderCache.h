#pragma once

#include "platform/Files.h"

#include <QHash>

namespace livefolders {

/// What tells a file from every other, whatever its name. File numbers alone are reused at once.
struct FileIdentity {
    QString fileID;
    qint64 createDate = 0; ///< A date number.

    static FileIdentity of(const files::Attributes& attributes);
    bool operator==(const FileIdentity&) const = default;
};

inline size_t qHash(const FileIdentity& identity, size_t seed = 0)
{
    return qHashMulti(seed, identity.fileID, identity.createDate);
}

/// An imported file as it was when last checked.
struct FileRecord {
    QString path;
    FileIdentity identity;
    qint64 size = 0;
    qint64 modifiedDate = 0; ///< A date number.
    QString assetID;

    static FileRecord of(const QString& path, const files::Attributes& attributes, const QString& assetID = {});
    bool hasSameContent(const FileRecord& other) const
    {
        return size == other.size && modifiedDate == other.modifiedDate;
    }
    bool operator==(const FileRecord&) const = default;
};

/// The records of one live folder, by path and by identity. Copies are cheap until one changes.
class DXLiveFolderCache {
public:
    std::optional<FileRecord> searchFileWithPath(const QString& path) const;

    /// Several when hard links give one file several names.
    QList<FileRecord> searchFileWithFileID(const FileIdentity& identity) const;

    const QHash<QString, FileRecord>& records() const { return m_byPath; }

    void addCacheWithPath(const FileRecord& record); ///< Replaces the record of that path.
    void removeCacheWithPath(const QString& path);
    void removeCacheWithAssetIDs(const QSet<QString>& assetIDs);

private:
    QHash<QString, FileRecord> m_byPath;
    QMultiHash<FileIdentity, QString> m_pathsByIdentity;
};

} // namespace livefolders
