// A collection's counts of index entries, and the numbers of shared keys that its changes keep.

#include "document-server/storage/CatalogTables.h"
#include "document-server/storage/Collection.h"

#include "platform/sqlite/Database.h"

namespace docserver {

using namespace catalogtables;

// Answers how many entries an index holds for a range or a single key, reading as few rows as it
// can, and keeps the `key_counts` table in step as entries come and go. That table has a row only
// for a key with two entries or more, so for an index with `countsKeys` a missing row stands for
// one entry or none. `recount` writes each change at once, unless `deferCounts` has begun a batch:
// additions then gather in `m_added` until `countAdded` writes them, and the table lags behind the
// index meanwhile.
Result<size_t> Collection::countEntries(const Index& index, const KeyRange& range) const
{
    size_t count = 0;
    RETURN_IF_FAILED(visitRows("SELECT count(*) FROM " + index.table + " WHERE key >= ? AND key < ?",
                               {blob(range.from), blob(range.to)}, [&](RowId counted) {
                                   count = size_t(counted);
                                   return false;
                               }));
    return count;
}

Result<size_t> Collection::countInRange(const Index& index, const KeyRange& range) const
{
    // Past this many, a count of the entries outside the range may be the shorter.
    constexpr qint64 kFewEntries = 10'000;
    // The LIMIT stands inside the subquery, so the scan ends at `kFewEntries` rows. A result of
    // that size means "at least so many" and can't be used as an exact count.
    const auto countUpTo = [&](const QString& condition, const QVariantList& bounds) -> Result<qint64> {
        qint64 count = 0;
        RETURN_IF_FAILED(
            visitRows("SELECT count(*) FROM (SELECT 1 FROM " + index.table + " WHERE " + condition + " LIMIT ?)",
                      bounds + QVariantList{kFewEntries}, [&](RowId counted) {
                          count = counted;
                          return false;
                      }));
        return count;
    };
    const auto inside = countUpTo("key >= ? AND key < ?", {blob(range.from), blob(range.to)});
    RETURN_IF_FAILED(inside);
    if (*inside < kFewEntries)
        return size_t(*inside);
    // With one entry for each document, the index's total is the document count, and the range is
    // what its two ends leave. Of 50,000 documents with 2,000 entries below and 3,000 from
    // `range.to` on, 45,000 are inside.
    if (index.isSingleValued && m_documentCount) {
        const auto below = countUpTo("key < ?", {blob(range.from)});
        const auto above = countUpTo("key >= ?", {blob(range.to)});
        RETURN_IF_FAILED(below);
        RETURN_IF_FAILED(above);
        // Both ends must have been counted in full, and their sum must not exceed the total, or
        // the subtraction would wrap around as a `size_t`.
        if (*below < kFewEntries && *above < kFewEntries && *below + *above <= *m_documentCount)
            return size_t(*m_documentCount - *below - *above);
    }
    return countEntries(index, range);
}

Result<size_t> Collection::countKey(const Index& index, const OrderKey& key) const
{
    std::optional<qint64> shared;
    if (index.countsKeys)
        RETURN_IF_FAILED(m_database->forEachRow("SELECT entries FROM key_counts WHERE idx = ? AND key = ?",
                                                {index.id, blob(key)}, [&](const sqlite::Row& row) {
                                                    shared = row.integer(0);
                                                    return false;
                                                }));
    if (shared)
        return size_t(*shared);
    // One entry or none, where the numbers are kept.
    const KeyRange range = KeyRange::equalTo(key);
    qint64 few = 0;
    RETURN_IF_FAILED(visitRows("SELECT count(*) FROM (SELECT 1 FROM " + index.table + " WHERE key = ? LIMIT 2)",
                               {blob(key)}, [&](RowId counted) {
                                   few = counted;
                                   return false;
                               }));
    // Two found without a row in `key_counts`, as can happen during a batch, means two or more, so
    // they are counted in full.
    return index.countsKeys && few < 2 ? Result<size_t>(size_t(few)) : countEntries(index, range);
}

// For an addition, the entry must already be in the index's table, since the check for a shared
// key counts it too.
Result<> Collection::recount(const Index& index, const OrderKey& key, int change)
{
    if (!index.countsKeys)
        return {};
    if (m_added && change > 0) {
        auto& [counted, added] = (*m_added)[{index.id, key}];
        // The pointer is kept until `countAdded`, so the list of indexes must not be reloaded in
        // between.
        counted = &index;
        added += change;
        return {};
    }
    const auto changed = m_database->execute("UPDATE key_counts SET entries = entries + ? WHERE idx = ? AND key = ?",
                                             {change, index.id, blob(key)});
    RETURN_IF_FAILED(changed);
    if (*changed > 0) {
        // A key that falls from two entries to one loses its row, which keeps the table to shared
        // keys.
        if (change < 0)
            RETURN_IF_FAILED(m_database->execute("DELETE FROM key_counts WHERE idx = ? AND key = ? AND entries < 2",
                                                 {index.id, blob(key)}));
        return {};
    }
    if (change < 0)
        return {}; // It had the one entry.
    // Shared from now on, if another entry has it.
    bool isShared = false;
    RETURN_IF_FAILED(visitRows("SELECT count(*) FROM (SELECT 1 FROM " + index.table + " WHERE key = ? LIMIT 2)",
                               {blob(key)}, [&](RowId counted) {
                                   isShared = counted > 1;
                                   return false;
                               }));
    if (isShared)
        RETURN_IF_FAILED(m_database->execute("INSERT INTO key_counts VALUES (?, ?, 2)", {index.id, blob(key)}));
    return {};
}

void Collection::deferCounts()
{
    m_added.emplace();
}

Result<> Collection::countAdded()
{
    // Needs a `deferCounts` before it. Taking the batch out first lets later changes write
    // directly again.
    const auto added = std::exchange(m_added, std::nullopt);
    for (const auto& [place, counted] : *added) {
        const auto& [id, key] = place;
        const auto& [index, count] = counted;
        const auto changed = m_database->execute(
            "UPDATE key_counts SET entries = entries + ? WHERE idx = ? AND key = ?", {count, id, blob(key)});
        RETURN_IF_FAILED(changed);
        if (*changed > 0)
            continue;
        // It had one entry or none before them, so there are at most one more than were added.
        qint64 entries = 0;
        // The limit is one above the most that can be there: a key with one entry and three added
        // has 4, under a limit of 5.
        RETURN_IF_FAILED(visitRows("SELECT count(*) FROM (SELECT 1 FROM " + index->table + " WHERE key = ? LIMIT ?)",
                                   {blob(key), count + 2}, [&](RowId found) {
                                       entries = found;
                                       return false;
                                   }));
        if (entries > 1)
            RETURN_IF_FAILED(m_database->execute("INSERT INTO key_counts VALUES (?, ?, ?)", {id, blob(key), entries}));
    }
    return {};
}

} // namespace docserver
