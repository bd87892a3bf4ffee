#pragma once

#include "platform/Result.h"

#include <QStringList>

class Predicate;

/// The catalog's database, in `QVariant` terms.
///
/// Object IDs cross as text: a top-level "_id" of 24 lower-case hexadecimal digits, in a document or a filter, is an
/// object ID inside the database, and every object ID is read back as such a text.
namespace mongo {

/// A query document in MongoDB's language. The empty one matches everything.
using Filter = QVariantMap;

/// A fresh object ID. Any thread.
QString newObjectId();

/// Whether the text is 24 hexadecimal digits, in either case.
bool isObjectId(QStringView text);

/// Selects the document with this ID, or those with any of these IDs.
Filter byId(const QString& id);
Filter byIds(const QStringList& ids);

/// Selects exactly the documents that the predicate accepts. Fails with `Predicate::Untranslatable`.
Result<Filter> translate(const Predicate& predicate);

enum class Order { Ascending = 1, Descending = -1 };

/// A dotted key with a direction: the order of a search, or the key of an index.
struct SortKey {
    QString key;
    Order order = Order::Ascending;
};

/// Which of the matching documents to fetch, and how much of each.
struct FindOptions {
    qint64 skip = 0;
    qint64 limit = 0;            ///< 0 is no limit.
    std::optional<SortKey> sort; ///< Without it, the database's natural order.
    QStringList fields;          ///< Dotted keys to return beside "_id"; whole documents when empty.
};

} // namespace mongo
