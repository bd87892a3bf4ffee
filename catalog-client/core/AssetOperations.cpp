/*
 * Turns edits of many assets into requests to the catalog server and carries the confirmed ones
 * over to the objects in memory. Moving, trashing, restoring and updating build a list of
 * `batch::AssetChange`, which pairs the values to send with a function that changes the local
 * object; `batch::updateAssets` sends the list and runs that function for the items the server
 * confirmed. Duplicates have resources of their own and post to them directly. The forms with a
 * `context` wrap the waiting form in a task, and those that change something put it on the
 * library's edit queue.
 */
#include "catalog-client/core/AssetOperations.h"

#include "catalog-client/core/Batch.h"
#include "catalog-client/core/DXAsset.h"
#include "catalog-client/core/DXCorvixUtil.h"
#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/core/DXProject.h"
#include "catalog-client/core/DXSearchManager.h"
#include "catalog-client/core/DXSearchResponse.h"
#include "platform/Log.h"
#include "platform/Values.h"

namespace client {
namespace {

// The shape in which a batch names existing records: the IDs "a" and "b" become [{"_id": "a"},
// {"_id": "b"}].
QVariantList itemsWithIDs(const QStringList& ids)
{
    QVariantList items;
    for (const QString& id : ids)
        items.append(QVariantMap{{"_id", id}});
    return items;
}

/// Sets the field that a key of the document stands for, if users edit it.
void setTypedField(DXAsset& asset, const QString& key, const QVariant& value)
{
    // The keys arrive as flattened paths, so a nested one such as "custom.name" matches none of
    // these and is kept as metadata alone.
    if (key == "name")
        asset.setName(value.toString());
    else if (key == "colorlabel")
        asset.setColorType(static_cast<ColorLabel>(value.toInt()));
    else if (key == "flagged")
        asset.setFlagged(value.toBool());
    else if (key == "rating")
        asset.setRating(value.toInt());
    else if (key == "tags")
        asset.setTags(value.toStringList());
    else if (key == "frameio_id")
        asset.setFrameioID(value.toString());
}

// Repeats on the object what the server has confirmed. {"a": {"b": 1}} is flattened to the single
// path "a.b", so a sibling such as "a.c" is not touched.
void updateLocalAsset(DXAsset& asset, const QVariantMap& metaDictionary)
{
    const QVariantMap leaves = values::flattened(metaDictionary);
    for (const auto& [keyPath, value] : leaves.asKeyValueRange()) {
        // The typed field and the metadata are two places for one value, and writing only one of
        // them would leave them apart.
        setTypedField(asset, keyPath, value);
        asset.setMetaValue(value, keyPath);
    }
}

// Keeps the pointers and the IDs in the metadata in step. Null gives an empty ID, which is also
// how the requests below write "no project" and "no group".
void place(DXAsset& asset, const ProjectPtr& project, const ProjectPtr& group)
{
    asset.setProject(project);
    asset.setGroup(group);
    asset.setMetaValue(project ? project->id() : QString(), u"project");
    asset.setMetaValue(group ? group->id() : QString(), u"group");
}

} // namespace

Result<> AssetOperations::moveAssets(const AssetList& assets, const ProjectPtr& toProject) const
{
    if (!toProject)
        return missingParameterError();
    // A group is stored together with the project at its root: for group G in project P the record
    // gets P's ID and G's. A plain project gives an empty group ID, which clears the group that
    // the asset was in before.
    const ProjectPtr group = toProject->isGroup() ? toProject : nullptr;
    const ProjectPtr project = group ? group->rootProject() : toProject;
    const QVariantMap values{{"trash", false}, {"project", project->id()}, {"group", group ? group->id() : QString()}};
    // Capturing by reference works because `batch::updateAssets` waits for the reply and has run
    // every function before it returns.
    const auto apply = [&](DXAsset& asset) {
        place(asset, project, group);
        asset.setIsDeleted(false);
    };
    QList<batch::AssetChange> changes;
    for (const AssetPtr& asset : assets)
        changes.append({asset, values, apply});
    return batch::updateAssets(m_library, "moveAssets", changes);
}

void AssetOperations::moveAssets(const AssetList& assets, const ProjectPtr& toProject, const QObject* context,
                                 Completion<> completion) const
{
    // Capturing `*this` copies the handle with its library pointer, so the task does not depend on
    // the object that was called.
    batch::editQueue(m_library).run(
        context, [*this, assets, toProject] { return moveAssets(assets, toProject); }, std::move(completion));
}

Result<> AssetOperations::moveAssetsToTrash(const AssetList& assets) const
{
    const auto trash = [](DXAsset& asset) { asset.setIsDeleted(true); };
    const auto leaveProject = [](DXAsset& asset) {
        asset.setIsDeleted(true);
        place(asset, nullptr, nullptr);
    };
    // Both kinds of change can share one request, because each entry brings its own values and its
    // own function.
    QList<batch::AssetChange> changes;
    for (const AssetPtr& asset : assets) {
        if (asset->isLiveFolder() || asset->isFCPXLibrary())
            changes.append({asset, {{"project", ""}, {"group", ""}}, leaveProject});
        else
            changes.append({asset, {{"trash", true}}, trash});
    }
    return batch::updateAssets(m_library, "moveAssetsToTrash", changes);
}

void AssetOperations::moveAssetsToTrash(const AssetList& assets, const QObject* context, Completion<> completion) const
{
    batch::editQueue(m_library).run(
        context, [*this, assets] { return moveAssetsToTrash(assets); }, std::move(completion));
}

Result<> AssetOperations::restoreAssets(const AssetList& assets) const
{
    // The library is tested here already, since the loop below asks it for projects before any
    // request is made.
    if (!m_library || assets.isEmpty())
        return missingParameterError();
    QList<batch::AssetChange> changes;
    QStringList homelessIDs;
    for (const AssetPtr& asset : assets) {
        // An asset can still point to a project that the library no longer has, so the project's
        // ID is looked up again.
        if (const ProjectPtr project = asset->project(); project && m_library->projectWithID(project->id())) {
            changes.append({asset, {{"trash", false}}, [](DXAsset& restored) { restored.setIsDeleted(false); }});
        } else {
            logLine("invalid project:%@", asset->id());
            homelessIDs.append(asset->id());
        }
    }

    // With nothing to send this counts as a success, because an empty batch would come back as a
    // missing parameter and hide the real reason.
    const Result<> sent = changes.isEmpty() ? Result<>() : batch::updateAssets(m_library, "restoreAssets", changes);
    if (homelessIDs.isEmpty())
        return sent;
    // Of three assets, say one has no project. If the server confirms the other two, the error is
    // `BatchFailed` with the wording about projects and lists one ID. If it refuses one of the
    // two, the batch's own error is kept, its code becomes `BatchPartlyFailed`, and it lists two
    // IDs.
    Error error = sent ? clientError(ClientError::BatchFailed, "batch.error.restore.project") : sent.error();
    if (!sent)
        error.code = static_cast<int>(ClientError::BatchPartlyFailed);
    // The IDs already in the error are read before `insert` replaces the list under the same key.
    error.details.insert(kFailAssetsKey, homelessIDs + failedAssetIDs(error));
    return error;
}

void AssetOperations::restoreAssets(const AssetList& assets, const QObject* context, Completion<> completion) const
{
    batch::editQueue(m_library).run(
        context, [*this, assets] { return restoreAssets(assets); }, std::move(completion));
}

Result<> AssetOperations::updateAssets(const AssetList& assets, const QVariantMap& metaDictionary) const
{
    // Three assets get a list of three equal dictionaries, so that both forms share one path.
    return updateAssets(assets, QList<QVariantMap>(assets.size(), metaDictionary));
}

void AssetOperations::updateAssets(const AssetList& assets, const QVariantMap& metaDictionary, const QObject* context,
                                   Completion<> completion) const
{
    updateAssets(assets, QList<QVariantMap>(assets.size(), metaDictionary), context, std::move(completion));
}

Result<> AssetOperations::updateAssets(const AssetList& assets, const QList<QVariantMap>& metaDictArray) const
{
    // A list that is too short is refused before anything is sent; surplus dictionaries at the end
    // are ignored.
    if (metaDictArray.size() < assets.size())
        return invalidParameterError();
    QList<batch::AssetChange> changes;
    for (qsizetype index = 0; index < assets.size(); ++index) {
        const QVariantMap& values = metaDictArray[index];
        // The function refers to the caller's dictionary instead of copying it. That holds only as
        // long as the batch is sent and applied within this call.
        changes.append({assets[index], values, [&values](DXAsset& asset) { updateLocalAsset(asset, values); }});
    }
    return batch::updateAssets(m_library, "updateAssets", changes);
}

void AssetOperations::updateAssets(const AssetList& assets, const QList<QVariantMap>& metaDictArray,
                                   const QObject* context, Completion<> completion) const
{
    batch::editQueue(m_library).run(
        context, [*this, assets, metaDictArray] { return updateAssets(assets, metaDictArray); }, std::move(completion));
}

// Reads each asset afresh, applies `edit` to the stored list and sends all new lists in one batch.
// If the catalog holds the tags "a" and "b" and `edit` appends "c", the asset gets all three, even
// when the object in memory knew only "a".
Result<> AssetOperations::editList(const AssetList& assets, const QString& key,
                                   const std::function<QStringList(QStringList)>& edit) const
{
    // The copies in memory may be old. The server sets whole lists, so the list is read just before it is written.
    QList<QVariantMap> values;
    for (const AssetPtr& asset : assets) {
        const Result<AssetPtr> stored = DXSearchManager::sharedManager().searchAssetWithLibrary(m_library, asset->id());
        // One failed read ends the whole operation, and nothing has been written by then.
        RETURN_IF_FAILED(stored);
        const AssetPtr& current = *stored ? *stored : asset; // one that is gone fails in the update
        // Every asset adds exactly one entry, which keeps the values at the index of their asset.
        values.append({{key, edit(current->metaValue(key).toStringList())}});
    }
    return updateAssets(assets, values);
}

void AssetOperations::editList(const AssetList& assets, const QString& key,
                               std::function<QStringList(QStringList)> edit, const QObject* context,
                               Completion<> completion) const
{
    // Reading and writing form one task, so no other edit from this library's queue can come
    // between them and be overwritten.
    batch::editQueue(m_library).run(
        context, [*this, assets, key, edit = std::move(edit)] { return editList(assets, key, edit); },
        std::move(completion));
}

void AssetOperations::updateAssetsColor(const AssetList& assets, ColorLabel color, const QObject* context,
                                        Completion<> completion) const
{
    // The label travels as its number, for example 1 for `Red`, and `setTypedField` casts it back.
    updateAssets(assets, QVariantMap{{"colorlabel", static_cast<qint64>(color)}}, context, std::move(completion));
}

void AssetOperations::updateAssetsRating(const AssetList& assets, int rating, const QObject* context,
                                         Completion<> completion) const
{
    updateAssets(assets, QVariantMap{{"rating", rating}}, context, std::move(completion));
}

void AssetOperations::updateAssetsFlagged(const AssetList& assets, bool flagged, const QObject* context,
                                          Completion<> completion) const
{
    updateAssets(assets, QVariantMap{{"flagged", flagged}}, context, std::move(completion));
}

Result<AssetList> AssetOperations::createDuplicateAssetsWithIDs(const QStringList& originIDs) const
{
    if (!m_library || originIDs.isEmpty())
        return invalidParameterError();
    const auto reply = batch::Reply::post(m_library, "duplicate/create", itemsWithIDs(originIDs));
    const AssetList duplicates = extractAssetInfo(reply.envelope(), m_library);
    // The error counts only when no duplicate came back. A request that succeeded in part gives
    // the assets it made, so callers compare the number with what they asked for.
    if (duplicates.isEmpty() && reply.error())
        return *reply.error();
    return duplicates;
}

void AssetOperations::createDuplicateAssetsWithIDs(const QStringList& originIDs, const QObject* context,
                                                   Completion<AssetList> completion) const
{
    batch::editQueue(m_library).run(
        context, [*this, originIDs] { return createDuplicateAssetsWithIDs(originIDs); }, std::move(completion));
}

Result<QList<DXDuplicateStatusItem>> AssetOperations::duplicateStatusItemsWithIDs(const QStringList& duplicateIDs) const
{
    // Asking about nothing is a success with an empty list; `Reply::post` would answer an empty
    // batch with an error.
    if (duplicateIDs.isEmpty())
        return QList<DXDuplicateStatusItem>();
    const auto reply = batch::Reply::post(m_library, "duplicate/search", itemsWithIDs(duplicateIDs));
    const QList<DXDuplicateStatusItem> items = extractDuplicateStatusItem(reply.envelope());
    if (items.isEmpty() && reply.error())
        return *reply.error();
    return items;
}

void AssetOperations::duplicateStatusItemsWithIDs(const QStringList& duplicateIDs, const QObject* context,
                                                  Completion<QList<DXDuplicateStatusItem>> completion) const
{
    // Reading the status changes nothing, so it does not wait in the edit queue behind pending
    // edits.
    dispatch::run(
        context, [*this, duplicateIDs] { return duplicateStatusItemsWithIDs(duplicateIDs); }, std::move(completion));
}

Result<> AssetOperations::deleteDuplicateAssetWithID(const QString& duplicateID) const
{
    if (duplicateID.isEmpty())
        return missingParameterError();
    // No failed IDs are handed over, so the outcome rests on the error of the request itself.
    return batch::Reply::post(m_library, "duplicate/delete", itemsWithIDs({duplicateID})).outcome(kFailAssetsKey, {});
}

QString extractAssetIDWithResponse(const QVariantMap& reply)
{
    // A reply without usable items ends in an empty string, so callers test the result for that.
    const QVariantList items = DXCorvixUtil::arrayValueFromObject(reply["items"]);
    return items.isEmpty() ? QString() : DXCorvixUtil::stringValueFromObject(items.last().toMap().value("_id"));
}

} // namespace client
