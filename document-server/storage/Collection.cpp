#include "document-server/storage/Collection.h"

#include "document-server/Errors.h"
#include "document-server/bson/Builder.h"
#include "platform/sqlite/Database.h"

namespace docserver {
namespace {

/// Stepping over this many rows costs about as much as seeking one.
constexpr size_t kStepsPerSeek = 8;

QVariant blob(std::string_view bytes)
{
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

std::string_view bytesAt(const sqlite::Row& row, int column)
{
    const QByteArrayView bytes = row.bytes(column);
    return {bytes.data(), size_t(bytes.size())};
}

QString indexTable(qint64 id)
{
    return "index_" + QString::number(id);
}

} // namespace

Result<> Collection::createCatalog(sqlite::Database& database)
{
    return database.executeScript(R"(
        CREATE TABLE IF NOT EXISTS collections (id INTEGER PRIMARY KEY, database BLOB NOT NULL, name BLOB NOT NULL,
                                                revision INTEGER NOT NULL DEFAULT 0, UNIQUE (database, name));
        CREATE TABLE IF NOT EXISTS indexes (id INTEGER PRIMARY KEY, collection INTEGER NOT NULL, name BLOB NOT NULL,
                                            specification BLOB NOT NULL);)");
}

Result<std::vector<std::string>> Collection::names(sqlite::Database& database, const std::string& databaseName)
{
    std::vector<std::string> names;
    RETURN_IF_FAILED(database.forEachRow("SELECT name FROM collections WHERE database = ? ORDER BY name",
                                         {blob(databaseName)}, [&](const sqlite::Row& row) {
                                             names.emplace_back(bytesAt(row, 0));
                                             return true;
                                         }));
    return names;
}

Result<Collection> Collection::open(sqlite::Database& database, const Namespace& name)
{
    Collection collection(database);
    RETURN_IF_FAILED(database.forEachRow("SELECT id, revision FROM collections WHERE database = ? AND name = ?",
                                         {blob(name.database), blob(name.collection)}, [&](const sqlite::Row& row) {
                                             collection.m_id = row.integer(0);
                                             collection.m_revision = row.integer(1);
                                             return false;
                                         }));
    collection.m_table = "documents_" + QString::number(collection.m_id);
    RETURN_IF_FAILED(collection.loadIndexes());
    return collection;
}

Result<Collection> Collection::openOrCreate(sqlite::Database& database, const Namespace& name)
{
    if (auto existing = open(database, name); !existing || existing->exists())
        return existing;
    RETURN_IF_FAILED(database.execute("INSERT INTO collections (database, name) VALUES (?, ?)",
                                      {blob(name.database), blob(name.collection)}));
    auto collection = open(database, name);
    RETURN_IF_FAILED(collection);
    RETURN_IF_FAILED(database.executeScript("CREATE TABLE " + collection->m_table +
                                            " (id INTEGER PRIMARY KEY, body BLOB NOT NULL)"));
    RETURN_IF_FAILED(collection->addIndex("_id_", Builder().addInt32(kIdField, 1).document()));
    return collection;
}

Result<> Collection::loadIndexes()
{
    m_indexes.clear();
    return m_database->forEachRow("SELECT id, name, specification FROM indexes WHERE collection = ? ORDER BY id",
                                  {m_id}, [&](const sqlite::Row& row) {
                                      const Document specification(bytesAt(row, 2));
                                      m_indexes.push_back({indexTable(row.integer(0)), std::string(bytesAt(row, 1)),
                                                           std::string(specification.bytes()),
                                                           *FieldPath::parse(specification.first().name)});
                                      return true;
                                  });
}

const Index* Collection::indexOn(std::string_view path) const
{
    const auto found = std::ranges::find_if(m_indexes, [&](const Index& index) { return index.path.text() == path; });
    return found == m_indexes.end() ? nullptr : &*found;
}

Result<> Collection::visitRows(const QString& sql, const QVariantList& parameters, const RowVisitor& visit) const
{
    return m_database->forEachRow(sql, parameters, [&](const sqlite::Row& row) { return visit(row.integer(0)); });
}

Result<> Collection::visitDocuments(const QString& condition, const QVariantList& parameters,
                                    const DocumentVisitor& visit) const
{
    if (!exists())
        return {};
    bool isDamaged = false;
    RETURN_IF_FAILED(
        m_database->forEachRow("SELECT id, body FROM " + m_table + condition, parameters, [&](const sqlite::Row& row) {
            const std::string_view body = bytesAt(row, 1);
            isDamaged =
                body.size() <= sizeof(quint32) || readLittleEndian<quint32>(body) != body.size() || body.back() != '\0';
            return !isDamaged && visit(row.integer(0), Document(body));
        }));
    return isDamaged ? failure(Code::InternalError, "A stored document is damaged") : Result<>();
}

Result<> Collection::scan(const DocumentVisitor& visit) const
{
    return visitDocuments(" ORDER BY id", {}, visit);
}

Result<> Collection::scan(std::span<const RowId> rows, const DocumentVisitor& visit) const
{
    // Rows that lie close together are stepped through; across a wide gap, a new statement seeks.
    bool wantsMore = true;
    while (wantsMore && !rows.empty()) {
        size_t length = 1;
        while (length < rows.size() && rows[length] - rows[length - 1] <= RowId(kStepsPerSeek))
            ++length;
        auto next = rows.begin();
        RETURN_IF_FAILED(visitDocuments(" WHERE id BETWEEN ? AND ? ORDER BY id", {rows.front(), rows[length - 1]},
                                        [&](RowId row, Document document) {
                                            while (*next < row)
                                                ++next;
                                            return wantsMore = *next != row || visit(row, document);
                                        }));
        rows = rows.subspan(length);
    }
    return {};
}

Result<> Collection::read(RowId row, const std::function<void(Document)>& visit) const
{
    return visitDocuments(" WHERE id = ?", {row}, [&](RowId, Document document) {
        visit(document);
        return false;
    });
}

Result<> Collection::lookUp(const Index& index, const KeyRange& range, const RowVisitor& visit) const
{
    return visitRows("SELECT document FROM " + index.table + " WHERE key >= ? AND key < ? ORDER BY key, document",
                     {blob(range.from), blob(range.to)}, visit);
}

Result<> Collection::walk(const Index& index, bool backwards, const RowVisitor& visit) const
{
    const QString order = backwards ? " ORDER BY key DESC, document DESC" : " ORDER BY key, document";
    return visitRows("SELECT document FROM " + index.table + order, {}, visit);
}

Result<> Collection::reindex(RowId row, std::optional<Document> before, std::optional<Document> after)
{
    for (const Index& index : m_indexes) {
        const auto oldKeys = before ? index.path.keysOf(*before) : std::vector<OrderKey>();
        const auto newKeys = after ? index.path.keysOf(*after) : std::vector<OrderKey>();
        if (oldKeys == newKeys)
            continue;
        for (const OrderKey& key : oldKeys)
            RETURN_IF_FAILED(m_database->execute("DELETE FROM " + index.table + " WHERE key = ? AND document = ?",
                                                 {blob(key), row}));
        for (const OrderKey& key : newKeys)
            RETURN_IF_FAILED(m_database->execute("INSERT INTO " + index.table + " VALUES (?, ?)", {blob(key), row}));
    }
    return {};
}

Result<> Collection::insert(Document document)
{
    bool isTaken = false;
    RETURN_IF_FAILED(lookUp(*indexOn(kIdField), KeyRange::equalTo(orderKey(document[kIdField])),
                            [&](RowId) { return isTaken = true; }));
    if (isTaken)
        return failure(Code::DuplicateKey, "E11000 duplicate key error: a document has this _id already");
    const auto row = m_database->insert("INSERT INTO " + m_table + " (body) VALUES (?)", {blob(document.bytes())});
    RETURN_IF_FAILED(row);
    return reindex(*row, std::nullopt, document);
}

Result<> Collection::replace(RowId row, Document before, Document after)
{
    RETURN_IF_FAILED(
        m_database->execute("UPDATE " + m_table + " SET body = ? WHERE id = ?", {blob(after.bytes()), row}));
    return reindex(row, before, after);
}

Result<> Collection::remove(RowId row, Document document)
{
    RETURN_IF_FAILED(m_database->execute("DELETE FROM " + m_table + " WHERE id = ?", {row}));
    return reindex(row, document, std::nullopt);
}

Result<> Collection::addIndex(const std::string& name, Document specification)
{
    const auto id = m_database->insert("INSERT INTO indexes (collection, name, specification) VALUES (?, ?, ?)",
                                       {m_id, blob(name), blob(specification.bytes())});
    RETURN_IF_FAILED(id);
    RETURN_IF_FAILED(
        m_database->executeScript("CREATE TABLE " + indexTable(*id) +
                                  " (key BLOB, document INTEGER, PRIMARY KEY (key, document)) WITHOUT ROWID"));
    RETURN_IF_FAILED(loadIndexes());

    const Index& index = m_indexes.back();
    std::vector<std::pair<OrderKey, RowId>> entries;
    RETURN_IF_FAILED(scan([&](RowId row, Document document) {
        for (OrderKey& key : index.path.keysOf(document))
            entries.emplace_back(std::move(key), row);
        return true;
    }));
    std::ranges::sort(entries); // A B-tree fills fastest in order.
    const QString insertion = "INSERT INTO " + index.table + " VALUES (?, ?)";
    for (const auto& [key, row] : entries)
        RETURN_IF_FAILED(m_database->execute(insertion, {blob(key), row}));
    return {};
}

Result<> Collection::markChanged()
{
    RETURN_IF_FAILED(m_database->execute("UPDATE collections SET revision = ? WHERE id = ?", {++m_revision, m_id}));
    return {};
}

} // namespace docserver
