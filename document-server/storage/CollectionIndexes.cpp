// A collection's list of indexes: loaded, chosen from, made, built and merged in steps, and dropped.

#include "document-server/storage/CatalogTables.h"
#include "document-server/storage/Collection.h"

#include "platform/sqlite/Database.h"

#include <sqlite3.h>

namespace docserver {

using namespace catalogtables;

namespace {

/// The number of fields of an index's specification.
size_t fieldCount(Document document)
{
    size_t count = 0;
    for ([[maybe_unused]] const Field& field : document)
        ++count;
    return count;
}

} // namespace

Result<> Collection::markIndexesChanged()
{
    RETURN_IF_FAILED(m_database->execute("UPDATE collections SET indexes_tag = random() WHERE id = ?", {m_id}));
    return {};
}

Result<> Collection::loadIndexes()
{
    m_indexes = std::make_shared<std::vector<Index>>();
    return m_database->forEachRow(
        "SELECT id, name, specification, keyed, single, filled, counted FROM indexes WHERE collection = ? ORDER BY id",
        {m_id}, [&](const sqlite::Row& row) {
            const Document specification(bytesAt(row, 2));
            Index index{indexTable(row.integer(0)), std::string(bytesAt(row, 1)), std::string(specification.bytes()),
                        *FieldPath::parse(specification.first().name)};
            index.id = row.integer(0);
            index.kind = isTextSpecification(specification) ? Index::Kind::Text : Index::Kind::Ordered;
            index.isSingleValued = index.kind == Index::Kind::Ordered && row.integer(4) != 0;
            if (!row.isNull(5))
                index.filledTo = row.integer(5);
            const qint64 keyed = index.kind == Index::Kind::Text ? std::numeric_limits<qint64>::max() : row.integer(3);
            for (const Field& field : specification) {
                if (qint64(index.paths.size()) < keyed)
                    index.paths.push_back(*FieldPath::parse(field.name));
            }
            index.countsKeys = index.kind == Index::Kind::Ordered && index.paths.size() == 1 && row.integer(6) != 0;
            m_indexes->push_back(std::move(index));
            return true;
        });
}

const Index* Collection::indexOn(std::string_view path) const
{
    // A compound index's keys join those of its fields, so that a range of one field's keys is not one of its own.
    for (const Index& index : *m_indexes) {
        if (index.kind == Index::Kind::Ordered && index.path.text() == path && index.paths.size() == 1)
            return &index;
    }
    return nullptr;
}

std::pair<const Index*, int> Collection::textIndexOn(std::string_view path, bool orBeingBuilt) const
{
    for (const Index& index : *m_indexes) {
        if (index.kind != Index::Kind::Text || (index.filledTo && !orBeingBuilt))
            continue;
        for (size_t column = 0; column < index.paths.size(); ++column) {
            if (index.paths[column].text() == path)
                return {&index, int(column)};
        }
    }
    return {nullptr, 0};
}

const Index* Collection::indexBeginningWith(const std::vector<std::string_view>& paths) const
{
    for (const Index& index : *m_indexes) {
        if (index.kind != Index::Kind::Ordered || index.paths.size() < paths.size())
            continue;
        if (std::equal(paths.begin(), paths.end(), index.paths.begin(),
                       [](std::string_view path, const FieldPath& field) { return field.text() == path; }))
            return &index;
    }
    return nullptr;
}

Result<> Collection::addIndex(const std::string& name, Document specification)
{
    const bool isText = isTextSpecification(specification);
    // An ordered index of one field counts its keys as it is filled.
    const auto id = m_database->insert(
        "INSERT INTO indexes (collection, name, specification, keyed, filled, counted) VALUES (?, ?, ?, ?, ?, ?)",
        {m_id, blob(name), blob(specification.bytes()), qint64(fieldCount(specification)),
         isText ? QVariant(qint64(0)) : QVariant(), !isText && fieldCount(specification) == 1});
    RETURN_IF_FAILED(id);
    RETURN_IF_FAILED(m_database->executeScript(
        isText ? "CREATE VIRTUAL TABLE " + indexTable(*id) + " USING fts5(" + columnList(fieldCount(specification)) +
                     ", tokenize = 'trigram case_sensitive 1'); CREATE TABLE " + looseTable(indexTable(*id)) +
                     " (document INTEGER PRIMARY KEY)"
               : "CREATE TABLE " + indexTable(*id) +
                     " (key BLOB, document INTEGER, PRIMARY KEY (key, document)) WITHOUT ROWID"));
    RETURN_IF_FAILED(loadIndexes());
    if (!isText)
        RETURN_IF_FAILED(fillIndex(m_indexes->back()));
    return markIndexesChanged();
}

Result<> Collection::dropIndex(const std::string& name)
{
    const auto index = std::ranges::find(*m_indexes, name, &Index::name);
    if (index == m_indexes->end() || name == "_id_")
        return {};
    RETURN_IF_FAILED(m_database->execute("DELETE FROM indexes WHERE id = ?", {index->id}));
    RETURN_IF_FAILED(m_database->execute("DELETE FROM key_counts WHERE idx = ?", {index->id}));
    // An FTS5 table takes the tables that it keeps its entries in with it.
    RETURN_IF_FAILED(m_database->executeScript("DROP TABLE IF EXISTS " + index->table + "; DROP TABLE IF EXISTS " +
                                               looseTable(index->table)));
    RETURN_IF_FAILED(loadIndexes());
    return markIndexesChanged();
}

Result<> Collection::fillIndex(const Index& index)
{
    std::vector<std::pair<OrderKey, RowId>> entries;
    qint64 documents = 0;
    RETURN_IF_FAILED(scan([&](RowId row, Document document) {
        ++documents;
        for (OrderKey& key : index.keysOf(document))
            entries.emplace_back(std::move(key), row);
        return true;
    }));
    RETURN_IF_FAILED(m_database->execute("UPDATE indexes SET single = ? WHERE id = ?",
                                         {qint64(entries.size()) == documents, index.id}));
    index.isSingleValued = qint64(entries.size()) == documents;
    std::ranges::sort(entries); // A B-tree fills fastest in order.
    const QString insertion = "INSERT INTO " + index.table + " VALUES (?, ?)";
    for (const auto& [key, row] : entries)
        RETURN_IF_FAILED(m_database->execute(insertion, {blob(key), row}));
    if (!index.countsKeys)
        return {};
    for (auto run = entries.begin(); run != entries.end();) {
        const auto end = std::find_if(run, entries.end(), [&](const auto& entry) { return entry.first != run->first; });
        if (end - run > 1)
            RETURN_IF_FAILED(m_database->execute("INSERT INTO key_counts VALUES (?, ?, ?)",
                                                 {index.id, blob(run->first), qint64(end - run)}));
        run = end;
    }
    return {};
}

Result<bool> Collection::fillTextIndexes()
{
    // A step takes a few tens of milliseconds, which is as long as a write waits for it.
    constexpr qint64 kDocumentsPerStep = 2'000;
    bool isDone = true;
    // The list is this writer's own: reads see how far a build has come once the step has told them so.
    bool hasStepped = false;
    for (Index& index : *m_indexes) {
        if (!index.filledTo)
            continue;
        std::optional<RowId> last;
        Result<> filled;
        RETURN_IF_FAILED(visitDocuments(" WHERE id > ? ORDER BY id LIMIT ?", {*index.filledTo, kDocumentsPerStep},
                                        [&](RowId row, Document document) {
                                            last = row;
                                            filled = changeEntries(index, row, {}, index.keysOf(document));
                                            return filled.ok();
                                        }));
        RETURN_IF_FAILED(filled);
        index.filledTo = last;
        RETURN_IF_FAILED(m_database->execute("UPDATE indexes SET filled = ? WHERE id = ?",
                                             {last ? QVariant(*last) : QVariant(), index.id}));
        isDone = isDone && !last;
        hasStepped = true;
    }
    if (hasStepped)
        RETURN_IF_FAILED(markIndexesChanged());
    return isDone;
}

Result<bool> Collection::mergeTextIndexes(const std::vector<std::string>& names)
{
    // About 400 KB of the index written, as its pages are about 4 KB: a few tens of milliseconds.
    constexpr qint64 kPagesPerStep = 100;
    bool isDone = true;
    for (const Index& index : *m_indexes) {
        if (index.kind != Index::Kind::Text || index.filledTo || std::ranges::find(names, index.name) == names.end())
            continue;
        auto state = MergeState::Unmerged;
        RETURN_IF_FAILED(
            m_database->forEachRow("SELECT merged FROM indexes WHERE id = ?", {index.id}, [&](const sqlite::Row& row) {
                state = MergeState(row.integer(0));
                return false;
            }));
        if (state == MergeState::Merged)
            continue;
        // Negative, FTS5 sets every segment to be merged into one; positive, it goes on with a merge begun. Only the
        // first step may be negative: each negative one adds a level to the index's structure while writes leave new
        // segments beside the merge, until FTS5 takes the structure for damaged.
        const qint64 before = sqlite3_total_changes64(m_database->handle());
        RETURN_IF_FAILED(
            m_database->execute("INSERT INTO " + index.table + " (" + index.table + ", rank) VALUES ('merge', ?)",
                                {state == MergeState::Unmerged ? -kPagesPerStep : kPagesPerStep}));
        // FTS5 tells of work done by two changes or more.
        const bool hasWorked = sqlite3_total_changes64(m_database->handle()) - before >= 2;
        RETURN_IF_FAILED(m_database->execute("UPDATE indexes SET merged = ? WHERE id = ?",
                                             {int(hasWorked ? MergeState::Merging : MergeState::Merged), index.id}));
        isDone = isDone && !hasWorked;
    }
    return isDone;
}

Result<std::vector<std::pair<Namespace, std::vector<std::string>>>>
Collection::unmergedTextIndexes(sqlite::Database& database)
{
    std::vector<std::pair<Namespace, std::vector<std::string>>> unmerged;
    RETURN_IF_FAILED(database.forEachRow(
        "SELECT collections.database, collections.name, indexes.name, indexes.specification FROM indexes JOIN "
        "collections ON collections.id = indexes.collection WHERE indexes.filled IS NULL AND indexes.merged != ? "
        "ORDER BY collections.id",
        {int(MergeState::Merged)}, [&](const sqlite::Row& row) {
            if (!isTextSpecification(Document(bytesAt(row, 3))))
                return true;
            const Namespace name{std::string(bytesAt(row, 0)), std::string(bytesAt(row, 1))};
            if (unmerged.empty() || unmerged.back().first.text() != name.text())
                unmerged.emplace_back(name, std::vector<std::string>());
            unmerged.back().second.emplace_back(bytesAt(row, 2));
            return true;
        }));
    return unmerged;
}

} // namespace docserver
