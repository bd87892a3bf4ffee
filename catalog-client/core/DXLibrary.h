#pragma once

#include "catalog-client/core/DXAssetFolder.h"
#include "catalog-client/core/DXConnection.h"
#include "catalog-client/core/DXCorvixUtil.h"
#include "catalog-client/core/FCPXMirror.h"
#include "catalog-client/core/LiveFolderRegistry.h"
#include "catalog-client/core/ProjectTree.h"

namespace client {

/// Stored: the values are fixed.
enum class LibraryType { Local = 0, Network = 1 };

/// What a library allows its network users.
struct LibraryPermissions {
    bool shared = false;
    bool creatable = false; ///< They may add assets.
    bool editable = false;  ///< They may change assets.
};

/// What it takes to make a library record.
struct LibraryDetails {
    QString name;
    QString desc;
    QString packageFolder; ///< For a network library, the path on the serving computer.
    LibraryPermissions permissions;
    LibraryType type = LibraryType::Local;
    QString mountPath; ///< The path by which this computer reaches a network library's package.
    DXConnection connection;
};

/// The fields that `DXLibrary::update` changes; the others stay.
struct LibraryChanges {
    std::optional<QString> name;
    std::optional<QString> desc;
    std::optional<QString> mountPath;
    std::optional<bool> shared;
    std::optional<bool> creatable;
    std::optional<bool> editable;
};

/// One catalog: what it is called, where it lives and who serves it. Its three trees are objects of their own.
/// See `Models.h` for the rules on threads.
class DXLibrary : public std::enable_shared_from_this<DXLibrary> {
public:
    /// The version of the record form, since databases moved from the package to the container.
    static inline const QString kCurrentVersion = QStringLiteral("1.1");

    DXLibrary(QString dbName, LibraryDetails details);

    /// A record with a fresh database name; null without a name or a package folder. Nothing is made on disk.
    static LibraryPtr libraryWithName(const LibraryDetails& details);
    /// Reads a registry entry; null without "dbname", "name" or "packagefolder". The connection has no user yet.
    static LibraryPtr libraryWithDictionary(const QVariantMap& dictionary);

    /// The registry entry, which is also the content of the package's "library.plist".
    QVariantMap libDictionary() const;
    /// Writes "library.plist". Fails when the package is not on this computer.
    Result<> writeToFile() const;

    const QString& dbName() const { return m_dbName; }
    LibraryType libraryType() const { return m_type; }
    bool isLocal() const { return m_type == LibraryType::Local; }
    bool isNetwork() const { return !isLocal(); }
    QString libraryTypeString() const; ///< The kind, in words for the user.

    QString name() const { return m_details.get(&LibraryDetails::name); }
    QString desc() const { return m_details.get(&LibraryDetails::desc); }
    QString packageFolder() const { return m_details.get(&LibraryDetails::packageFolder); }
    QString mountPath() const { return m_details.get(&LibraryDetails::mountPath); }
    DXConnection connection() const { return m_details.get(&LibraryDetails::connection); }
    QString bonjourName() const { return m_bonjourName.get(); }
    QString versionNumber() const { return m_versionNumber.get(); }
    /// Whether the package was there, or the server answered, when last looked at.
    bool onlineStatus() const { return m_online; }
    /// Whether some master is a link to a file outside the package.
    bool hasReferenceFile() const { return m_hasReferenceFile; }
    /// Whether a guest program read this record from the application's registry.
    bool fromTrovanePro() const { return m_fromTrovanePro; }

    // These change the record in memory only.
    void setConnection(const DXConnection& connection) { m_details.set(&LibraryDetails::connection, connection); }
    void setBonjourName(const QString& name) { m_bonjourName.set(name); }
    void setVersionNumber(const QString& version) { m_versionNumber.set(version); }
    void setOnlineStatus(bool online) { m_online = online; }

    /// The permissions as last known. They never wait; `fetchPermissions` and `reloadLibrary` bring them up to date.
    LibraryPermissions permissions() const { return m_details.get(&LibraryDetails::permissions); }
    bool isShared() const { return permissions().shared; }
    bool isCreatable() const { return permissions().creatable; }
    bool isEditable() const { return permissions().editable; }

    /// The permissions as they are now: the stored ones of our own libraries, else the server's answer.
    /// A server that can't be reached allows nothing.
    LibraryPermissions fetchPermissions();
    void fetchPermissions(const QObject* context, std::function<void(LibraryPermissions)> completion);

    /// Changes fields and saves the registry and a local package's "library.plist". Fails with 10003.
    Result<> update(const LibraryChanges& changes);
    void update(const LibraryChanges& changes, const QObject* context, Completion<> completion);
    /// Sets `hasReferenceFile` for good and saves it. Does nothing the second time.
    Result<> markHasReferenceFile();

    /// The accounts of this computer that may use the library, and those of them that are reviewers.
    QList<UserPtr> users() const;
    QList<UserPtr> reviewers() const;
    Result<> addUsers(const QList<UserPtr>& users);
    void addUsers(const QList<UserPtr>& users, const QObject* context, Completion<> completion);
    Result<> removeUsers(const QList<UserPtr>& users);
    void removeUsers(const QList<UserPtr>& users, const QObject* context, Completion<> completion);

    /// Make the dated media folders of one import ("/yyyy/MM/dd/HHmmss") or live-folder import (".../LFHHmmss").
    Result<DXAssetFolder> createAssetFolder() const;
    Result<DXAssetFolder> createAssetLiveFolder() const;

    /// The path "/corvix/libraries/<dbName>/<resource>". `resource` is already percent-encoded, and may be empty.
    QString resourcePath(const QString& resource) const;
    /// Blocking requests for a resource such as "assets/search"; see `DXCorvixUtil::syncRequestURL`.
    Result<QVariantMap> get(const QString& resource) const;
    Result<QVariantMap> post(const QString& resource, const QVariantMap& body) const;
    Result<QVariantMap> postItems(const QString& resource, const QVariantList& items) const; ///< {"items": items}
    /// `post` for a reply that the caller reads itself (see `DXCorvixUtil::syncRequestBody`), and what `post` would
    /// have given for the body that it gave.
    Result<DXCorvixUtil::ReplyBody> postForBody(const QString& resource, const QVariantMap& body, qsizetype mostBytes,
                                                qsizetype padding, const DXCorvixUtil::ListReading& list = {}) const;
    Result<QVariantMap> decodeReply(const QString& resource, const QByteArray& bytes) const;

    // The trees, with everything that loads and changes them. Each is empty until its first load.
    ProjectTree& projectTree() { return m_projectTree; }
    LiveFolderRegistry& liveFolderRegistry() { return m_liveFolders; }
    FCPXMirror& fcpxMirror() { return m_fcpxMirror; }

    // Short cuts for reading them. The finders look at every depth and give null for an unknown ID.
    QList<ProjectPtr> projects() const { return m_projectTree.projects(); }
    QList<LiveFolderPtr> liveFolders() const { return m_liveFolders.liveFolders(); }
    QList<FCPXLibraryPtr> fcpxLibraryItems() const { return m_fcpxMirror.fcpxLibraryItems(); }
    ProjectPtr projectWithID(const QString& id) const { return m_projectTree.projectWithID(id); }
    LiveFolderPtr liveFolderWithID(const QString& id) const { return m_liveFolders.liveFolderWithID(id); }
    FCPXLibraryPtr fcpxLibraryWithID(const QString& id) const { return m_fcpxMirror.fcpxLibraryWithID(id); }
    FCPXEventPtr fcpxEventWithID(const QString& id) const { return m_fcpxMirror.fcpxEventWithID(id); }
    FCPXMulticamPtr fcpxMulticamWithID(const QString& id) const { return m_fcpxMirror.fcpxMulticamWithID(id); }
    QString projectHashValue() const { return m_projectTree.hashValue(); }
    QString liveFolderHashValue() const { return m_liveFolders.hashValue(); }
    QString fcpxLibraryHashValue() const { return m_fcpxMirror.hashValue(); }

private:
    friend class DXLibraryManager;

    /// The library's entry as its server holds it.
    Result<QVariantMap> fetchEntry() const;
    void adoptEntry(const QVariantMap& entry);
    Result<> save();
    Result<DXAssetFolder> createDatedFolders(const QString& groupPrefix) const;

    const QString m_dbName;
    const LibraryType m_type;
    Guarded<LibraryDetails> m_details;
    Guarded<QString> m_bonjourName;
    Guarded<QString> m_versionNumber;
    std::atomic_bool m_online = false;
    std::atomic_bool m_hasReferenceFile = false;
    std::atomic_bool m_fromTrovanePro = false;
    ProjectTree m_projectTree{*this};
    LiveFolderRegistry m_liveFolders{*this};
    FCPXMirror m_fcpxMirror{*this};
};

} // namespace client
