#pragma once

#include "platform/mongo/Client.h"

#include <QHash>

namespace server {

class BatchReply;

/// Work on many documents in few round trips, with an outcome for each.
namespace documents {

/// What a request item asks to have set in one document.
struct Change {
    qsizetype index = 0; ///< The item's position in its request.
    QString id;
    QVariantMap values;
};

/// Documents by ID, in whichever case a client spells that.
class Index {
public:
    /// Reads the documents that exist among these; only `fields` of each when any are named.
    static Result<Index> read(const mongo::Collection& collection, const QStringList& ids,
                              const QStringList& fields = {});

    std::optional<QVariantMap> find(const QString& id) const;
    /// Like `find`, but each document is found only once.
    std::optional<QVariantMap> take(const QString& id);

private:
    QHash<QString, QVariantMap> m_documents;
};

/// The "_id" text of each request item; empty where there is none.
QStringList idsOf(const QVariantList& items);

/// Stores documents that carry fresh IDs. One that fails does not keep the others out.
QList<Result<>> insertAll(const mongo::Collection& collection, const QList<QVariantMap>& documents);

/// Applies the changes in order. One that matches no document is no failure.
QList<Result<>> updateAll(const mongo::Collection& collection, const QList<Change>& changes);

/// Removes the documents whose IDs stand at `positions` among `ids`, and answers those items. Gives the IDs removed.
QStringList removeAll(const mongo::Collection& collection, const QStringList& ids, const QList<qsizetype>& positions,
                      BatchReply& reply);

} // namespace documents
} // namespace server
