// Opening a collection: its row in the catalog, and the list of its indexes that reads share.

#include "document-server/storage/Collection.h"
#include "document-server/storage/CatalogTables.h"

#include "document-server/bson/Builder.h"
#include "platform/sqlite/Database.h"

#include <sqlite3.h>

#include <map>
#include <mutex>

namespace docserver {

using namespace catalogtables;

Result<std::vector<std::string>> Collection::names(sqlite::Database& database, const std::string& databaseName)
{
    std::vector<std::string> names;
    // Names are stored and bound as blobs. A text parameter would find nothing, as SQLite never
    // holds a text equal to a blob.
    RETURN_IF_FAILED(database.forEachRow("SELECT name FROM collections WHERE database = ? ORDER BY name",
                                         {blob(databaseName)}, [&](const sqlite::Row& row) {
                                             names.emplace_back(bytesAt(row, 0));
                                             return true;
                                         }));
    return names;
}

Result<Collection> Collection::open(sqlite::Database& database, const Namespace& name)
{
    return open(database, name, false);
}

Result<Collection> Collection::openToRead(sqlite::Database& database, const Namespace& name)
{
    auto collection = open(database, name, true);
    // The documents kept belong to this one read; a collection from plain open has no place to
    // keep them.
    if (collection)
        collection->m_kept = std::make_shared<Kept>();
    return collection;
}

// Without a row in the catalog the ID stays 0, which is how exists() tells, and this is no
// failure.
Result<Collection> Collection::open(sqlite::Database& database, const Namespace& name, bool sharesIndexes)
{
    Collection collection(database);
    RETURN_IF_FAILED(database.forEachRow(
        "SELECT id, revision, documents, indexes_tag FROM collections WHERE database = ? AND name = ?",
        {blob(name.database), blob(name.collection)}, [&](const sqlite::Row& row) {
            collection.m_id = row.integer(0);
            collection.m_revision = row.integer(1);
            // A null leaves the count empty, which means unknown and not zero.
            if (!row.isNull(2))
                collection.m_documentCount = row.integer(2);
            collection.m_indexesTag = row.integer(3);
            return false;
        }));
    // The table is named by ID, so no character of the collection's name gets into SQL text: ID 7
    // gives documents_7.
    collection.m_table = "documents_" + QString::number(collection.m_id);
    if (!sharesIndexes || !collection.exists()) {
        RETURN_IF_FAILED(collection.loadIndexes());
        return collection;
    }

    // The lists that reads have made, each for a collection of a database file and the tag that it had.
    struct Shared {
        qint64 tag;
        std::shared_ptr<std::vector<Index>> indexes;
    };
    static std::mutex mutex;
    static std::map<std::pair<std::string, qint64>, Shared> shared;
    // IDs are unique only within one database file, so the file's path is part of the key.
    std::pair<std::string, qint64> key{sqlite3_db_filename(database.handle(), "main"), collection.m_id};
    if (const std::scoped_lock lock(mutex); shared.contains(key) && shared.at(key).tag == collection.m_indexesTag) {
        // Reads on several threads may now hold this same list, so it must not be changed in
        // place.
        collection.m_indexes = shared.at(key).indexes;
        return collection;
    }
    // Loaded without the lock, so two reads may both do it. The later one replaces the entry, and
    // a tag that no longer fits only leads to another load.
    RETURN_IF_FAILED(collection.loadIndexes());
    const std::scoped_lock lock(mutex);
    shared[std::move(key)] = {collection.m_indexesTag, collection.m_indexes};
    return collection;
}

Result<Collection> Collection::openOrCreate(sqlite::Database& database, const Namespace& name)
{
    if (auto existing = open(database, name); !existing || existing->exists())
        return existing;
    // The count starts as 0 and not null, so that it is known from the beginning. The row, the
    // table and the index take separate statements with no transaction opened here, so undoing
    // them together is up to the caller's.
    RETURN_IF_FAILED(database.execute("INSERT INTO collections (database, name, documents) VALUES (?, ?, 0)",
                                      {blob(name.database), blob(name.collection)}));
    // Opened again to learn the ID that the new row was given, from which the table gets its name.
    auto collection = open(database, name);
    RETURN_IF_FAILED(collection);
    RETURN_IF_FAILED(database.executeScript("CREATE TABLE " + collection->m_table +
                                            " (id INTEGER PRIMARY KEY, body BLOB NOT NULL)"));
    RETURN_IF_FAILED(collection->addIndex("_id_", Builder().addInt32(kIdField, 1).document()));
    return collection;
}

} // namespace docserver
