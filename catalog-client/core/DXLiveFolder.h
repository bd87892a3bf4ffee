#pragma once

#include "catalog-client/core/Models.h"
#include "platform/Guarded.h"
#include "platform/Result.h"

#include <QVariantMap>

#include <atomic>

namespace files {
struct Attributes;
}

namespace client {

/// Sent to other programs: the values are fixed.
enum class ScanStatus {
    Ready = 0,
    Scanning = 1,
    Normal = 2,
    Error = 3,
    Paused = 4,
    LibraryOffline = 5,
    FolderOffline = 6
};

/// A folder on disk whose files a library catalogs as they appear, or one of its sub-folders at any depth.
/// The changes write the package's file, and so belong on a background thread.
class DXLiveFolder : public std::enable_shared_from_this<DXLiveFolder> {
public:
    static inline const QString kUndefinedID = QStringLiteral("UnDefined LiveFolder UUID");

    struct Fields {
        QString name;
        QString path;
        QString fileID; ///< The folder's file number, which survives renames and moves.
        bool useFCPXAudioRoles = false;
        QString audioRoles;   ///< The role that imports give to audio.
        qint64 birthTime = 0; ///< In nanoseconds; 0 when unknown. File numbers alone are reused at once.
    };
    DXLiveFolder(QString id, QString dbName, Fields fields, const LibraryPtr& library = {});

    /// A new node that is in no tree yet. Fails when the folder can't be reached.
    static Result<LiveFolderPtr> liveFolderWithPath(const QString& path, const LibraryPtr& library);
    /// Null without "id", "name", "dbname", "path" or "fileID".
    static LiveFolderPtr liveFolderWithDictionary(const QVariantMap& dictionary, const LibraryPtr& library = {});
    /// Stands in for a live folder that an asset names and the tree lacks. Tell it by `isUndefined`.
    static LiveFolderPtr undefinedLiveFolderWithLibrary(const LibraryPtr& library);

    QVariantMap liveFolderDictionary() const;

    const QString& id() const { return m_id; }
    const QString& dbName() const { return m_dbName; }
    bool isUndefined() const { return m_id == kUndefinedID; }
    QString name() const { return m_fields.get(&Fields::name); }
    QString path() const { return m_fields.get(&Fields::path); }
    QString fileID() const { return m_fields.get(&Fields::fileID); }
    bool useFCPXAudioRoles() const { return m_fields.get(&Fields::useFCPXAudioRoles); }
    QString audioRoles() const { return m_fields.get(&Fields::audioRoles); }

    LibraryPtr library() const { return m_library.lock(); }                ///< Null once the library is gone.
    LiveFolderPtr parent() const { return m_parent.get().lock(); }         ///< Null at the top.
    LiveFolderPtr rootLiveFolder();                                        ///< A top-level folder's is itself.
    QList<LiveFolderPtr> subFolders() const { return m_subFolders.get(); } ///< Sorted by name.
    QList<LiveFolderPtr> descendants() const;                              ///< Each folder before its own.
    int descendantCount() const { return static_cast<int>(descendants().size()); }

    // This node or one at any depth below it; null when there is none.
    LiveFolderPtr subFolderWithID(const QString& id);
    LiveFolderPtr subFolderWithFileID(const QString& fileID);
    LiveFolderPtr subFolderWithPath(const QString& path);

    /// Whether these are the attributes of the very folder that this node stands for, whatever its name now is.
    bool isFolder(const files::Attributes& attributes) const;
    /// Makes the node stand for the folder that has taken its folder's place.
    Result<> takeIdentity(const files::Attributes& attributes);

    /// Kept in memory only.
    ScanStatus scanStatus() const { return m_scanStatus; }
    void setScanStatus(ScanStatus status) { m_scanStatus = status; }
    /// Sets the state of this node and of the sub-folders that lie at or below `folderPath`.
    void scanStatusWithSubFolder(const QString& folderPath, ScanStatus status);

    /// Adds a direct sub-folder, which takes over this node's audio roles. To add many with one write, do so inside
    /// `LibraryTree::change`.
    Result<LiveFolderPtr> addSubFolderWithPath(const QString& path);
    /// Removes the sub-folder of that path, at any depth.
    Result<> removeSubFolderWithPath(const QString& path);

    /// A folder without a role takes `defaultRoles`. With `subApply` every folder below changes too.
    Result<> changeUseFCPXAudioRoles(bool use, bool subApply, const QString& defaultRoles);
    Result<> changeAudioRole(const QString& role, bool subApply);

private:
    friend class LiveFolderRegistry;

    static void sortWithSubFolders(QList<LiveFolderPtr>& folders);
    LiveFolderPtr find(const std::function<bool(const DXLiveFolder&)>& matches);
    void attach(const LiveFolderPtr& folder);
    void detach();
    void relocate(const QString& path);
    Result<> changeTree(const std::function<Result<>()>& edit);
    Result<> changeFields(bool subApply, const std::function<void(Fields&)>& edit);

    const QString m_id;
    const QString m_dbName;
    const std::weak_ptr<DXLibrary> m_library;
    Guarded<Fields> m_fields;
    Guarded<std::weak_ptr<DXLiveFolder>> m_parent;
    Guarded<QList<LiveFolderPtr>> m_subFolders;
    std::atomic<ScanStatus> m_scanStatus = ScanStatus::Ready;
};

} // namespace client
