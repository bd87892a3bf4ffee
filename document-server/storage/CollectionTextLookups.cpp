// A collection's lookups in its text indexes: by FTS5 query, by an unbroken run of text, by the words that hold a
// text, and in their own copy of their columns; and the upkeep of their tables of words.

#include "document-server/storage/CatalogTables.h"
#include "document-server/storage/Collection.h"

#include "document-server/Errors.h"
#include "document-server/storage/Store.h"
#include "document-server/storage/TextIndex.h"
#include "platform/sqlite/Database.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cstring>
#include <set>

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

/// The rows of a blob of 64-bit row numbers.
Rows rowsOf(QByteArrayView blob)
{
    Rows rows(size_t(blob.size()) / sizeof(RowId));
    if (!rows.empty())
        std::memcpy(rows.data(), blob.data(), rows.size() * sizeof(RowId));
    return rows;
}

} // namespace

Result<> Collection::addWordTables(sqlite::Database& database, const QString& table, size_t columns)
{
    const QString words = wordTable(table);
    const QString terms = termTable(table);
    const QString trigrams = termTrigramTable(table);
    // A word's list needs no places, nor a row its lengths: it only tells which rows hold the word in which columns.
    return database.executeScript(
        "CREATE VIRTUAL TABLE " + words + " USING fts5(" + columnList(columns) + ", content = '" + table +
        "_content', content_rowid = 'id', detail = column, columnsize = 0, tokenize = '" + text::kWordTokenizer +
        "'); INSERT INTO " + words + " (" + words + ") VALUES ('rebuild'); CREATE TABLE " + terms +
        " (id INTEGER PRIMARY KEY, term TEXT NOT NULL UNIQUE); CREATE VIRTUAL TABLE temp.vocabulary USING "
        "fts5vocab(main, " +
        words + ", row); INSERT INTO " + terms +
        " (term) SELECT term FROM temp.vocabulary; DROP TABLE temp.vocabulary; CREATE VIRTUAL TABLE " + trigrams +
        " USING fts5(term, content = '" + terms +
        "', content_rowid = 'id', columnsize = 0, tokenize = 'trigram case_sensitive 1'); INSERT INTO " + trigrams +
        " (" + trigrams + ") VALUES ('rebuild')");
}

Result<> Collection::changeWords(const Index& index, RowId row, std::span<const OrderKey> oldColumns,
                                 std::span<const OrderKey> newColumns)
{
    const QString words = wordTable(index.table);
    // The table reads its columns from the index's copy, so a row's words are taken out by the texts that put them in.
    const auto change = [&](std::span<const OrderKey> columns, const QString& command) {
        QVariantList values{row};
        for (const OrderKey& column : columns)
            values << QString::fromStdString(column);
        return m_database->execute("INSERT INTO " + words + " (" + words + ", rowid, " + columnList(columns.size()) +
                                       ") VALUES ('" + command + "'" + QString(", ?").repeated(values.size()) + ")",
                                   values);
    };
    if (!oldColumns.empty())
        RETURN_IF_FAILED(change(oldColumns, "delete"));
    if (newColumns.empty())
        return {};
    // The command of an insertion is no column: the statement's first value is the row.
    {
        QVariantList values{row};
        for (const OrderKey& column : newColumns)
            values << QString::fromStdString(column);
        RETURN_IF_FAILED(m_database->execute("INSERT INTO " + words + " (rowid, " + columnList(newColumns.size()) +
                                                 ") VALUES (?" + QString(", ?").repeated(newColumns.size()) + ")",
                                             values));
    }
    // The words of the texts as the table was given them, which hold no bytes that are not UTF-8.
    std::set<std::string> rowWords;
    for (const OrderKey& column : newColumns) {
        for (std::string& word : text::wordsOf(QString::fromStdString(column).toStdString()))
            rowWords.insert(std::move(word));
    }
    QJsonArray list;
    for (const std::string& word : rowWords)
        list.append(QString::fromStdString(word));
    // Mostly none is new: one statement for the row's words, and one for each word that it adds.
    std::vector<std::pair<qint64, QString>> added;
    RETURN_IF_FAILED(m_database->forEachRow(
        "INSERT INTO " + termTable(index.table) +
            " (term) SELECT value FROM json_each(?) WHERE true ON CONFLICT (term) DO NOTHING RETURNING id, term",
        {QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact))}, [&](const sqlite::Row& found) {
            added.emplace_back(found.integer(0), QString::fromUtf8(found.bytes(1).toByteArray()));
            return true;
        }));
    for (const auto& [id, word] : added)
        RETURN_IF_FAILED(m_database->execute(
            "INSERT INTO " + termTrigramTable(index.table) + " (rowid, term) VALUES (?, ?)", {id, word}));
    return {};
}

Result<std::optional<Rows>> Collection::wordRows(const Index& index, const text::RunLookup& lookup) const
{
    // Past these, the walk of many short lists costs more than the trigrams' few long ones.
    constexpr qsizetype kMostWords = 32;
    std::vector<std::string> words;
    RETURN_IF_FAILED(
        m_database->forEachRow("SELECT term FROM " + termTrigramTable(index.table) + " WHERE " +
                                   termTrigramTable(index.table) + " MATCH ? LIMIT ?",
                               // The text as one phrase of the words' single column: the words that hold it unbroken.
                               {QString::fromStdString(text::wordQuery({0}, 1, {lookup.text})), kMostWords + 1},
                               [&](const sqlite::Row& found) {
                                   words.emplace_back(found.bytes(0).toByteArray().toStdString());
                                   return true;
                               }));
    if (qsizetype(words.size()) > kMostWords)
        return std::optional<Rows>();
    if (words.empty())
        return std::optional(Rows());
    Rows rows;
    const QString table = wordTable(index.table);
    RETURN_IF_FAILED(
        m_database->forEachRow("SELECT " + QString(text::kWordRowsFunction) + "(" + table + ") FROM " + table +
                                   " WHERE " + table + " MATCH ? LIMIT 1",
                               {QString::fromStdString(text::wordQuery(lookup.columns, index.paths.size(), words))},
                               [&](const sqlite::Row& found) {
                                   rows = rowsOf(found.bytes(0));
                                   return false;
                               }));
    return std::optional(std::move(rows));
}

Result<> Collection::lookUpRun(const Index& index, const text::RunLookup& lookup, const RowVisitor& visit,
                               const Meanwhile& meanwhile) const
{
    // A row of the statement costs several times what a row of FTS5's own walk of a trigram's list does. So the
    // statement that tests each row that it finds is asked first, which a rare text ends; once it has found many, the
    // text is common, and the list of each trigram is walked all the way instead, which reads about what the statement
    // would: only a list far longer than the others' is read whole where the statement would skip in it.
    constexpr size_t kManyRows = 250;
    // A text that lies inside one word is found by the lists of the few words that hold it, which hold no places.
    if (text::isInOneWord(lookup.text)) {
        const Result<std::optional<Rows>> words = wordRows(index, lookup);
        RETURN_IF_FAILED(words);
        if (*words) {
            if (meanwhile)
                RETURN_IF_FAILED(meanwhile((*words)->size()));
            for (const RowId row : **words) {
                if (!visit(row))
                    break;
            }
            return {};
        }
    }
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
