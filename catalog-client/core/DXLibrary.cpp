/*
 * Keeps the record of one catalog library, turns it to and from its registry entry, and sends
 * requests under the library's own path on its server. `libraryWithDictionary` and `libDictionary`
 * are the two directions of the stored form and must agree on its keys. Changes go to memory
 * first, then through `save` to the registry and, for a local library, to the package. What a
 * server reports comes in through `fetchPermissions` and `adoptEntry`. Details that belong
 * together share one guarded structure, while the type and database name never change after
 * construction.
 */
#include "catalog-client/core/DXLibrary.h"

#include "catalog-client/core/ClientProfile.h"
#include "catalog-client/core/DXCorvixUtil.h"
#include "catalog-client/core/DXLibraryManager.h"
#include "catalog-client/core/DXUserManager.h"
#include "catalog-client/core/NodeLists.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Identifiers.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/PropertyList.h"
#include "platform/Texts.h"
#include "platform/http/Headers.h"

namespace client {

using namespace DXCorvixUtil;

namespace {

// The stored key for `creatable` is "uploadable"; `libDictionary` writes the same one.
LibraryPermissions permissionsOfEntry(const QVariantMap& entry)
{
    return {.shared = boolValueFromObject(entry.value("shared")),
            .creatable = boolValueFromObject(entry.value("uploadable")),
            .editable = boolValueFromObject(entry.value("editable"))};
}

// The list comes by value, so filtering it leaves the manager's accounts alone.
QList<UserPtr> usersOfLibrary(QList<UserPtr> users, const QString& dbName)
{
    users.removeIf([&](const UserPtr& user) { return !user->findLibraryName(dbName); });
    return users;
}

} // namespace

DXLibrary::DXLibrary(QString dbName, LibraryDetails details)
    : m_dbName(std::move(dbName)), m_type(details.type), m_details(std::move(details))
{}

LibraryPtr DXLibrary::libraryWithName(const LibraryDetails& details)
{
    if (details.name.isEmpty() || details.packageFolder.isEmpty())
        return nullptr;
    return std::make_shared<DXLibrary>(newUUID(), details);
}

LibraryPtr DXLibrary::libraryWithDictionary(const QVariantMap& dictionary)
{
    if (!nodes::hasTexts(dictionary, {"dbname", "name", "packagefolder"}))
        return nullptr;
    const auto text = [&](const char* key) { return stringValueFromObject(dictionary.value(key)); };
    const auto number = [&](const char* key) {
        return static_cast<int>(integerValueFromObject(dictionary.value(key)));
    };

    // Only a stored type of 0 makes a local library. A missing type reads as -1 and so gives a
    // network one; a missing port likewise becomes -1.
    const auto library = std::make_shared<DXLibrary>(
        text("dbname"), LibraryDetails{.name = text("name"),
                                       .desc = text("desc"),
                                       .packageFolder = text("packagefolder"),
                                       .permissions = permissionsOfEntry(dictionary),
                                       .type = number("type") == 0 ? LibraryType::Local : LibraryType::Network,
                                       .mountPath = text("mountpath"),
                                       .connection = {text("address"), number("port")}});
    // The hashes are restored although the trees themselves are still empty, so that writing the
    // record again before a load keeps them.
    library->m_projectTree.setHashValue(text("projecthash"));
    library->m_liveFolders.setHashValue(text("livefolderhash"));
    library->m_fcpxMirror.setHashValue(text("fcpxlibraryhash"));
    library->setVersionNumber(text("version"));
    library->m_hasReferenceFile = boolValueFromObject(dictionary.value("hasreffile"));
    // A local library counts as online when its package folder exists. A network one stays
    // offline, the initial value, until `setOnlineStatus` says otherwise.
    if (library->isLocal())
        library->setOnlineStatus(files::isFolder(library->packageFolder()));
    else
        library->setBonjourName(text("bonjourname"));
    return library;
}

QVariantMap DXLibrary::libDictionary() const
{
    // One copy serves all the fields below, so a change on another thread can't mix old and new
    // values of the details.
    const LibraryDetails details = m_details.get();
    // An empty version is written as "1.1", while the record in memory stays empty.
    const QString version = versionNumber();
    return {{"dbname", m_dbName},
            {"name", details.name},
            {"desc", details.desc},
            {"packagefolder", details.packageFolder},
            {"mountpath", details.mountPath},
            {"type", static_cast<int>(m_type)},
            {"address", details.connection.address},
            {"port", details.connection.port},
            {"shared", details.permissions.shared},
            {"uploadable", details.permissions.creatable},
            {"editable", details.permissions.editable},
            {"version", version.isEmpty() ? kCurrentVersion : version},
            {"hasreffile", hasReferenceFile()},
            {"bonjourname", bonjourName()},
            {"projecthash", projectHashValue()},
            {"livefolderhash", liveFolderHashValue()},
            {"fcpxlibraryhash", fcpxLibraryHashValue()}};
}

Result<> DXLibrary::writeToFile() const
{
    // A network library's package is its server's to describe, even when the same path exists here.
    if (isNetwork())
        return noNetworkAuthorityError();
    return plist::write(libraryPlistWithPackageFolder(packageFolder()), libDictionary());
}

QString DXLibrary::libraryTypeString() const
{
    return LocalizedString(isLocal() ? "library.desc.local" : "library.desc.shared");
}

LibraryPermissions DXLibrary::fetchPermissions()
{
    // For our own libraries this record is the authority, so no request is needed. A guest asks
    // the server even for a local library.
    if (isLocal() && !ClientProfile::current().isGuest())
        return permissions();
    const auto entry = fetchEntry();
    // The refusal is only returned: the stored permissions stay, and `permissions` goes on giving
    // the last known ones.
    if (!entry)
        return {};
    const LibraryPermissions current = permissionsOfEntry(*entry);
    m_details.set(&LibraryDetails::permissions, current);
    return current;
}

void DXLibrary::fetchPermissions(const QObject* context, std::function<void(LibraryPermissions)> completion)
{
    dispatch::run(
        context, [self = shared_from_this()] { return self->fetchPermissions(); }, std::move(completion));
}

Result<> DXLibrary::update(const LibraryChanges& changes)
{
    // All fields change in one step, and an unset one keeps its value: changes that hold only
    // `editable` = true leave the name and `shared` as they were.
    m_details.with([&](LibraryDetails& details) {
        details.name = changes.name.value_or(details.name);
        details.desc = changes.desc.value_or(details.desc);
        details.mountPath = changes.mountPath.value_or(details.mountPath);
        LibraryPermissions& permissions = details.permissions;
        permissions.shared = changes.shared.value_or(permissions.shared);
        permissions.creatable = changes.creatable.value_or(permissions.creatable);
        permissions.editable = changes.editable.value_or(permissions.editable);
    });
    // Saving waits until the block above has ended, because `writeToFile` reads the guarded
    // details again.
    return save();
}

void DXLibrary::update(const LibraryChanges& changes, const QObject* context, Completion<> completion)
{
    dispatch::run(
        context, [=, self = shared_from_this()] { return self->update(changes); }, std::move(completion));
}

Result<> DXLibrary::markHasReferenceFile()
{
    // `exchange` gives the old value, so of several threads calling at once just one sees false
    // and saves.
    return m_hasReferenceFile.exchange(true) ? Result<>() : save();
}

Result<> DXLibrary::save()
{
    // The registry comes first; if that fails, the package's file is not touched. A network
    // library is done after this step, since `writeToFile` would refuse it.
    RETURN_IF_FAILED(DXLibraryManager::sharedManager().saveLibrariesFileWithType(m_type));
    if (isNetwork())
        return {};
    // The cause goes to the log only; the caller gets the general `CannotSave` error.
    if (const auto written = writeToFile(); !written) {
        logLine("%s, Can't writeToFile Library", written.error());
        return clientError(ClientError::CannotSave, "library.error.cannot.save");
    }
    return {};
}

QList<UserPtr> DXLibrary::users() const
{
    // The accounts hold the link to their libraries, so the answer is worked out from the user
    // manager on each call.
    return usersOfLibrary(DXUserManager::sharedManager().users(), m_dbName);
}

QList<UserPtr> DXLibrary::reviewers() const
{
    return usersOfLibrary(DXUserManager::sharedManager().reviewers(), m_dbName);
}

Result<> DXLibrary::addUsers(const QList<UserPtr>& users)
{
    if (isNetwork())
        return noNetworkAuthorityError();
    return DXUserManager::sharedManager().addLibraries(users, {shared_from_this()});
}

void DXLibrary::addUsers(const QList<UserPtr>& users, const QObject* context, Completion<> completion)
{
    dispatch::run(
        context, [=, self = shared_from_this()] { return self->addUsers(users); }, std::move(completion));
}

Result<> DXLibrary::removeUsers(const QList<UserPtr>& users)
{
    if (isNetwork())
        return noNetworkAuthorityError();
    return DXUserManager::sharedManager().removeLibraries(users, {shared_from_this()});
}

void DXLibrary::removeUsers(const QList<UserPtr>& users, const QObject* context, Completion<> completion)
{
    dispatch::run(
        context, [=, self = shared_from_this()] { return self->removeUsers(users); }, std::move(completion));
}

Result<DXAssetFolder> DXLibrary::createAssetFolder() const
{
    return createDatedFolders({});
}

Result<DXAssetFolder> DXLibrary::createAssetLiveFolder() const
{
    return createDatedFolders(QStringLiteral("LF"));
}

Result<DXAssetFolder> DXLibrary::createDatedFolders(const QString& groupPrefix) const
{
    // Without this, an import would rebuild the path of an unplugged drive on the system disk.
    const QString package = packageFolder();
    if (!files::isFolder(package))
        return clientError(ClientError::FileNotFound, "library.error.path.no.exist");

    // The clock is read once, so the date and time parts agree even at midnight and all four
    // folders get the same ending.
    const QDateTime now = Clock::now().toLocalTime();
    // With the prefix "LF", 7 March 2024 at 14:05:09 gives "/2024/03/07/LF140509"; with an empty
    // prefix the last part is "140509".
    const QString dated = now.toString(u"/yyyy/MM/dd/") + groupPrefix + now.toString(u"HHmmss");
    const DXAssetFolder folders{
        assetMasterFolderWithPackageFolder(package) + dated, assetThumbnailFolderWithPackageFolder(package) + dated,
        assetPreviewFolderWithPackageFolder(package) + dated, assetCatalogFolderWithPackageFolder(package) + dated};
    // The catalog folder is only named in the result; the other three are made. The first failure
    // ends the loop, and folders already made stay.
    for (const QString& folder : {folders.masterFolder, folders.thumbnailFolder, folders.previewFolder})
        RETURN_IF_FAILED(createFolder(folder));
    return folders;
}

QString DXLibrary::resourcePath(const QString& resource) const
{
    // Only the database name is encoded here; encoding `resource` again would turn its "%" signs
    // into "%25". For the name "x1", an empty resource gives "/corvix/libraries/x1" with no slash
    // at the end.
    const QString path = "/corvix/libraries/" + http::encodeSegment(m_dbName);
    return resource.isEmpty() ? path : paths::join(path, resource);
}

Result<QVariantMap> DXLibrary::get(const QString& resource) const
{
    return syncRequestURL(connection(), resourcePath(resource));
}

Result<QVariantMap> DXLibrary::post(const QString& resource, const QVariantMap& body) const
{
    // An empty map still counts as a body, so this is a POST even then.
    return syncRequestURL(connection(), resourcePath(resource), body);
}

Result<ReplyBody> DXLibrary::postForBody(const QString& resource, const QVariantMap& body, qsizetype mostBytes,
                                         qsizetype padding, const ListReading& list) const
{
    return syncRequestBody(connection(), resourcePath(resource), body, mostBytes, padding, list);
}

Result<QVariantMap> DXLibrary::decodeReply(const QString& resource, const QByteArray& bytes) const
{
    // The namespace is spelled out because the plain name would find this member. `resource`
    // should be the one the body was requested with, so that the path matches.
    return DXCorvixUtil::decodeReply(connection(), resourcePath(resource), bytes);
}

Result<QVariantMap> DXLibrary::postItems(const QString& resource, const QVariantList& items) const
{
    return post(resource, {{"items", items}});
}

Result<QVariantMap> DXLibrary::fetchEntry() const
{
    const auto reply = get({});
    RETURN_IF_FAILED(reply);
    // A reply without "items", or with an empty list, gives an empty map and not an error.
    return reply->value("items").toList().value(0).toMap();
}

void DXLibrary::adoptEntry(const QVariantMap& entry)
{
    // The server sets this flag itself when a network user adds a reference.
    if (boolValueFromObject(entry.value("hasreffile")))
        m_hasReferenceFile = true;
    // For the rest, the server has our own libraries from us, and may be a change behind.
    if (isLocal() && !ClientProfile::current().isGuest())
        return;
    // Name, description and permissions are replaced together. The package folder, mount path and
    // connection are left as this computer has them.
    m_details.with([&](LibraryDetails& details) {
        details.name = stringValueFromObject(entry.value("name"));
        details.desc = stringValueFromObject(entry.value("desc"));
        details.permissions = permissionsOfEntry(entry);
    });
}

} // namespace client
