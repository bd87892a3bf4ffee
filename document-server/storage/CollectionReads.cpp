// A collection's reads: its documents, by scan or by row, and the walks of its indexes' entries.

#include "document-server/storage/CatalogTables.h"
#include "document-server/storage/Collection.h"

#include "document-server/Errors.h"
#include "platform/sqlite/Database.h"

#include <charconv>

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

bool isDamaged(std::string_view body)
{
    return body.size() <= sizeof(quint32) || readLittleEndian<quint32>(body) != body.size() || body.back() != '\0';
}

} // namespace

Result<> Collection::visitRows(const QString& sql, const QVariantList& parameters, const RowVisitor& visit) const
{
    return m_database->forEachRow(sql, parameters, [&](const sqlite::Row& row) { return visit(row.integer(0)); });
}

Result<> Collection::visitDocuments(const QString& condition, const QVariantList& parameters,
                                    const DocumentVisitor& visit) const
{
    return visitBodies("SELECT id, body FROM " + m_table + condition, parameters, visit);
}

Result<> Collection::visitBodies(const QString& sql, const QVariantList& parameters, const DocumentVisitor& visit) const
{
    if (!exists())
        return {};
    bool damaged = false;
    RETURN_IF_FAILED(m_database->forEachRow(sql, parameters, [&](const sqlite::Row& row) {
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

namespace {

/// The documents of an index's entries, in their order: the index is the outer loop (CROSS JOIN keeps it there), each
/// entry's document sought by its row.
QString walkedDocuments(const Index& index, const QString& table, const QString& condition, bool backwards)
{
    const QString order =
        backwards ? " ORDER BY walked.key DESC, walked.document DESC" : " ORDER BY walked.key, walked.document";
    return "SELECT stored.id, stored.body FROM " + index.table + " AS walked CROSS JOIN " + table +
           " AS stored ON stored.id = walked.document" + condition + order;
}

} // namespace

Result<> Collection::walkDocuments(const Index& index, bool backwards, const DocumentVisitor& visit) const
{
    return visitBodies(walkedDocuments(index, m_table, "", backwards), {}, visit);
}

Result<> Collection::walkDocuments(const Index& index, const KeyRange& range, bool backwards,
                                   const DocumentVisitor& visit) const
{
    return visitBodies(walkedDocuments(index, m_table, " WHERE walked.key >= ? AND walked.key < ?", backwards),
                       {blob(range.from), blob(range.to)}, visit);
}

Result<bool> Collection::walkWhere(const Index& index, bool backwards, size_t most,
                                   const std::vector<Membership>& memberships, const RowVisitor& visit) const
{
    // One walk, whose reader counts the entries that it passes, met or not: whether a row meets the memberships is a
    // column of each entry, read by its key in those indexes.
    QStringList meets;
    QVariantList parameters;
    for (const auto& [member, keys] : memberships) {
        meets << "EXISTS (SELECT 1 FROM " + member->table + " WHERE document = walked.document AND key IN (" +
                     QStringList(keys.size(), "?").join(", ") + "))";
        for (const OrderKey& key : keys)
            parameters << blob(key);
    }
    const QString order = backwards ? " ORDER BY key DESC, document DESC" : " ORDER BY key, document";
    const QString sql = "SELECT document, " + (meets.isEmpty() ? QString("1") : meets.join(" AND ")) + " FROM " +
                        index.table + " AS walked" + order;
    size_t walked = 0;
    bool isLeft = false;
    RETURN_IF_FAILED(m_database->forEachRow(sql, parameters, [&](const sqlite::Row& row) {
        if (walked++ == most) {
            isLeft = true;
            return false;
        }
        return row.integer(1) == 0 || visit(row.integer(0));
    }));
    return isLeft;
}

} // namespace docserver
