/*
 * Sends one request for many items and matches the reply to them by index. `updateAssets` builds
 * the items, posts them through `Reply::post`, applies each change whose ID comes back at its own
 * index, and lets `Reply::outcome` turn the rest into one error. `editQueue` supplies the shared
 * queue on which callers put such work.
 */
#include "catalog-client/core/Batch.h"

#include "catalog-client/core/AssetOperations.h"
#include "catalog-client/core/DXAsset.h"
#include "catalog-client/core/DXCorvixUtil.h"
#include "catalog-client/core/DXLibrary.h"
#include "platform/Log.h"
#include "platform/Values.h"

namespace client::batch {

Reply Reply::post(const LibraryPtr& library, const QString& resource, const QVariantList& items)
{
    Reply reply;
    // A null library or an empty batch fails here without a request.
    const Result<QVariantMap> answer =
        library && !items.isEmpty() ? library->postItems(resource, items) : missingParameterError();
    if (answer) {
        reply.m_envelope = *answer;
    } else {
        reply.m_error = answer.error();
        // A failed request may still carry answers for single items in its details, so they are
        // read the same way.
        reply.m_envelope = reply.m_error->details;
    }
    reply.m_items = DXCorvixUtil::arrayValueFromObject(reply.m_envelope.value("items"));
    reply.m_sentCount = items.size();
    return reply;
}

QString Reply::idAt(qsizetype index) const
{
    // An index beyond the reply gives an empty ID, so a short reply makes the remaining items
    // count as failed.
    return DXCorvixUtil::stringValueFromObject(m_items.value(index).toMap().value("_id"));
}

Result<> Reply::outcome(const QString& detailsKey, const QStringList& failedIDs) const
{
    if (!m_error && failedIDs.isEmpty())
        return {};
    // Three failures of three sent give `BatchFailed`, one of three gives `BatchPartlyFailed`; an
    // error of the request takes precedence over both.
    const bool allFailed = failedIDs.size() == m_sentCount;
    Error error = m_error.value_or(allFailed ? clientError(ClientError::BatchFailed, "batch.error.all")
                                             : clientError(ClientError::BatchPartlyFailed, "batch.error.some"));
    if (!failedIDs.isEmpty())
        error.details.insert(detailsKey, failedIDs);
    return error;
}

Result<> updateAssets(const LibraryPtr& library, const char* operation, const QList<AssetChange>& changes)
{
    QVariantList items;
    items.reserve(changes.size());
    for (const AssetChange& change : changes) {
        // The server replaces the whole value of a key, so only dotted leaves spare the rest of a namespace.
        QVariantMap item = values::flattened(change.values);
        item.insert("_id", change.asset->id());
        items.append(item);
    }

    const Reply reply = Reply::post(library, "assets/update", items);
    QStringList failedIDs;
    for (qsizetype index = 0; index < changes.size(); ++index) {
        const AssetChange& change = changes[index];
        const QString id = change.asset->id();
        // A failed item reads as an empty ID, which an asset without an ID would otherwise match.
        if (!id.isEmpty() && reply.idAt(index) == id) {
            change.apply(*change.asset);
        } else {
            logLine("fail to %s:%@", operation, id);
            failedIDs.append(id);
        }
    }
    return reply.outcome(kFailAssetsKey, failedIDs);
}

dispatch::Queue& editQueue(const LibraryPtr& library)
{
    static std::mutex mutex;
    static std::map<QString, dispatch::Queue> queues;
    // The lock covers the lookup only. References to map entries stay valid when others are added.
    const std::scoped_lock lock(mutex);
    return queues.try_emplace(library ? library->dbName() : QString()).first->second;
}

} // namespace client::batch
