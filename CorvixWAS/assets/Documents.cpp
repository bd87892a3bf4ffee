/*
 * Reads and writes many documents at once and still gives an outcome for each item. The writes
 * first try a single call for the whole batch. When that fails, insertAll and updateAll go through
 * the documents one by one to learn which are at fault, while removeAll answers all its items with
 * the same error. IDs are lowered before they are looked up, so that either spelling finds the
 * document.
 */
#include "CorvixWAS/assets/Documents.h"

#include "CorvixWAS/assets/BatchReply.h"
#include "service-links/request/Vocabulary.h"

namespace server::documents {

Result<Index> Index::read(const mongo::Collection& collection, const QStringList& ids, const QStringList& fields)
{
    QStringList wanted;
    for (const QString& id : ids) {
        if (mongo::isObjectId(id))
            wanted.append(id.toLower());
    }
    Index index;
    // An empty index is a success: malformed IDs were dropped above, and a later find simply gives
    // nothing for them.
    if (wanted.isEmpty())
        return index;

    mongo::FindOptions options;
    options.fields = fields;
    const Result<QVariantList> found = collection.find(mongo::byIds(wanted), options);
    RETURN_IF_FAILED(found);
    for (const QVariant& document : *found)
        index.m_documents.insert(itemText(document, kDXAssetID), document.toMap());
    return index;
}

std::optional<QVariantMap> Index::find(const QString& id) const
{
    const auto found = m_documents.constFind(id.toLower());
    return found == m_documents.cend() ? std::nullopt : std::optional(*found);
}

std::optional<QVariantMap> Index::take(const QString& id)
{
    // A second item with the same ID, in whichever case, finds nothing, so a request that names a
    // document twice handles it once.
    std::optional<QVariantMap> document = find(id);
    m_documents.remove(id.toLower());
    return document;
}

QStringList idsOf(const QVariantList& items)
{
    QStringList ids;
    for (const QVariant& item : items)
        ids.append(itemText(item, kDXAssetID));
    return ids;
}

QList<Result<>> insertAll(const mongo::Collection& collection, const QList<QVariantMap>& documents)
{
    // Outcomes start out as successes, at the positions of their documents; only the loop below
    // writes errors into them.
    QList<Result<>> outcomes(documents.size());
    if (documents.isEmpty() || collection.insertMany(documents))
        return outcomes;

    // The batch stopped somewhere. An ID that is taken now belongs to a document stored before that.
    for (qsizetype i = 0; i < documents.size(); ++i) {
        const Result<QString> inserted = collection.insert(documents[i]);
        if (!inserted && !inserted.error().is(mongo::kErrorDomain, mongo::DuplicateKey))
            outcomes[i] = inserted.error();
    }
    return outcomes;
}

QList<Result<>> updateAll(const mongo::Collection& collection, const QList<Change>& changes)
{
    QList<mongo::Update> updates;
    for (const Change& change : changes)
        updates.append({mongo::byId(change.id), change.values});
    // The lists of changes, updates and outcomes share their order, so one position serves in all
    // three.
    QList<Result<>> outcomes(changes.size());
    if (collection.updateEach(updates))
        return outcomes;

    // The batch stopped somewhere. Setting the earlier values once more does no harm.
    for (qsizetype i = 0; i < updates.size(); ++i) {
        if (const Result<qint64> updated = collection.updateOne(updates[i].filter, updates[i].values); !updated)
            outcomes[i] = updated.error();
    }
    return outcomes;
}

QStringList removeAll(const mongo::Collection& collection, const QStringList& ids, const QList<qsizetype>& positions,
                      BatchReply& reply)
{
    QStringList doomed;
    for (const qsizetype position : positions)
        doomed.append(ids[position].toLower());
    if (doomed.isEmpty())
        return {};

    // The number removed is not compared with the number asked for: a document that went in the
    // meantime is answered as removed too.
    const Result<qint64> removed = collection.remove(mongo::byIds(doomed));
    for (const qsizetype position : positions) {
        // The reply repeats the ID as the client spelled it, while the list returned holds it in
        // lower case.
        if (removed)
            reply.succeedWithID(position, ids[position]);
        else
            reply.fail(position, itemError(ErrorCodeDatabase, removed.error().description));
    }
    return removed ? doomed : QStringList();
}

} // namespace server::documents
