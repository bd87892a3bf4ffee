// A collection's lookups in its text indexes: by FTS5 query, by an unbroken run of text, and in their own copy
// of their columns.

#include "document-server/storage/CatalogTables.h"
#include "document-server/storage/Collection.h"

#include "document-server/Errors.h"
#include "document-server/storage/Store.h"
#include "document-server/storage/TextIndex.h"
#include "platform/sqlite/Database.h"

#include <cstring>

namespace docserver {

using namespace catalogtables;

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

Result<> Collection::lookUpRun(const Index& index, const text::RunLookup& lookup, const RowVisitor& visit,
                               const Meanwhile& meanwhile) const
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
            // This connection's part mostly ends first, the other's thread having started later, on a cache that the
            // last write emptied.
            const Result<> meanwhileRan = firstPart && meanwhile ? meanwhile(firstPart->rows.size()) : Result<>();
            const Result<> besideEnded = beside->get(); // Before anything returns: it writes to `second`.
            RETURN_IF_FAILED(firstPart);
            RETURN_IF_FAILED(meanwhileRan);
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

} // namespace docserver
