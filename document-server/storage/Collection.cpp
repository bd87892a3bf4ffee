#include "document-server/storage/Collection.h"
#include "document-server/storage/CatalogTables.h"

#include "document-server/Errors.h"
#include "document-server/bson/Builder.h"
#include "document-server/storage/Store.h"
#include "document-server/storage/TextIndex.h"
#include "platform/sqlite/Database.h"

#include <sqlite3.h>

#include <charconv>
#include <cstring>
#include <mutex>
#include <set>

namespace docserver {

using namespace catalogtables;

namespace {

/// Stepping over this many rows costs about as much as seeking one.
constexpr size_t kStepsPerSeek = 8;

/// Past this many runs of rows close together, a statement for each costs more than one that seeks them all.
constexpr size_t kFewRuns = 4;

/// A read keeps the documents of scans of at most this many rows, up to this many bytes in all.
constexpr size_t kMostKeptRows = 500;
constexpr size_t kMostKeptBytes = 16 * 1024 * 1024;

QVariant blob(std::string_view bytes)
{
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

/// "c0, c1" for a text index of two fields.
size_t fieldCount(Document document)
{
    size_t count = 0;
    for ([[maybe_unused]] const Field& field : document)
        ++count;
    return count;
}

QString columnList(size_t count)
{
    QStringList columns;
    for (size_t column = 0; column < count; ++column)
        columns << "c" + QString::number(column);
    return columns.join(", ");
}

} // namespace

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
    return open(database, name, false);
}

Result<Collection> Collection::openToRead(sqlite::Database& database, const Namespace& name)
{
    auto collection = open(database, name, true);
    if (collection)
        collection->m_kept = std::make_shared<Kept>();
    return collection;
}

Result<Collection> Collection::open(sqlite::Database& database, const Namespace& name, bool sharesIndexes)
{
    Collection collection(database);
    RETURN_IF_FAILED(database.forEachRow(
        "SELECT id, revision, documents, indexes_tag FROM collections WHERE database = ? AND name = ?",
        {blob(name.database), blob(name.collection)}, [&](const sqlite::Row& row) {
            collection.m_id = row.integer(0);
            collection.m_revision = row.integer(1);
            if (!row.isNull(2))
                collection.m_documentCount = row.integer(2);
            collection.m_indexesTag = row.integer(3);
            return false;
        }));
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
    std::pair<std::string, qint64> key{sqlite3_db_filename(database.handle(), "main"), collection.m_id};
    if (const std::scoped_lock lock(mutex); shared.contains(key) && shared.at(key).tag == collection.m_indexesTag) {
        collection.m_indexes = shared.at(key).indexes;
        return collection;
    }
    RETURN_IF_FAILED(collection.loadIndexes());
    const std::scoped_lock lock(mutex);
    shared[std::move(key)] = {collection.m_indexesTag, collection.m_indexes};
    return collection;
}

Result<Collection> Collection::openOrCreate(sqlite::Database& database, const Namespace& name)
{
    if (auto existing = open(database, name); !existing || existing->exists())
        return existing;
    RETURN_IF_FAILED(database.execute("INSERT INTO collections (database, name, documents) VALUES (?, ?, 0)",
                                      {blob(name.database), blob(name.collection)}));
    auto collection = open(database, name);
    RETURN_IF_FAILED(collection);
    RETURN_IF_FAILED(database.executeScript("CREATE TABLE " + collection->m_table +
                                            " (id INTEGER PRIMARY KEY, body BLOB NOT NULL)"));
    RETURN_IF_FAILED(collection->addIndex("_id_", Builder().addInt32(kIdField, 1).document()));
    return collection;
}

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

Result<> Collection::visitRows(const QString& sql, const QVariantList& parameters, const RowVisitor& visit) const
{
    return m_database->forEachRow(sql, parameters, [&](const sqlite::Row& row) { return visit(row.integer(0)); });
}

namespace {

bool isDamaged(std::string_view body)
{
    return body.size() <= sizeof(quint32) || readLittleEndian<quint32>(body) != body.size() || body.back() != '\0';
}

} // namespace

Result<> Collection::visitDocuments(const QString& condition, const QVariantList& parameters,
                                    const DocumentVisitor& visit) const
{
    if (!exists())
        return {};
    bool damaged = false;
    RETURN_IF_FAILED(
        m_database->forEachRow("SELECT id, body FROM " + m_table + condition, parameters, [&](const sqlite::Row& row) {
            const std::string_view body = bytesAt(row, 1);
            damaged = isDamaged(body);
            return !damaged && visit(row.integer(0), Document(body));
        }));
    return damaged ? failure(Code::InternalError, "A stored document is damaged") : Result<>();
}

Result<> Collection::scan(const DocumentVisitor& visit) const
{
    return visitDocuments(" ORDER BY id", {}, visit);
}

Result<> Collection::scan(std::span<const RowId> rows, const DocumentVisitor& visit, bool keeps) const
{
    if (!m_kept || rows.size() > kMostKeptRows || (!keeps && m_kept->bodies.empty()))
        return scanStored(rows, visit);
    return scanKept(rows, visit, keeps);
}

Result<> Collection::scanKept(std::span<const RowId> rows, const DocumentVisitor& visit, bool keeps) const
{
    Rows missing;
    for (const RowId row : rows) {
        if (!m_kept->bodies.contains(row))
            missing.push_back(row);
    }
    std::ranges::sort(missing);
    // Read whole before any is visited, and kept where there is room.
    std::unordered_map<RowId, std::string> unkept;
    RETURN_IF_FAILED(scanStored(missing, [&](RowId row, Document document) {
        std::string body(document.bytes());
        if (keeps && m_kept->bytes + body.size() <= kMostKeptBytes) {
            m_kept->bytes += body.size();
            m_kept->bodies.emplace(row, std::move(body));
        } else {
            unkept.emplace(row, std::move(body));
        }
        return true;
    }));
    for (const RowId row : rows) {
        auto body = m_kept->bodies.find(row);
        if (body == m_kept->bodies.end() && (body = unkept.find(row)) == unkept.end())
            continue; // There is no such document.
        if (!visit(row, Document(body->second)))
            break;
    }
    return {};
}

Result<> Collection::scanInOrder(std::span<const RowId> rows, const DocumentVisitor& visit) const
{
    if (m_kept && !m_kept->bodies.empty() && rows.size() <= kMostKeptRows)
        return scanKept(rows, visit, false);
    return scanListed(rows, visit);
}

Result<> Collection::scanListed(std::span<const RowId> rows, const DocumentVisitor& visit) const
{
    if (!exists() || rows.empty())
        return {};
    constexpr size_t kMostDigits = 20; // and a comma
    QByteArray list(qsizetype(rows.size() * (kMostDigits + 1) + 1), Qt::Uninitialized);
    char* at = list.data();
    *at++ = '[';
    for (const RowId row : rows) {
        at = std::to_chars(at, at + kMostDigits, row).ptr;
        *at++ = ',';
    }
    at[-1] = ']';
    list.truncate(at - list.data());
    // The list is the outer loop (CROSS JOIN keeps it there), so the documents come in its order, each sought by its
    // row, with no table of the rows made first as for "IN". That order is checked as they come, never assumed.
    size_t next = 0;
    bool damaged = false;
    bool outOfOrder = false;
    RETURN_IF_FAILED(m_database->forEachRow("SELECT stored.id, stored.body FROM json_each(?) AS listed CROSS JOIN " +
                                                m_table + " AS stored ON stored.id = listed.value",
                                            {QString::fromLatin1(list)}, [&](const sqlite::Row& row) {
                                                const RowId id = row.integer(0);
                                                while (next < rows.size() && rows[next] != id)
                                                    ++next;
                                                outOfOrder = next == rows.size();
                                                const std::string_view body = bytesAt(row, 1);
                                                damaged = isDamaged(body);
                                                return !outOfOrder && !damaged && (++next, visit(id, Document(body)));
                                            }));
    if (outOfOrder)
        return failure(Code::InternalError, "The documents of a page came out of its order");
    return damaged ? failure(Code::InternalError, "A stored document is damaged") : Result<>();
}

Result<> Collection::scanStored(std::span<const RowId> rows, const DocumentVisitor& visit) const
{
    // Rows that lie close together are stepped through; rows far apart, as a rare word's are, are sought by one
    // statement that is handed them all, rather than by a statement each.
    size_t runs = 0;
    for (size_t row = 0; row < rows.size() && runs <= kFewRuns; ++row)
        runs += row == 0 || rows[row] - rows[row - 1] > RowId(kStepsPerSeek);
    if (runs > kFewRuns)
        return scanListed(rows, visit); // in their order, which is ascending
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

Result<> Collection::scanAfter(RowId row, const DocumentVisitor& visit) const
{
    return visitDocuments(" WHERE id > ? ORDER BY id", {row}, visit);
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

Result<> Collection::walk(const Index& index, const KeyRange& range, bool backwards, const RowVisitor& visit) const
{
    const QString order = backwards ? " ORDER BY key DESC, document DESC" : " ORDER BY key, document";
    return visitRows("SELECT document FROM " + index.table + " WHERE key >= ? AND key < ?" + order,
                     {blob(range.from), blob(range.to)}, visit);
}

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

Result<> Collection::walkWhere(const Index& index, bool backwards, size_t most,
                               const std::vector<Membership>& memberships, const RowVisitor& visit) const
{
    const QString order = backwards ? " ORDER BY key DESC, document DESC" : " ORDER BY key, document";
    // The last entry that the walk may reach, found first, so that the rows that meet the memberships come in the
    // index's own order as they are found, with no sort of all that the walk reads.
    std::optional<std::pair<QByteArray, RowId>> last;
    RETURN_IF_FAILED(m_database->forEachRow("SELECT key, document FROM " + index.table + order + " LIMIT 1 OFFSET ?",
                                            {qint64(most) - 1}, [&](const sqlite::Row& row) {
                                                last.emplace(row.blob(0), row.integer(1));
                                                return false;
                                            }));
    QStringList conditions;
    QVariantList parameters;
    if (last) {
        conditions << (backwards ? "(key, document) >= (?, ?)" : "(key, document) <= (?, ?)");
        parameters << last->first << last->second;
    }
    for (const auto& [member, keys] : memberships) {
        conditions << "EXISTS (SELECT 1 FROM " + member->table + " WHERE document = walked.document AND key IN (" +
                          QStringList(keys.size(), "?").join(", ") + "))";
        for (const OrderKey& key : keys)
            parameters << blob(key);
    }
    const QString where = conditions.isEmpty() ? QString() : " WHERE " + conditions.join(" AND ");
    return visitRows("SELECT document FROM " + index.table + " AS walked" + where + order, parameters, visit);
}

Result<size_t> Collection::countInRange(const Index& index, const KeyRange& range) const
{
    // Past this many, a count of the entries outside the range may be the shorter.
    constexpr qint64 kFewEntries = 10'000;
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
    if (index.isSingleValued && m_documentCount) {
        const auto below = countUpTo("key < ?", {blob(range.from)});
        const auto above = countUpTo("key >= ?", {blob(range.to)});
        RETURN_IF_FAILED(below);
        RETURN_IF_FAILED(above);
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
    return index.countsKeys && few < 2 ? Result<size_t>(size_t(few)) : countEntries(index, range);
}

Result<> Collection::recount(const Index& index, const OrderKey& key, int change)
{
    if (!index.countsKeys)
        return {};
    const auto changed = m_database->execute("UPDATE key_counts SET entries = entries + ? WHERE idx = ? AND key = ?",
                                             {change, index.id, blob(key)});
    RETURN_IF_FAILED(changed);
    if (*changed > 0) {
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

Result<> Collection::lookUpText(const Index& index, const std::string& query, const RowVisitor& visit) const
{
    return visitRows("SELECT rowid FROM " + index.table + " WHERE " + index.table + " MATCH ?",
                     {QString::fromStdString(query)}, visit);
}

namespace {

/// What `kRunPlacesFunction` finds of the lookup's trigrams from `first` up to `last`, walked on `database`: nothing
/// where no row holds them all.
Result<text::RunPlaces> runPlaces(sqlite::Database& database, const Index& index, const text::RunLookup& lookup,
                                  const QByteArray& columns, size_t first, size_t last)
{
    QVariantList parameters{columns};
    for (size_t trigram = first; trigram < last; ++trigram)
        parameters << lookup.offsets[trigram];
    text::RunPlaces places;
    bool isRead = true;
    RETURN_IF_FAILED(database.forEachRow(
        "SELECT " + QString(text::kRunPlacesFunction) + "(" + index.table + QString(", ?").repeated(parameters.size()) +
            ") FROM " + index.table + " WHERE " + index.table + " MATCH ? LIMIT 1",
        parameters + QVariantList{QString::fromStdString(lookup.walkQuery(first, last))},
        [&](const sqlite::Row& found) {
            const QByteArrayView blob = found.bytes(0);
            auto read = text::RunPlaces::read({blob.data(), size_t(blob.size())});
            isRead = read.has_value();
            if (read)
                places = std::move(*read);
            return false;
        }));
    if (!isRead)
        return failure(Code::InternalError, "A walk of the text index gave places that it can't have");
    return places;
}

} // namespace

Result<> Collection::lookUpRun(const Index& index, const text::RunLookup& lookup, const RowVisitor& visit) const
{
    // A row of the statement costs several times what a row of FTS5's own walk of a trigram's list does. So the
    // statement that tests each row that it finds is asked first, which a rare text ends; once it has found many, the
    // text is common, and the list of each trigram is walked all the way instead, which reads about what the statement
    // would: only a list far longer than the others' is read whole where the statement would skip in it.
    constexpr size_t kManyRows = 250;
    QByteArray columns;
    for (const qint32 column : lookup.columns)
        columns.append(reinterpret_cast<const char*>(&column), sizeof(column));
    QVariantList functionParameters{columns};
    for (const int offset : lookup.offsets)
        functionParameters << offset;
    const QString arguments = index.table + QString(", ?").repeated(functionParameters.size());
    Rows first;
    bool isCommon = false;
    const auto collect = [&](RowId row) {
        first.push_back(row);
        return !(isCommon = first.size() >= kManyRows);
    };
    if (lookup.offsets.size() <= 1) // One trigram is its own phrase.
        RETURN_IF_FAILED(lookUpText(index, lookup.query, collect));
    else
        RETURN_IF_FAILED(visitRows("SELECT rowid FROM " + index.table + " WHERE " + index.table + " MATCH ? AND " +
                                       text::kHoldsRunFunction + "(" + arguments + ")",
                                   QVariantList{QString::fromStdString(lookup.query)} + functionParameters, collect));
    if (!isCommon) {
        for (const RowId row : first) {
            if (!visit(row))
                break;
        }
        return {};
    }
    // The trigrams are walked in two parts, the second on a connection of its own beside the first where the read
    // allows it, and the rows where both parts begin at one place are those that hold the text.
    if (const size_t half = lookup.offsets.size() / 2; half > 0) {
        Result<text::RunPlaces> second = text::RunPlaces();
        auto beside = Store::beside([&](sqlite::Database& database) -> Result<> {
            second = runPlaces(database, index, lookup, columns, half, lookup.offsets.size());
            return {};
        });
        if (beside) {
            const Result<text::RunPlaces> firstPart = runPlaces(*m_database, index, lookup, columns, 0, half);
            const Result<> besideEnded = beside->get();
            RETURN_IF_FAILED(firstPart);
            if (besideEnded && second) {
                for (const RowId row : text::rowsInBoth(*firstPart, *second)) {
                    if (!visit(row))
                        break;
                }
                return {};
            }
            // The other connection could not read: this one walks the whole text by itself.
        }
    }
    bool goesOn = true;
    return m_database->forEachRow("SELECT " + QString(text::kRowsWithRunFunction) + "(" + arguments + ") FROM " +
                                      index.table + " WHERE " + index.table + " MATCH ? LIMIT 1",
                                  functionParameters +
                                      QVariantList{QString::fromStdString(lookup.walkQuery(0, lookup.offsets.size()))},
                                  [&](const sqlite::Row& found) {
                                      const QByteArrayView rows = found.bytes(0);
                                      for (qsizetype byte = 0; goesOn && byte + qsizetype(sizeof(RowId)) <= rows.size();
                                           byte += qsizetype(sizeof(RowId))) {
                                          RowId row = 0;
                                          std::memcpy(&row, rows.data() + byte, sizeof(row));
                                          goesOn = visit(row);
                                      }
                                      return false;
                                  });
}

Result<> Collection::findInTexts(const Index& index, const std::vector<int>& columns, const std::string& folded,
                                 const RowVisitor& visit) const
{
    // The index's own copy of its columns: a few bytes a row, where a document has thousands.
    QStringList conditions;
    for (const int column : columns)
        conditions << "instr(c" + QString::number(column) + ", ?1) > 0";
    return visitRows("SELECT id FROM " + index.table + "_content WHERE " + conditions.join(" OR ") + " ORDER BY id",
                     {QString::fromStdString(folded)}, visit);
}

Result<> Collection::looseRows(const Index& index, const RowVisitor& visit) const
{
    return visitRows("SELECT document FROM " + looseTable(index.table) + " ORDER BY document", {}, visit);
}

Result<> Collection::changeEntries(const Index& index, RowId row, const std::vector<OrderKey>& oldKeys,
                                   const std::vector<OrderKey>& newKeys)
{
    if (index.kind == Index::Kind::Text) {
        // The columns, and last whether the row is loose.
        if (!oldKeys.empty()) {
            RETURN_IF_FAILED(m_database->execute("DELETE FROM " + index.table + " WHERE rowid = ?", {row}));
            if (!oldKeys.back().empty())
                RETURN_IF_FAILED(
                    m_database->execute("DELETE FROM " + looseTable(index.table) + " WHERE document = ?", {row}));
        }
        if (newKeys.empty())
            return {};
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
        RETURN_IF_FAILED(recount(index, key, 1));
    }
    return {};
}

Result<> Collection::reindex(RowId row, std::optional<Document> before, std::optional<Document> after)
{
    for (const Index& index : *m_indexes) {
        if (index.filledTo && row > *index.filledTo)
            continue; // Its build comes to the row later, and takes the document as it is then.
        const auto oldKeys = before ? index.keysOf(*before) : std::vector<OrderKey>();
        const auto newKeys = after ? index.keysOf(*after) : std::vector<OrderKey>();
        if (oldKeys != newKeys)
            RETURN_IF_FAILED(changeEntries(index, row, oldKeys, newKeys));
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
    RETURN_IF_FAILED(reindex(*row, std::nullopt, document));
    ++m_documentDelta;
    return {};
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
    RETURN_IF_FAILED(reindex(row, document, std::nullopt));
    --m_documentDelta;
    return {};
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
