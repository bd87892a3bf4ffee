#pragma once

#include "catalog-client/core/AssetTypes.h"
#include "catalog-client/core/Models.h"
#include "platform/Result.h"

#include <QDateTime>
#include <QStringList>
#include <QUrl>

#include <array>
#include <mutex>
#include <optional>
#include <string_view>

namespace client {

/// One media file of a library, as the catalog knows it.
///
/// Any thread may read and write it: each accessor takes the record's lock and gives a copy. The setters change only
/// this object; `AssetOperations` changes the catalog, `AssetAnnotations` the asset's annotations, and
/// `AssetWorkflows` its jobs.
class DXAsset {
public:
    DXAsset();
    Q_DISABLE_COPY_MOVE(DXAsset)

    static AssetPtr assetWithName(const QString& name);
    /// Null unless "_id" and "name" are texts. The tree nodes are left unset: see `extractAssetInfo`.
    static AssetPtr assetWithDictionary(const QVariantMap& document);

    /// Refreshes the record from a newer document. False, and no change, unless "_id" and "name" are texts.
    bool setAssetDictionary(const QVariantMap& document);

    /// The members of a document that name its tree nodes, each in its place of `kTreeNodeNames`.
    enum class TreeNode : std::uint8_t {
        Project,
        Group,
        LiveFolder,
        LiveSubFolder,
        FCPXLibrary,
        FCPXEvent,
        FCPXMulticam,
        Count
    };
    static constexpr std::array<std::string_view, std::size_t(TreeNode::Count)> kTreeNodeNames{
        "project", "group", "livefolder", "livesubfolder", "fcpx_library", "fcpx_event", "fcpx_multicam_uid"};

    /// How many members of a document a record reads: its fields, and the IDs of its tree nodes.
    static constexpr std::size_t kReadMemberCount = 45;
    /// Where a value's JSON lies within a document's text; empty for none.
    struct TextPlace {
        std::uint32_t offset = 0;
        std::uint32_t size = 0;
    };
    /// A member of a document that a record reads, as the reader of the document's text found it: a flag, a whole
    /// number that `json::parse` gives as a `qint64`, or else the place of its JSON in the text (a text, a list, a
    /// map, null or any other number).
    struct ReadMember {
        enum class Kind : std::uint8_t { Missing, Flag, Whole, Place };
        Kind kind = Kind::Missing;
        bool flag = false;
        qint64 whole = 0;
        TextPlace place;
    };
    /// The members that a record reads, each at its name's place (`readMemberIndex`).
    using ReadMembers = std::array<ReadMember, kReadMemberCount>;
    /// The place of a member's name among those that a record reads; -1 for one that it does not read.
    static int readMemberIndex(std::string_view name);
    /// What `assetWithDictionary` gives for the document whose JSON text is `text`, given the members of it that a
    /// record reads. The document itself, and the texts, lists and dates of its fields, are read from the text only
    /// when they are first asked for.
    static AssetPtr assetWithDocumentText(QByteArray text, const ReadMembers& members);
    /// The fields as a document to store in the catalog.
    QVariantMap assetDictionary() const;

    /// The catalog's document as last read, with every key it had, and the changes confirmed since.
    QVariantMap metaDataDictionary() const;
    void setMetaDataDictionary(const QVariantMap& value);
    /// One value of that document, by a dotted path such as "mediainfo.duration"; invalid when there is none.
    QVariant metaValue(QStringView keyPath) const;
    /// Stores one value there, keeping its siblings. An invalid value changes nothing.
    void setMetaValue(const QVariant& value, QStringView keyPath);
    /// Stores a value found out here about the record, such as whether its file is online, at a top-level key of
    /// that document. Unlike `setMetaValue`, it leaves `readText` as it was, as the catalog does not hold such values,
    /// and it leaves a text unread: `metaValue` answers for the finding alone without reading it.
    void setFinding(const QVariant& value, const QString& key);
    /// The JSON text that the document was read from, while it has changed since only through `setFinding`;
    /// empty for a record made from a document or changed in any other way.
    QByteArray readText() const;

    /// The library that holds the record, found through its tree nodes; null while those are unset.
    LibraryPtr library() const;

    // Fields whose setters also write into `metaDataDictionary`.
    QString name() const { return get(m_name); }
    void setName(const QString& value);
    ImportStatus importStatus() const { return get(m_importStatus); }
    void setImportStatus(ImportStatus value);
    /// Whether it lies in the trash.
    bool isDeleted() const { return get(m_isDeleted); }
    void setIsDeleted(bool value);
    int rating() const { return get(m_rating); }
    void setRating(int value);
    bool flagged() const { return get(m_flagged); }
    void setFlagged(bool value);
    ColorLabel colorType() const { return get(m_colorType); }
    void setColorType(ColorLabel value); ///< Also tags the master file.
    QStringList tags() const { return get(m_tags); }
    void setTags(const QStringList& value); ///< Also tags the master file.

    // Identity.
    QString id() const { return get(m_id); }
    void setId(const QString& value) { set(m_id, value); }
    QString frameioID() const { return get(m_frameioID); }
    void setFrameioID(const QString& value) { set(m_frameioID, value); }
    /// The asset that this one duplicates.
    QString originID() const { return get(m_originID); }
    void setOriginID(const QString& value) { set(m_originID, value); }

    // The master file.
    AssetType type() const { return get(m_type); }
    void setType(AssetType value) { set(m_type, value); }
    qint64 fileSize() const { return get(m_fileSize); }
    void setFileSize(qint64 value) { set(m_fileSize, value); }
    QString fileExtension() const { return get(m_fileExtension); }
    void setFileExtension(const QString& value) { set(m_fileExtension, value); }
    QDateTime createDate() const { return get(m_createDate); }
    void setCreateDate(const QDateTime& value) { set(m_createDate, value); }
    QDateTime modifyDate() const { return get(m_modifyDate); }
    void setModifyDate(const QDateTime& value) { set(m_modifyDate, value); }

    // Paths inside the package; each begins with "/".
    QString masterPath() const { return get(m_masterPath); }
    void setMasterPath(const QString& value) { set(m_masterPath, value); }
    QString thumbnailPath() const { return get(m_thumbnailPath); }
    void setThumbnailPath(const QString& value) { set(m_thumbnailPath, value); }
    QString previewPath() const { return get(m_previewPath); }
    void setPreviewPath(const QString& value) { set(m_previewPath, value); }
    QString catalogPath() const { return get(m_catalogPath); }
    void setCatalogPath(const QString& value) { set(m_catalogPath, value); }
    bool hasPreview() const { return get(m_hasPreview); }
    void setHasPreview(bool value) { set(m_hasPreview, value); }
    bool hasCatalog() const { return get(m_hasCatalog); }
    void setHasCatalog(bool value) { set(m_hasCatalog, value); }
    /// Raised by each thumbnail upload; image caches key on it.
    qint64 versionThumbnail() const { return get(m_versionThumbnail); }
    void setVersionThumbnail(qint64 value) { set(m_versionThumbnail, value); }

    // The import.
    QDateTime importDate() const { return get(m_importDate); }
    void setImportDate(const QDateTime& value) { set(m_importDate, value); }
    QDateTime updateDate() const { return get(m_updateDate); }
    void setUpdateDate(const QDateTime& value) { set(m_updateDate, value); }
    ImportType importType() const { return get(m_importType); }
    void setImportType(ImportType value) { set(m_importType, value); }
    QString importer() const { return get(m_importer); }
    void setImporter(const QString& value) { set(m_importer, value); }
    QString importerDesc() const { return get(m_importerDesc); }
    void setImporterDesc(const QString& value) { set(m_importerDesc, value); }
    QString importDiskLabel() const { return get(m_importDiskLabel); }
    void setImportDiskLabel(const QString& value) { set(m_importDiskLabel, value); }
    QString importVolume() const { return get(m_importVolume); }
    void setImportVolume(const QString& value) { set(m_importVolume, value); }
    QString importFromPath() const { return get(m_importFromPath); }
    void setImportFromPath(const QString& value) { set(m_importFromPath, value); }
    bool isDuplicated() const { return get(m_isDuplicated); }
    void setIsDuplicated(bool value) { set(m_isDuplicated, value); }

    // Review and position.
    bool wantReview() const { return get(m_wantReview); }
    void setWantReview(bool value) { set(m_wantReview, value); }
    QString calendarEventID() const { return get(m_calendarEventID); }
    void setCalendarEventID(const QString& value) { set(m_calendarEventID, value); }
    bool hasLocation() const { return get(m_hasLocation); }
    void setHasLocation(bool value) { set(m_hasLocation, value); }
    double latitude() const { return get(m_latitude); }
    void setLatitude(double value) { set(m_latitude, value); }
    double longitude() const { return get(m_longitude); }
    void setLongitude(double value) { set(m_longitude, value); }

    // Facts gathered by an import, for `assetDictionary`. A stored record has them in `metaDataDictionary` instead.
    QVariantMap mediaInfo() const { return get(m_mediaInfo); }
    void setMediaInfo(const QVariantMap& value) { set(m_mediaInfo, value); }
    QVariantMap xmpMeta() const { return get(m_xmpMeta); }
    void setXMPData(const QVariantMap& value) { set(m_xmpMeta, value); }
    QVariantMap redInfo() const { return get(m_redInfo); }
    void setRedInfo(const QVariantMap& value) { set(m_redInfo, value); }

    // Its place in the library's trees; each node may be null.
    ProjectPtr project() const { return get(m_project); }
    void setProject(const ProjectPtr& value) { set(m_project, value); }
    ProjectPtr group() const { return get(m_group); }
    void setGroup(const ProjectPtr& value) { set(m_group, value); }
    bool isLiveFolder() const { return get(m_isLiveFolder); }
    void setIsLiveFolder(bool value) { set(m_isLiveFolder, value); }
    LiveFolderPtr liveFolder() const { return get(m_liveFolder); }
    void setLiveFolder(const LiveFolderPtr& value) { set(m_liveFolder, value); }
    LiveFolderPtr liveSubFolder() const { return get(m_liveSubFolder); }
    void setLiveSubFolder(const LiveFolderPtr& value) { set(m_liveSubFolder, value); }
    bool isFCPXLibrary() const { return get(m_isFCPXLibrary); }
    void setIsFCPXLibrary(bool value) { set(m_isFCPXLibrary, value); }
    FCPXLibraryPtr fcpxLibrary() const { return get(m_fcpxLibrary); }
    void setFcpxLibrary(const FCPXLibraryPtr& value) { set(m_fcpxLibrary, value); }
    FCPXEventPtr fcpxEvent() const { return get(m_fcpxEvent); }
    void setFcpxEvent(const FCPXEventPtr& value) { set(m_fcpxEvent, value); }
    FCPXMulticamPtr fcpxMulticam() const { return get(m_fcpxMulticam); }
    void setFcpxMulticam(const FCPXMulticamPtr& value) { set(m_fcpxMulticam, value); }

    // Where the media are. Paths and URLs are empty when there is none, or the library is unknown.

    /// The master inside the package; for a reference, the link itself.
    QString managedMasterPath() const;
    /// The file with the master's bytes: for a reference, the link's target.
    QString originMasterPath() const;
    /// A file or a server address. Never waits, and does not test that the thumbnail exists.
    QUrl thumbnailURL() const;
    /// A file or a server address. These two ask the server of a network library, and wait for it.
    QUrl masterURL() const;
    QUrl previewURL() const;
    /// An address on the download service. These two always ask the server, and wait for it.
    QUrl downloadURL() const;
    QUrl downloadPreviewURL() const;

    // The master's file tags, which file managers show. False when the file can't be reached.

    /// Leaves exactly this colour's name among the tags.
    bool updateColorLabel(ColorLabel color) const;
    /// Adds the keywords; none is ever removed.
    bool updateTags(const QStringList& keywords) const;

private:
    class DocumentFields;
    /// A field that is made when it is first asked for, from its member's JSON in the document's text.
    template <typename T>
    struct Unread {
        T value;
        TextPlace place; ///< Empty once `value` is made.
    };
    /// A date that is made when it is first asked for, from its member's number.
    struct UnreadDate {
        QDateTime value;
        std::optional<qint64> number; ///< Until `value` is made.
    };

    void readFields(const DocumentFields& fields, QVariantMap document, QByteArray documentText);
    /// The document, read from its text first where it has not been yet. The lock is held.
    QVariantMap& document() const;
    /// The value of a field, made first where it has not been yet. The lock is held.
    const QString& made(Unread<QString>& field) const;
    const QStringList& made(Unread<QStringList>& field) const;
    const QDateTime& made(UnreadDate& field) const;
    /// Makes every field that has not been, before the text that they would be made from goes. The lock is held.
    void makeUnreadFields() const;
    QVariantMap containerIDs() const;
    bool mayHavePreview() const;
    QString taggableMasterPath() const;

    template <typename T>
    T get(const T& field) const
    {
        const std::scoped_lock lock(m_mutex);
        return field;
    }
    template <typename T>
    T get(Unread<T>& field) const
    {
        const std::scoped_lock lock(m_mutex);
        return made(field);
    }
    QDateTime get(UnreadDate& field) const
    {
        const std::scoped_lock lock(m_mutex);
        return made(field);
    }
    template <typename Stored, typename T>
    void set(Stored& field, const T& value)
    {
        const std::scoped_lock lock(m_mutex);
        assign(field, value);
    }
    template <typename T>
    static void assign(T& field, const T& value)
    {
        field = value;
    }
    template <typename T>
    static void assign(Unread<T>& field, const T& value)
    {
        field = {value, {}};
    }
    static void assign(UnreadDate& field, const QDateTime& value) { field = {value, std::nullopt}; }
    template <typename Stored, typename T>
    void setAndStore(Stored& field, const T& value, const QString& key, const QVariant& stored);

    mutable std::mutex m_mutex;
    mutable QVariantMap m_metaData;
    mutable QByteArray m_metaText;  ///< The document's JSON text, until it is read into `m_metaData`.
    QByteArray m_readText;          ///< See `readText`; shares its bytes with `m_metaText`.
    mutable QVariantMap m_findings; ///< Those set by `setFinding` while the text is unread, for `m_metaData` then.
    mutable Unread<QString> m_name;
    ImportStatus m_importStatus = ImportStatus::Succeeded;
    bool m_isDeleted = false;
    int m_rating = 0;
    bool m_flagged = false;
    ColorLabel m_colorType = ColorLabel::None;
    mutable Unread<QStringList> m_tags;
    mutable Unread<QString> m_id;
    mutable Unread<QString> m_frameioID;
    mutable Unread<QString> m_originID;
    AssetType m_type = AssetType::Video;
    qint64 m_fileSize = 0;
    mutable Unread<QString> m_fileExtension;
    mutable UnreadDate m_createDate;
    mutable UnreadDate m_modifyDate;
    mutable Unread<QString> m_masterPath;
    mutable Unread<QString> m_thumbnailPath;
    mutable Unread<QString> m_previewPath;
    mutable Unread<QString> m_catalogPath;
    bool m_hasPreview = false;
    bool m_hasCatalog = false;
    qint64 m_versionThumbnail = 0;
    mutable UnreadDate m_importDate;
    mutable UnreadDate m_updateDate;
    ImportType m_importType = ImportType::Reference;
    mutable Unread<QString> m_importer;
    mutable Unread<QString> m_importerDesc;
    mutable Unread<QString> m_importDiskLabel;
    mutable Unread<QString> m_importVolume;
    mutable Unread<QString> m_importFromPath;
    bool m_isDuplicated = false;
    bool m_wantReview = false;
    mutable Unread<QString> m_calendarEventID;
    bool m_hasLocation = false;
    double m_latitude = 0;
    double m_longitude = 0;
    QVariantMap m_mediaInfo;
    QVariantMap m_xmpMeta;
    QVariantMap m_redInfo;
    ProjectPtr m_project;
    ProjectPtr m_group;
    bool m_isLiveFolder = false;
    LiveFolderPtr m_liveFolder;
    LiveFolderPtr m_liveSubFolder;
    bool m_isFCPXLibrary = false;
    FCPXLibraryPtr m_fcpxLibrary;
    FCPXEventPtr m_fcpxEvent;
    FCPXMulticamPtr m_fcpxMulticam;
};

} // namespace client
