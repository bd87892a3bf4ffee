/*
 * Turns the paths that one asset record names into files of its library package, then checks,
 * labels and deletes those files. A path the package refuses comes out of path() as an empty
 * string, so callers test for empty or for existence before they act. The checks compare a
 * document with its stored state and with the sender of its master. The package clean-ups ask the
 * database whether another record names the same item, and a failed query counts as yes, so the
 * file stays.
 */
#include "CorvixWAS/assets/AssetFiles.h"

#include "CorvixWAS/access/ReferenceAccess.h"
#include "CorvixWAS/assets/AssetDocument.h"
#include "CorvixWAS/assets/BatchReply.h"
#include "platform/FileSender.h"
#include "platform/FileTags.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/Values.h"
#include "service-links/request/DXBookmarkUtil.h"
#include "service-links/request/Vocabulary.h"

namespace server {
namespace {

Result<> removeIfPresent(const QString& path)
{
    // Nothing to delete counts as success, so a removal can be repeated after it stopped halfway,
    // and an empty path never reaches the deletion.
    if (path.isEmpty() || !files::exists(path))
        return {};
    if (const Result<> removed = files::remove(path); !removed)
        return itemError(ErrorCodeDelete, removed.error().description);
    return {};
}

/// A folder that is no document of its own, as a dated upload folder is. A package is one file.
bool isPlainFolder(const QString& path)
{
    // A link to a folder is not a folder here, since removing it takes away only the link.
    return !files::isLink(path) && files::isFolder(path) && !files::isPackage(path);
}

/// The items that a record names as its own files, besides its catalog folder.
constexpr std::array kSingleItems{MediaFolder::Master, MediaFolder::Thumbnail, MediaFolder::Preview};

} // namespace

AssetFiles::AssetFiles(QVariantMap document, LibraryPackage package)
    : m_document(std::move(document)), m_package(std::move(package))
{}

QString AssetFiles::path(MediaFolder kind) const
{
    return m_package.mediaPath(kind, asset::relativePath(m_document, kind)).value_or(QString());
}

QString AssetFiles::mediaFile() const
{
    const QString master = path(MediaFolder::Master);
    // An empty path returns here before it could be resolved as a link. Only a reference has a
    // link as its master; other masters hold the media themselves.
    if (master.isEmpty() || !asset::isReference(m_document))
        return master;
    return DXBookmarkUtil::resolvingAliasFileWithPath(master);
}

void AssetFiles::mirrorLabelsOnto(const QString& file, NoColor noColor) const
{
    if (!files::exists(file))
        return;
    if (const QStringList tags = m_document.value(kDXAssetTags).toStringList(); !tags.isEmpty())
        std::ignore = files::addTags(file, tags);
    const qint64 color = values::toInteger(m_document.value(kDXAssetColorLabel));
    // A colour of 0 would wipe a label set in the file manager, so it is written only with
    // ClearsFile; a colour of 3 is written in either mode.
    if (color != 0 || noColor == NoColor::ClearsFile)
        std::ignore = files::setColorTag(file, color);
}

Result<> AssetFiles::removeOriginal(const DXUser& requestor) const
{
    const QString master = path(MediaFolder::Master);
    if (!asset::isReference(m_document) || !files::exists(master))
        return {};
    // The source is found through the link, so it must be resolved before the link is removed.
    const QString source = mediaFile();
    if (!files::exists(source)) {
        logLine("Can't remove orignal file - file does not exist (ImportType = Reference) : %@", source);
        return {};
    }
    // Checked before either deletion, so a refusal leaves both the link and the source in place.
    RETURN_IF_FAILED(authority::checkReference(requestor, source));

    // The link goes first: once it dangles it would count as absent, and stay.
    RETURN_IF_FAILED(removeIfPresent(master));
    if (!files::remove(source))
        logLine("Can't remove orignal file (ImportType = Reference) : %@", source);
    return {};
}

Result<> AssetFiles::checkNamedItems(const QVariantMap& stored, const DXUser& requestor,
                                     const mongo::Collection& assets) const
{
    for (const MediaFolder kind : kSingleItems) {
        const QString key = asset::pathKey(kind);
        // Only items that the update changes are checked, so a record can still have its other
        // fields updated whatever it already names. At creation `stored` is empty, and each path
        // that is not empty counts as changed.
        if (!m_document.contains(key) || asset::relativePath(m_document, kind) == asset::relativePath(stored, kind))
            continue;
        // This stands before the exemption below because a folder is refused to administrators
        // too.
        if (const QString file = path(kind); isPlainFolder(file)) {
            logLine("Refused a folder as an item of an asset : %@", file);
            return corvixError(ErrorCodeInvalidParameter);
        }
        if (kind != MediaFolder::Master || requestor.isAdministrator() ||
            asset::relativePath(m_document, kind).isEmpty())
            continue;
        // A file that someone else sent is theirs to record; its sender records it whoever named it before it came.
        const QString sender = files::senderOf(path(kind));
        if (!sender.isEmpty() && sender == requestor.userID)
            continue;
        // A known sender other than the requestor settles it without a query. With no sender
        // known, the database decides, and a query that fails refuses the master.
        if (!sender.isEmpty() || isSharedWithAnother(kind, assets).valueOr(true)) {
            logLine("Refused a master that another record or user holds : %@", path(kind));
            return corvixError(ErrorCodeInvalidParameter);
        }
    }
    return checkNamedSource(stored, requestor);
}

Result<> AssetFiles::checkNamedSource(const QVariantMap& stored, const DXUser& requestor) const
{
    // The media servers send the file that a reference names, so it is checked where it is named, as where it is
    // linked: a record that nobody may complete must not open a file to a link that someone else put there.
    QVariantMap after = stored;
    // The update is laid over the stored fields, so one that only turns the import type into a
    // reference is still checked against the source path stored earlier.
    after.insert(m_document);
    const QString source = itemText(after, kDXAssetImportFromPath);
    const bool isNamed =
        stored.isEmpty() || source != itemText(stored, kDXAssetImportFromPath) ||
        values::toInteger(after.value(kDXAssetImportType)) != values::toInteger(stored.value(kDXAssetImportType));
    if (!isNamed || source.isEmpty() || !asset::isReference(after))
        return {};
    return authority::checkReference(requestor, source);
}

Result<> AssetFiles::checkCompletion(const DXUser& requestor) const
{
    const QString master = path(MediaFolder::Master);
    // A master without a known sender passes here, while checkNamedItems() then asks whether
    // another record holds it.
    if (const QString sender = files::senderOf(master);
        requestor.isAdministrator() || sender.isEmpty() || sender == requestor.userID)
        return {};
    logLine("Refused to complete a master that another user sent : %@", master);
    return corvixError(ErrorCodeInvalidParameter);
}

Result<> AssetFiles::removeFromPackage(const mongo::Collection& assets) const
{
    const QString id = m_document.value(kDXAssetID).toString();
    for (const MediaFolder kind : kSingleItems) {
        const QString file = path(kind);
        if (file.isEmpty() || !files::exists(file))
            continue;
        // The folder test comes first, so a plain folder stays even when no other record names it.
        if (isPlainFolder(file))
            logLine("Left a folder that a record names in place : %@", file);
        else if (isSharedWithAnother(kind, assets).valueOr(true))
            logLine("Left a file that another record names in place : %@", file);
        else
            RETURN_IF_FAILED(removeIfPresent(file));
    }
    // The catalog is a folder that the server makes for the asset and names after it.
    if (const QString catalog = path(MediaFolder::Catalog);
        paths::fileName(catalog).compare(id, Qt::CaseInsensitive) == 0 && !id.isEmpty())
        RETURN_IF_FAILED(removeIfPresent(catalog));
    const QString master = path(MediaFolder::Master);
    if (master.isEmpty())
        return {};
    // The side file lies beside the master and bears the ID: "day/clip.mov" with ID "AB12" gives
    // "day/AB12.plist". Only the master's path is used, so it does not matter that the master may
    // be gone by now.
    const QString sideFile = paths::join(paths::parent(master), id + ".plist");
    return files::isFile(sideFile) ? removeIfPresent(sideFile) : Result<>();
}

void AssetFiles::removePicturesMadeMeanwhile(const mongo::Collection& assets) const
{
    for (const MediaFolder kind : {MediaFolder::Thumbnail, MediaFolder::Preview}) {
        const QString file = path(kind);
        if (file.isEmpty() || !files::isFile(file) || isSharedWithAnother(kind, assets).valueOr(true))
            continue;
        // A failure is only logged, so the preview is still tried after the thumbnail fails.
        if (const Result<> removed = removeIfPresent(file); !removed)
            logLine("%@", removed.error());
    }
}

Result<bool> AssetFiles::isSharedWithAnother(MediaFolder kind, const mongo::Collection& assets) const
{
    // A path may be spelled with or without its first slash, and with doubled ones.
    const QString given = asset::relativePath(m_document, kind);
    const QString clean = QDir::cleanPath(paths::join(QStringLiteral("/"), given));
    // For "a//b.mov" these are "a//b.mov", "/a/b.mov" and "a/b.mov".
    const QVariantList spellings{given, clean, clean.mid(1)};
    mongo::FindOptions options;
    // Two records are enough: one may be this asset's own, and the second is then another's. A
    // limit of 1 could return just its own and hide the other.
    options.limit = 2;
    options.fields = {kDXAssetID};
    const Result<QVariantList> owners = assets.find({{asset::pathKey(kind), QVariantMap{{"$in", spellings}}}}, options);
    RETURN_IF_FAILED(owners);
    return std::ranges::any_of(*owners, [&](const QVariant& owner) {
        return itemText(owner, kDXAssetID) != m_document.value(kDXAssetID).toString();
    });
}

bool AssetFiles::isReferencedFile(const mongo::Collection& assets, const QStringList& paths)
{
    mongo::FindOptions options;
    options.fields = {kDXAssetImportType};
    const QVariantList spellings(paths.cbegin(), paths.cend());
    const Result<QVariantList> records =
        assets.find({{kDXAssetImportFromPath, QVariantMap{{"$in", spellings}}}}, options);
    if (!records)
        logLine("%@", records.error());
    // A record can keep a source path without being a reference, so the matches are filtered by
    // import type. That is why the query sets no limit.
    return records &&
           std::ranges::any_of(*records, [](const QVariant& record) { return asset::isReference(record.toMap()); });
}

Result<> AssetFiles::removeOwnFiles(const DXUser& requestor, const mongo::Collection& assets) const
{
    for (const MediaFolder kind : {MediaFolder::Master, MediaFolder::Thumbnail, MediaFolder::Preview}) {
        const QString file = path(kind);
        // Taking a link away loses no media, and its completion makes it again.
        const bool isOwn = files::isLink(file) || (files::isFile(file) && files::senderOf(file) == requestor.userID);
        // The query runs only for items that passed the ownership test, and its failure keeps the
        // file.
        if (isOwn && !isSharedWithAnother(kind, assets).valueOr(true)) {
            if (const Result<> removed = files::remove(file); !removed)
                return itemError(ErrorCodeDelete, removed.error().description);
        }
    }
    return {};
}

} // namespace server
