#pragma once

#include "document-server/bson/Document.h"
#include "platform/sqlite/Database.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <string_view>

/// How the catalog names the tables and columns of a collection's indexes, reads its own rows and binds bytes to its
/// statements: shared by the collection's files and by the upkeep of the catalog itself.
namespace docserver::catalogtables {

inline std::string_view bytesAt(const sqlite::Row& row, int column)
{
    const QByteArrayView bytes = row.bytes(column);
    return {bytes.data(), size_t(bytes.size())};
}

/// Bytes as a statement's parameter: a blob.
inline QVariant blob(std::string_view bytes)
{
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

/// The table of an index's entries.
inline QString indexTable(qint64 id)
{
    return "index_" + QString::number(id);
}

/// "c0, c1" for a text index of two fields.
inline QString columnList(size_t count)
{
    QStringList columns;
    for (size_t column = 0; column < count; ++column)
        columns << "c" + QString::number(column);
    return columns.join(", ");
}

/// Beside a text index: the rows whose texts are not all ASCII, on which a search still reads the document.
inline QString looseTable(const QString& indexTable)
{
    return indexTable + "_loose";
}

/// How far a text index's segments are merged into one since its build, in the column `merged`.
enum class MergeState { Unmerged = 0, Merging = 1, Merged = 2 }; // stored: the values are fixed

/// Whether an index's specification makes it a text index.
inline bool isTextSpecification(Document specification)
{
    return specification.first().value.type == Type::Text && specification.first().value.text() == "text";
}

} // namespace docserver::catalogtables
