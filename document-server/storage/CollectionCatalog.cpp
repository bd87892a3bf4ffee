// The upkeep of the catalog of collections and indexes: its tables as this version has them, and what a start finds
// damaged or uncounted.

#include "document-server/bson/Builder.h"
#include "document-server/storage/CatalogTables.h"
#include "document-server/storage/Collection.h"

#include <map>
#include <set>

namespace docserver {

using namespace catalogtables;

namespace {

/// Adds a column that a catalog made by an earlier version lacks.
Result<> addColumn(sqlite::Database& database, const QString& table, const QString& column, const QString& definition)
{
    bool exists = false;
    RETURN_IF_FAILED(
        database.forEachRow("SELECT name FROM pragma_table_info('" + table + "')", {}, [&](const sqlite::Row& row) {
            exists = exists || bytesAt(row, 0) == column.toStdString();
            return true;
        }));
    return exists ? Result<>()
                  : database.executeScript("ALTER TABLE " + table + " ADD COLUMN " + column + " " + definition);
}

} // namespace

Result<> Collection::createCatalog(sqlite::Database& database)
{
    RETURN_IF_FAILED(database.executeScript(R"(
        CREATE TABLE IF NOT EXISTS collections (id INTEGER PRIMARY KEY, database BLOB NOT NULL, name BLOB NOT NULL,
                                                revision INTEGER NOT NULL DEFAULT 0, UNIQUE (database, name));
        CREATE TABLE IF NOT EXISTS indexes (id INTEGER PRIMARY KEY, collection INTEGER NOT NULL, name BLOB NOT NULL,
                                            specification BLOB NOT NULL);)"));
    // How many of an index's fields its keys hold: those made before compound keys hold the first field's alone.
    RETURN_IF_FAILED(addColumn(database, "indexes", "keyed", "INTEGER NOT NULL DEFAULT 1"));
    // Whether it holds one entry for each document; unknown, and so not, until a start has counted them.
    RETURN_IF_FAILED(addColumn(database, "indexes", "single", "INTEGER NOT NULL DEFAULT 0"));
    // How many documents a collection holds, kept by each change, so that a start need not count them; null until
    // counted once.
    RETURN_IF_FAILED(addColumn(database, "collections", "documents", "INTEGER"));
    // A random number, drawn again with each change to a collection's indexes: reads share the list of indexes made
    // for the number that they find, which no other list, not even one of another database at this path, has.
    RETURN_IF_FAILED(addColumn(database, "collections", "indexes_tag", "INTEGER NOT NULL DEFAULT 0"));
    // The last row that a text index being built holds; null once it holds them all.
    RETURN_IF_FAILED(addColumn(database, "indexes", "filled", "INTEGER"));
    // For each ordered index of one field, the keys that two entries or more share and how many do: a key that is
    // not here has one entry or none. Exact for the indexes marked `counted`.
    RETURN_IF_FAILED(database.executeScript(R"(
        CREATE TABLE IF NOT EXISTS key_counts (idx INTEGER NOT NULL, key BLOB NOT NULL, entries INTEGER NOT NULL,
                                               PRIMARY KEY (idx, key)) WITHOUT ROWID;)"));
    RETURN_IF_FAILED(addColumn(database, "indexes", "counted", "INTEGER NOT NULL DEFAULT 0"));
    // The revision at which this server last changed the collection, and kept the numbers of its keys: another
    // program's change moves the revision alone, and the next start counts them again.
    RETURN_IF_FAILED(addColumn(database, "collections", "counted_revision", "INTEGER"));
    // For a text index, how far its segments are merged since its build (`MergeState`): an index that an earlier
    // version left has them merged once, after a start.
    RETURN_IF_FAILED(addColumn(database, "indexes", "merged", "INTEGER NOT NULL DEFAULT 0"));
    return {};
}

Result<> Collection::dropDamagedIndexes(sqlite::Database& database, bool countsEntries)
{
    struct Stored {
        qint64 id;
        qint64 collection;
        bool isId;
        bool isText;
        bool isBuilt; ///< Else a build ended before it did.
    };
    std::vector<Stored> stored;
    RETURN_IF_FAILED(database.forEachRow(
        "SELECT id, collection, name, specification, filled IS NULL FROM indexes", {}, [&](const sqlite::Row& row) {
            stored.push_back({row.integer(0), row.integer(1), bytesAt(row, 2) == "_id_",
                              isTextSpecification(Document(bytesAt(row, 3))), row.integer(4) != 0});
            return true;
        }));
    std::map<qint64, std::optional<qint64>> documentCounts;
    RETURN_IF_FAILED(database.forEachRow("SELECT id, documents FROM collections", {}, [&](const sqlite::Row& row) {
        documentCounts[row.integer(0)] = row.isNull(1) ? std::nullopt : std::optional(row.integer(1));
        return true;
    }));
    std::set<std::string, std::less<>> tables;
    RETURN_IF_FAILED(
        database.forEachRow("SELECT name FROM sqlite_master WHERE type = 'table'", {}, [&](const sqlite::Row& row) {
            tables.emplace(bytesAt(row, 0));
            return true;
        }));
    const auto countOf = [&](const QString& table) -> std::optional<qint64> {
        std::optional<qint64> count;
        (void)database.forEachRow("SELECT count(*) FROM " + table, {}, [&](const sqlite::Row& row) {
            count = row.integer(0);
            return false;
        });
        return count;
    };
    const auto exists = [&](const QString& table) { return tables.contains(table.toStdString()); };
    for (auto& [collection, count] : documentCounts) {
        if (count)
            continue;
        count = countOf("documents_" + QString::number(collection));
        if (count)
            RETURN_IF_FAILED(
                database.execute("UPDATE collections SET documents = ? WHERE id = ?", {*count, collection}));
    }
    for (const Stored& index : stored) {
        const auto documents = documentCounts[index.collection];
        // A text index made before its table of loose rows can't tell which rows its columns decide.
        const bool isWhole = index.isBuilt && exists(indexTable(index.id)) &&
                             (!index.isText || exists(looseTable(indexTable(index.id))));
        if (isWhole && !countsEntries)
            continue; // As the last change left it, which was kept whole.
        const auto entries = isWhole ? countOf(indexTable(index.id)) : std::nullopt;
        if (!documents || (entries && *entries >= *documents)) {
            // Each document has an entry at least, so as many entries as documents is one each.
            RETURN_IF_FAILED(database.execute("UPDATE indexes SET single = ? WHERE id = ?",
                                              {documents && entries && *entries == *documents, index.id}));
            continue;
        }
        // What is left of it, if any.
        (void)database.executeScript("DROP TABLE IF EXISTS " + indexTable(index.id));
        (void)database.executeScript("DROP TABLE IF EXISTS " + looseTable(indexTable(index.id)));
        RETURN_IF_FAILED(database.execute("DELETE FROM key_counts WHERE idx = ?", {index.id}));
        RETURN_IF_FAILED(database.execute("DELETE FROM indexes WHERE id = ?", {index.id}));
        if (index.isId) {
            Collection collection(database);
            collection.m_id = index.collection;
            collection.m_table = "documents_" + QString::number(index.collection);
            RETURN_IF_FAILED(collection.addIndex("_id_", Builder().addInt32(kIdField, 1).document()));
        }
    }
    return database.executeScript("UPDATE collections SET indexes_tag = random()");
}

Result<> Collection::countSharedKeys(sqlite::Database& database)
{
    RETURN_IF_FAILED(database.executeScript(R"(
        UPDATE indexes SET counted = 0 WHERE collection IN
            (SELECT id FROM collections WHERE counted_revision IS NOT revision);
        UPDATE collections SET counted_revision = revision;)"));
    std::vector<qint64> uncounted;
    RETURN_IF_FAILED(database.forEachRow("SELECT id, specification FROM indexes WHERE counted = 0 AND keyed = 1", {},
                                         [&](const sqlite::Row& row) {
                                             if (!isTextSpecification(Document(bytesAt(row, 1))))
                                                 uncounted.push_back(row.integer(0));
                                             return true;
                                         }));
    for (const qint64 index : uncounted) {
        RETURN_IF_FAILED(database.execute("DELETE FROM key_counts WHERE idx = ?", {index}));
        // Read in the order of its keys, as it lies.
        RETURN_IF_FAILED(database.execute("INSERT INTO key_counts SELECT ?, key, count(*) FROM " + indexTable(index) +
                                              " GROUP BY key HAVING count(*) > 1",
                                          {index}));
        RETURN_IF_FAILED(database.execute("UPDATE indexes SET counted = 1 WHERE id = ?", {index}));
    }
    return {};
}

} // namespace docserver
