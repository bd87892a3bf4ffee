#include "catalog-client/core/LiveFolderRegistry.h"

#include "catalog-client/core/DXCorvixUtil.h"
#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/core/DXLiveFolder.h"
#include "catalog-client/core/NodeLists.h"
#include "platform/Log.h"
#include "platform/Paths.h"

namespace client {
namespace {

QVariantList entriesOf(const QList<LiveFolderPtr>& folders)
{
    QVariantList entries;
    for (const LiveFolderPtr& folder : folders) {
        QVariantMap entry = folder->liveFolderDictionary();
        if (const QList<LiveFolderPtr> below = folder->subFolders(); !below.isEmpty())
            entry.insert("subfolders", entriesOf(below));
        entries.append(entry);
    }
    return entries;
}

auto hasPath(const QString& path)
{
    return [path](const DXLiveFolder& folder) { return folder.path() == path; };
}

Result<LiveFolderPtr> subFolderOf(const LiveFolderPtr& root, const QString& fileID)
{
    if (!root)
        return missingParameterError();
    if (LiveFolderPtr folder = root->subFolderWithFileID(fileID))
        return folder;
    return clientError(ClientError::FileNotFound, "error.not.found.file");
}

} // namespace

LiveFolderRegistry::LiveFolderRegistry(DXLibrary& library)
    : LibraryTree(library, {"livefolders", &DXCorvixUtil::liveFolderPlistWithPackageFolder, true})
{}

QList<LiveFolderPtr> LiveFolderRegistry::allFolders() const
{
    const QList<LiveFolderPtr> top = liveFolders();
    QList<LiveFolderPtr> all = top;
    for (const LiveFolderPtr& folder : top)
        all += folder->descendants();
    return all;
}

bool LiveFolderRegistry::isExistPathInLiveFoldersWithPath(const QString& path) const
{
    return nodes::find(liveFolders(), hasPath(path)) != nullptr;
}

LiveFolderPtr LiveFolderRegistry::liveFolderWithID(const QString& id) const
{
    return find([&](const DXLiveFolder& folder) { return folder.id() == id; });
}

LiveFolderPtr LiveFolderRegistry::liveFolderWithPath(const QString& path) const
{
    return find(hasPath(path));
}

Result<QList<LiveFolderPtr>> LiveFolderRegistry::loadLiveFolders()
{
    RETURN_IF_FAILED(load());
    return liveFolders();
}

void LiveFolderRegistry::loadLiveFolders(const QObject* context, Completion<QList<LiveFolderPtr>> completion)
{
    inBackground(
        context, [this] { return loadLiveFolders(); }, std::move(completion));
}

Result<LiveFolderPtr> LiveFolderRegistry::addLiveFolderWithPath(const QString& path)
{
    const auto folder = DXLiveFolder::liveFolderWithPath(path, sharedLibrary());
    const Result<> saved = change([&]() -> Result<> {
        RETURN_IF_FAILED(folder);
        if (isExistPathInLiveFoldersWithPath(path)) {
            logLine("Already exist LiveFolder path : %@", path);
            return clientError(ClientError::AlreadyExists, "library.error.livefolder.exist");
        }
        QList<LiveFolderPtr> folders = liveFolders() << *folder;
        DXLiveFolder::sortWithSubFolders(folders);
        m_folders.set(folders);
        return {};
    });
    RETURN_IF_FAILED(saved);
    return folder;
}

void LiveFolderRegistry::addLiveFolderWithPath(const QString& path, const QObject* context,
                                               Completion<LiveFolderPtr> completion)
{
    inBackground(
        context, [=, this] { return addLiveFolderWithPath(path); }, std::move(completion));
}

Result<> LiveFolderRegistry::removeLiveFolderWithPath(const QString& path)
{
    if (path.isEmpty())
        return missingParameterError();
    return change([&] {
        if (const LiveFolderPtr folder = nodes::find(liveFolders(), hasPath(path)))
            nodes::remove(m_folders, folder);
        return Result<>();
    });
}

void LiveFolderRegistry::removeLiveFolderWithPath(const QString& path, const QObject* context, Completion<> completion)
{
    inBackground(
        context, [=, this] { return removeLiveFolderWithPath(path); }, std::move(completion));
}

Result<> LiveFolderRegistry::renameLiveSubFolderWithFileID(const QString& fileID, const QString& newName,
                                                           const LiveFolderPtr& root)
{
    return change([&]() -> Result<> {
        const auto folder = subFolderOf(root, fileID);
        RETURN_IF_FAILED(folder);
        if (const LiveFolderPtr parent = (*folder)->parent()) {
            (*folder)->relocate(paths::join(parent->path(), newName));
            parent->attach(*folder);
        }
        return {};
    });
}

Result<> LiveFolderRegistry::moveLiveSubFolderWithFileID(const QString& fileID, const QString& destPath,
                                                         const LiveFolderPtr& root)
{
    return change([&]() -> Result<> {
        const auto folder = subFolderOf(root, fileID);
        RETURN_IF_FAILED(folder);
        const LiveFolderPtr parent = root->subFolderWithPath(paths::parent(destPath));
        if (parent && (*folder)->subFolderWithID(parent->id()))
            return invalidParameterError();
        (*folder)->detach();
        if (!parent)
            return {};
        if (const LiveFolderPtr replaced = nodes::find(parent->subFolders(), hasPath(destPath)))
            replaced->detach();
        (*folder)->relocate(destPath);
        parent->attach(*folder);
        return {};
    });
}

Result<> LiveFolderRegistry::requestManualScanForLiveFolder(const QString& liveFolderID, const QString& scanFileName)
{
    if (liveFolderID.isEmpty())
        return missingParameterError();
    QVariantMap item{{"livefolderid", liveFolderID}};
    if (!scanFileName.isEmpty())
        item.insert("scanfilename", scanFileName);
    const auto reply = library().postItems("livefolders/scan", {item});
    RETURN_IF_FAILED(reply);
    if (reply->value("livefolderid").toString() != liveFolderID)
        return clientError(ClientError::InvalidResponse, "response.error.invalid");
    return {};
}

void LiveFolderRegistry::requestManualScanForLiveFolder(const QString& liveFolderID, const QString& scanFileName,
                                                        const QObject* context, Completion<> completion)
{
    inBackground(
        context, [=, this] { return requestManualScanForLiveFolder(liveFolderID, scanFileName); },
        std::move(completion));
}

QHash<QString, ScanStatus> LiveFolderRegistry::scanStausForLiveFolders() const
{
    const auto reply = library().get("livefolders/status");
    if (!reply) {
        logLine("scanStausForLiveFolder error: %@", reply.error());
        return {};
    }
    const QVariantList items = reply->value("items").toList();
    if (items.size() != 1)
        return {};
    QHash<QString, ScanStatus> states;
    const QVariantMap reported = items.first().toMap();
    for (const auto& [id, state] : reported.asKeyValueRange())
        states.insert(id, static_cast<ScanStatus>(state.toInt()));
    return states;
}

void LiveFolderRegistry::updateScanStausForLiveFolders()
{
    const QHash<QString, ScanStatus> states = scanStausForLiveFolders();
    for (const LiveFolderPtr& folder : allFolders()) {
        if (const auto state = states.find(folder->id()); state != states.end())
            folder->setScanStatus(*state);
    }
}

void LiveFolderRegistry::updateScanStausForLiveFolders(const QObject* context, std::function<void()> completion)
{
    inBackground(
        context, [this] { updateScanStausForLiveFolders(); }, std::move(completion));
}

LiveFolderPtr LiveFolderRegistry::find(const std::function<bool(const DXLiveFolder&)>& matches) const
{
    const QList<LiveFolderPtr> top = liveFolders();
    if (LiveFolderPtr folder = nodes::find(top, matches))
        return folder;
    for (const LiveFolderPtr& folder : top) {
        if (LiveFolderPtr found = folder->find(matches))
            return found;
    }
    return nullptr;
}

QVariantList LiveFolderRegistry::entries() const
{
    return entriesOf(liveFolders());
}

std::function<void(const QVariantList&)> LiveFolderRegistry::rebuilder()
{
    return [this, all = allFolders()](const QVariantList& entries) {
        auto known = nodes::byID(all);
        m_folders.set(build(entries, nullptr, known));
    };
}

QList<LiveFolderPtr> LiveFolderRegistry::build(const QVariantList& entries, const LiveFolderPtr& parent,
                                               QHash<QString, LiveFolderPtr>& known)
{
    QList<LiveFolderPtr> built;
    for (const QVariant& value : entries) {
        const QVariantMap entry = value.toMap();
        LiveFolderPtr folder = DXLiveFolder::liveFolderWithDictionary(entry, sharedLibrary());
        if (!folder)
            continue;
        if (const LiveFolderPtr kept = known.take(folder->id())) {
            kept->m_fields.set(folder->m_fields.get());
            folder = kept;
        }
        folder->m_parent.set(parent);
        folder->m_subFolders.set(build(entry.value("subfolders").toList(), folder, known));
        built.append(folder);
    }
    return built;
}

} // namespace client
