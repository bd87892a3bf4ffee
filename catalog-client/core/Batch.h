#pragma once

#include "catalog-client/core/Models.h"
#include "platform/Dispatch.h"
#include "platform/Result.h"

/// What the operations on many assets or annotations share: one request, whose reply answers each item by its index.
namespace client::batch {

/// What the server said to a batch, also when it took only a part.
class Reply {
public:
    /// Posts {"items": items} and waits.
    static Reply post(const LibraryPtr& library, const QString& resource, const QVariantList& items);

    /// The envelope, also that of an error.
    const QVariantMap& envelope() const { return m_envelope; }
    const std::optional<Error>& error() const { return m_error; }

    /// The "_id" that the server gave for the item at this index; empty for an item that failed.
    QString idAt(qsizetype index) const;

    /// Success only when the request succeeded and nothing failed; else an error with the IDs under `detailsKey`.
    Result<> outcome(const QString& detailsKey, const QStringList& failedIDs) const;

private:
    QVariantMap m_envelope;
    QVariantList m_items;
    qsizetype m_sentCount = 0;
    std::optional<Error> m_error;
};

/// New values for one asset, and what to do in memory once the server has confirmed them.
struct AssetChange {
    AssetPtr asset;
    QVariantMap values;
    std::function<void(DXAsset&)> apply;
};

/// Sends the changes and applies the confirmed ones. `operation` names the caller in the log.
Result<> updateAssets(const LibraryPtr& library, const char* operation, const QList<AssetChange>& changes);

/// The background queue for a library's edits. They take turns, so that of two quick edits the later one stays.
dispatch::Queue& editQueue(const LibraryPtr& library);

} // namespace client::batch
