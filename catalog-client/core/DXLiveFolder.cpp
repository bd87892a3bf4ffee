/*
 * Models one folder in a library's tree: a fixed id, guarded fields, a weak link to its parent and
 * a sorted list of sub-folders. Searches start at a node and walk down. Public edits of fields or
 * structure go through changeTree, which runs them inside a change of the library's registry once
 * it has found the node still in the tree. The private attach, detach and relocate make no such
 * check, so their callers must see to it.
 */
#include "catalog-client/core/DXLiveFolder.h"

#include "catalog-client/core/DXCorvixUtil.h"
#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/core/NodeLists.h"
#include "platform/Files.h"
#include "platform/Identifiers.h"
#include "platform/Log.h"
#include "platform/Paths.h"

namespace client {

DXLiveFolder::DXLiveFolder(QString id, QString dbName, Fields fields, const LibraryPtr& library)
    : m_id(std::move(id)), m_dbName(std::move(dbName)), m_library(library), m_fields(std::move(fields))
{}

// The file number is kept as decimal text, 4711 as "4711". Each call makes a new id, so two calls
// for one path give two distinct nodes.
Result<LiveFolderPtr> DXLiveFolder::liveFolderWithPath(const QString& path, const LibraryPtr& library)
{
    if (path.isEmpty() || !library)
        return missingParameterError();
    const auto attributes = files::attributes(path);
    if (!attributes) {
        logLine("LiveFolder fileID is nil");
        return attributes.error();
    }
    const Fields fields{.name = paths::fileName(path),
                        .path = path,
                        .fileID = QString::number(attributes->fileNumber),
                        .birthTime = attributes->birthNanoseconds};
    return std::make_shared<DXLiveFolder>(newUUID(), library->dbName(), fields, library);
}

// "name" must be present, but the name used is taken from the path: with the path "/M/Rushes" and
// the name "Old" the folder is called "Rushes". A missing birth time reads as 0, which means
// unknown.
LiveFolderPtr DXLiveFolder::liveFolderWithDictionary(const QVariantMap& dictionary, const LibraryPtr& library)
{
    if (!nodes::hasTexts(dictionary, {"id", "name", "dbname", "path", "fileID"}))
        return nullptr;
    const auto text = [&](const char* key) { return DXCorvixUtil::stringValueFromObject(dictionary.value(key)); };
    const Fields fields{.name = paths::fileName(text("path")),
                        .path = text("path"),
                        .fileID = text("fileID"),
                        .useFCPXAudioRoles = DXCorvixUtil::boolValueFromObject(dictionary.value("useFCPXAudioRoles")),
                        .audioRoles = text("audioRole"),
                        .birthTime = dictionary.value("birthtime").toLongLong()};
    return std::make_shared<DXLiveFolder>(text("id"), text("dbname"), fields, library);
}

LiveFolderPtr DXLiveFolder::undefinedLiveFolderWithLibrary(const LibraryPtr& library)
{
    return std::make_shared<DXLiveFolder>(kUndefinedID, library ? library->dbName() : QString(),
                                          Fields{.name = QStringLiteral("Undefined LiveFolder Name")}, library);
}

// The fields are fetched once, so that the entry describes a single moment. An unknown birth time
// and an empty role are left out. Sub-folders and scan status are not part of it.
QVariantMap DXLiveFolder::liveFolderDictionary() const
{
    const Fields fields = m_fields.get();
    QVariantMap dictionary{
        {"id", m_id},          {"name", fields.name},     {"dbname", m_dbName},
        {"path", fields.path}, {"fileID", fields.fileID}, {"useFCPXAudioRoles", fields.useFCPXAudioRoles}};
    if (fields.birthTime != 0)
        dictionary.insert("birthtime", fields.birthTime);
    if (!fields.audioRoles.isEmpty())
        dictionary.insert("audioRole", fields.audioRoles);
    return dictionary;
}

LiveFolderPtr DXLiveFolder::rootLiveFolder()
{
    const LiveFolderPtr above = parent();
    return above ? above->rootLiveFolder() : shared_from_this();
}

// With A holding A1, and B beside A, the result is A, A1, B. The node itself is not in it.
QList<LiveFolderPtr> DXLiveFolder::descendants() const
{
    QList<LiveFolderPtr> all;
    for (const LiveFolderPtr& folder : subFolders())
        all << folder << folder->descendants();
    return all;
}

LiveFolderPtr DXLiveFolder::subFolderWithID(const QString& id)
{
    return find([&](const DXLiveFolder& folder) { return folder.id() == id; });
}

LiveFolderPtr DXLiveFolder::subFolderWithFileID(const QString& fileID)
{
    return find([&](const DXLiveFolder& folder) { return folder.fileID() == fileID; });
}

LiveFolderPtr DXLiveFolder::subFolderWithPath(const QString& path)
{
    return find([&](const DXLiveFolder& folder) { return folder.path() == path; });
}

// This node takes the status without a test of its path.
void DXLiveFolder::scanStatusWithSubFolder(const QString& folderPath, ScanStatus status)
{
    setScanStatus(status);
    for (const LiveFolderPtr& folder : subFolders()) {
        if (paths::isAtOrBelow(folder->path(), folderPath))
            folder->scanStatusWithSubFolder(folderPath, status);
    }
}

// File numbers are reused, so a known birth time must match too: number 4711 with another birth
// time is a different folder. Where the birth time is unknown, the number decides alone.
bool DXLiveFolder::isFolder(const files::Attributes& attributes) const
{
    const Fields fields = m_fields.get();
    return fields.fileID == QString::number(attributes.fileNumber) &&
           (fields.birthTime == 0 || fields.birthTime == attributes.birthNanoseconds);
}

// Path and name stay as they are. Sub-folders are left out because each has a file number of its
// own.
Result<> DXLiveFolder::takeIdentity(const files::Attributes& attributes)
{
    return changeFields(false, [&](Fields& fields) {
        fields.fileID = QString::number(attributes.fileNumber);
        fields.birthTime = attributes.birthNanoseconds;
    });
}

Result<LiveFolderPtr> DXLiveFolder::addSubFolderWithPath(const QString& path)
{
    // The disk is asked before the change begins, so an unreachable folder leaves the tree
    // untouched.
    const auto folder = liveFolderWithPath(path, library());
    RETURN_IF_FAILED(folder);
    const Result<> saved = changeTree([&] {
        (*folder)->m_fields.set(&Fields::useFCPXAudioRoles, useFCPXAudioRoles());
        (*folder)->m_fields.set(&Fields::audioRoles, audioRoles());
        attach(*folder);
        return Result<>();
    });
    RETURN_IF_FAILED(saved);
    return folder;
}

Result<> DXLiveFolder::removeSubFolderWithPath(const QString& path)
{
    return changeTree([&]() -> Result<> {
        const LiveFolderPtr folder = subFolderWithPath(path);
        if (!folder) {
            logLine("Not found live folder :%@", path);
            return clientError(ClientError::FileNotFound, "error.not.found.file");
        }
        // Its own sub-folders go with it, since they hang on the removed node.
        folder->detach();
        return {};
    });
}

Result<> DXLiveFolder::changeUseFCPXAudioRoles(bool use, bool subApply, const QString& defaultRoles)
{
    return changeFields(subApply, [&](Fields& fields) {
        fields.useFCPXAudioRoles = use;
        // Tested for each folder on its own, so with subApply a folder that has a role keeps it
        // while one without takes the default. This happens when `use` is false as well.
        if (fields.audioRoles.isEmpty())
            fields.audioRoles = defaultRoles;
    });
}

Result<> DXLiveFolder::changeAudioRole(const QString& role, bool subApply)
{
    return changeFields(subApply, [&](Fields& fields) { fields.audioRoles = role; });
}

// Case is ignored and equal names keep their order: b, A, B becomes A, b, B.
void DXLiveFolder::sortWithSubFolders(QList<LiveFolderPtr>& folders)
{
    std::ranges::stable_sort(folders, [](const LiveFolderPtr& first, const LiveFolderPtr& second) {
        return first->name().compare(second->name(), Qt::CaseInsensitive) < 0;
    });
}

// Depth first, beginning with this node; the first match ends the search.
LiveFolderPtr DXLiveFolder::find(const std::function<bool(const DXLiveFolder&)>& matches)
{
    if (matches(*this))
        return shared_from_this();
    const QList<LiveFolderPtr> folders = subFolders();
    for (const LiveFolderPtr& folder : folders) {
        if (LiveFolderPtr found = folder->find(matches))
            return found;
    }
    return nullptr;
}

// The list is copied, edited and put back, so two attachments at once could lose one: call this
// inside a registry change. Attaching a node again adds no second entry but sorts it to its place.
// A former parent's list is not touched.
void DXLiveFolder::attach(const LiveFolderPtr& folder)
{
    folder->m_parent.set(weak_from_this());
    QList<LiveFolderPtr> folders = subFolders();
    if (!folders.contains(folder))
        folders.append(folder);
    sortWithSubFolders(folders);
    m_subFolders.set(folders);
}

void DXLiveFolder::detach()
{
    if (const LiveFolderPtr above = parent())
        nodes::remove(above->m_subFolders, shared_from_this());
}

// Sub-folders keep their names and get new paths, at every depth: when /M/A becomes /N/B, /M/A/x
// becomes /N/B/x. The order in the parent's list is not renewed here.
void DXLiveFolder::relocate(const QString& path)
{
    m_fields.with([&](Fields& fields) {
        fields.path = path;
        fields.name = paths::fileName(path);
    });
    for (const LiveFolderPtr& folder : subFolders())
        folder->relocate(paths::join(path, folder->name()));
}

Result<> DXLiveFolder::changeTree(const std::function<Result<>()>& edit)
{
    const LibraryPtr owner = library();
    if (!owner)
        return missingParameterError();
    return owner->liveFolderRegistry().change([&] {
        // Compares the object and not just the id, because the tree may by now hold another node
        // with the same id. An edit of the stale one would be lost, so it is refused.
        const bool isInTree = owner->liveFolderWithID(m_id).get() == this;
        return isInTree ? edit() : invalidParameterError();
    });
}

// With subApply the edit runs once for every folder, so it must not rely on running a single time.
// All of it belongs to one registry change.
Result<> DXLiveFolder::changeFields(bool subApply, const std::function<void(Fields&)>& edit)
{
    return changeTree([&] {
        m_fields.with(edit);
        if (subApply) {
            for (const LiveFolderPtr& folder : descendants())
                folder->m_fields.with(edit);
        }
        return Result<>();
    });
}

} // namespace client
