// A collection's writes: its documents inserted, replaced and removed, with their index entries, and the
// revision and number of documents that each transaction moves on.

#include "document-server/storage/CatalogTables.h"
#include "document-server/storage/Collection.h"

#include "document-server/Errors.h"
#include "platform/sqlite/Database.h"

namespace docserver {

using namespace catalogtables;

// Moves one row's entries in one index from the old keys to the new. For an ordered index both
// lists must be sorted, as each is binary-searched for the other's keys: from a, b to b, c only a
// is deleted and c inserted. An empty list means that there is no document on that side.
Result<> Collection::changeEntries(const Index& index, RowId row, const std::vector<OrderKey>& oldKeys,
                                   const std::vector<OrderKey>& newKeys, bool isKeyAlone)
{
    if (index.kind == Index::Kind::Text) {
        // The columns, and last whether the row is loose.
        if (!oldKeys.empty()) {
            // An FTS5 row is replaced whole: the old one has to go before the new one takes the
            // same rowid.
            RETURN_IF_FAILED(m_database->execute("DELETE FROM " + index.table + " WHERE rowid = ?", {row}));
            if (!oldKeys.back().empty())
                RETURN_IF_FAILED(
                    m_database->execute("DELETE FROM " + looseTable(index.table) + " WHERE document = ?", {row}));
        }
        if (newKeys.empty())
            return {};
        // The last key is the loose mark, not a column: three keys give two columns, and three
        // placeholders with the rowid's.
        const size_t columns = newKeys.size() - 1;
        QVariantList values{row};
        for (size_t column = 0; column < columns; ++column)
            values << QString::fromStdString(newKeys[column]);
        const QString placeholders = QString(", ?").repeated(qsizetype(columns));
        RETURN_IF_FAILED(m_database->execute("INSERT INTO " + index.table + " (rowid, " + columnList(columns) +
                                                 ") VALUES (?" + placeholders + ")",
                                             values));
        if (!newKeys.back().empty())
            RETURN_IF_FAILED(m_database->execute("INSERT INTO " + looseTable(index.table) + " VALUES (?)", {row}));
        return {};
    }
    // Searches subtract the rows outside a range on the strength of this flag. A document with the
    // values 1 and 2 has an entry outside the range of 1 and would be lost, so the flag ends in
    // the table and in memory before the second entry is written.
    if (newKeys.size() > 1 && index.isSingleValued) {
        RETURN_IF_FAILED(m_database->execute("UPDATE indexes SET single = 0 WHERE id = ?", {index.id}));
        RETURN_IF_FAILED(markIndexesChanged());
        index.isSingleValued = false;
    }
    // Keys that stay keep their entries.
    for (const OrderKey& key : oldKeys) {
        if (std::ranges::binary_search(newKeys, key))
            continue;
        RETURN_IF_FAILED(
            m_database->execute("DELETE FROM " + index.table + " WHERE key = ? AND document = ?", {blob(key), row}));
        RETURN_IF_FAILED(recount(index, key, -1));
    }
    for (const OrderKey& key : newKeys) {
        if (std::ranges::binary_search(oldKeys, key))
            continue;
        RETURN_IF_FAILED(m_database->execute("INSERT INTO " + index.table + " VALUES (?, ?)", {blob(key), row}));
        // A key that no other entry has is counted by no row, before as after.
        if (!isKeyAlone)
            RETURN_IF_FAILED(recount(index, key, 1));
    }
    return {};
}

// Without `before` this is an insertion, without `after` a removal. `alone` is the index in which
// the caller knows that no other entry has the new key.
Result<> Collection::reindex(RowId row, std::optional<Document> before, std::optional<Document> after,
                             const Index* alone)
{
    for (const Index& index : *m_indexes) {
        if (index.filledTo && row > *index.filledTo)
            continue; // Its build comes to the row later, and takes the document as it is then.
        const auto oldKeys = before ? index.keysOf(*before) : std::vector<OrderKey>();
        const auto newKeys = after ? index.keysOf(*after) : std::vector<OrderKey>();
        // A replacement that leaves an index's fields as they were writes nothing to that index.
        if (oldKeys != newKeys)
            RETURN_IF_FAILED(changeEntries(index, row, oldKeys, newKeys, &index == alone));
    }
    return {};
}

// The _id is looked up before anything is written, so a duplicate fails with no row or entry to
// take back.
Result<> Collection::insert(Document document)
{
    const Index* ids = indexOn(kIdField);
    bool isTaken = false;
    RETURN_IF_FAILED(
        lookUp(*ids, KeyRange::equalTo(orderKey(document[kIdField])), [&](RowId) { return isTaken = true; }));
    if (isTaken)
        return failure(Code::DuplicateKey, "E11000 duplicate key error: a document has this _id already");
    const auto row = m_database->insert("INSERT INTO " + m_table + " (body) VALUES (?)", {blob(document.bytes())});
    RETURN_IF_FAILED(row);
    // The lookup above found no entry with this _id, so its index can skip the recount.
    RETURN_IF_FAILED(reindex(*row, std::nullopt, document, ids));
    ++m_documentDelta;
    return {};
}

// `before` must be the document as stored: its keys tell which entries to delete. The row keeps
// its number, and the count of documents stays.
Result<> Collection::replace(RowId row, Document before, Document after)
{
    RETURN_IF_FAILED(
        m_database->execute("UPDATE " + m_table + " SET body = ? WHERE id = ?", {blob(after.bytes()), row}));
    return reindex(row, before, after);
}

Result<> Collection::remove(RowId row, Document document)
{
    RETURN_IF_FAILED(m_database->execute("DELETE FROM " + m_table + " WHERE id = ?", {row}));
    RETURN_IF_FAILED(reindex(row, document, std::nullopt));
    --m_documentDelta;
    return {};
}

// Adds the net change since the last call, so three insertions and a removal add 2. Both revisions
// are written alike, which ties the count to this revision. The delta is cleared only after the
// statement succeeds, so that it is not added twice.
Result<> Collection::markChanged()
{
    ++m_revision;
    RETURN_IF_FAILED(m_database->execute(
        "UPDATE collections SET revision = ?, counted_revision = ?, documents = documents + ? WHERE id = ?",
        {m_revision, m_revision, m_documentDelta, m_id}));
    m_documentDelta = 0;
    return {};
}

} // namespace docserver
