#include "platform/mongo/Bson.h"
#include "platform/mongo/BsonJson.h"

#include "platform/Values.h"

#include <thread>

namespace {

/// libbson's own iterator, read the plain way.
QVariant plainValue(const bson_iter_t& field);

QVariantMap plainMap(bson_iter_t& fields)
{
    QVariantMap map;
    while (bson_iter_next(&fields)) {
        const QString key = QString::fromUtf8(bson_iter_key(&fields));
        if (!map.contains(key))
            map.insert(key, plainValue(fields));
    }
    return map;
}

QVariant plainValue(const bson_iter_t& field)
{
    bson_iter_t children;
    uint32_t size = 0;
    switch (bson_iter_type(&field)) {
    case BSON_TYPE_UTF8: {
        const char* text = bson_iter_utf8(&field, &size);
        return QString::fromUtf8(text, size);
    }
    case BSON_TYPE_INT32:
    case BSON_TYPE_INT64:
        return qint64(bson_iter_as_int64(&field));
    case BSON_TYPE_DOUBLE:
        return bson_iter_double(&field);
    case BSON_TYPE_BOOL:
        return bson_iter_bool(&field);
    case BSON_TYPE_OID:
        return mongo::toText(*bson_iter_oid(&field));
    case BSON_TYPE_DATE_TIME:
        return QDateTime::fromMSecsSinceEpoch(bson_iter_date_time(&field), Qt::UTC);
    case BSON_TYPE_BINARY: {
        const uint8_t* data = nullptr;
        bson_iter_binary(&field, nullptr, &size, &data);
        return QByteArray(reinterpret_cast<const char*>(data), size);
    }
    case BSON_TYPE_DOCUMENT:
        return bson_iter_recurse(&field, &children) ? plainMap(children) : QVariantMap();
    case BSON_TYPE_ARRAY: {
        QVariantList list;
        if (bson_iter_recurse(&field, &children)) {
            while (bson_iter_next(&children))
                list.append(plainValue(children));
        }
        return list;
    }
    default:
        return values::null();
    }
}

/// Equal, with a number that is not one equal to itself.
bool same(const QVariant& one, const QVariant& other)
{
    if (one.typeId() != other.typeId())
        return false;
    if (one.typeId() == QMetaType::Double)
        return std::bit_cast<quint64>(one.toDouble()) == std::bit_cast<quint64>(other.toDouble());
    if (values::isMap(one)) {
        const QVariantMap a = one.toMap();
        const QVariantMap b = other.toMap();
        return a.keys() == b.keys() &&
               std::ranges::all_of(a.keys(), [&](const QString& key) { return same(a[key], b[key]); });
    }
    if (values::isList(one)) {
        const QVariantList a = one.toList();
        const QVariantList b = other.toList();
        return a.size() == b.size() && std::ranges::equal(a, b, same);
    }
    return one == other;
}

/// The document as JSON, or "failed".
QByteArray json(const bson_t& document)
{
    QByteArray written;
    return mongo::appendJson(written, document) ? written : "failed";
}

/// The same, on a thread that has written no document before.
QByteArray jsonAlone(const bson_t& document)
{
    QByteArray written;
    std::thread([&] { written = json(document); }).join();
    return written;
}

} // namespace

/// Any bytes read without harm, a second time as the first, and a valid document as libbson's iterator reads it. Its
/// JSON is the same after any document before it, itself too, as on its own.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    bson_t document;
    if (!bson_init_static(&document, data, size))
        return 0;
    const QVariantMap first = mongo::toVariantMap(document);
    if (!same(mongo::toVariantMap(document), first))
        qFatal("A second reading differs from the first");
    bson_iter_t fields;
    if (bson_validate(&document, BSON_VALIDATE_NONE, nullptr) && bson_iter_init(&fields, &document) &&
        !same(plainMap(fields), first))
        qFatal("This reads otherwise than libbson's iterator reads it");
    const QByteArray alone = jsonAlone(document);
    if (json(document) != alone || json(document) != alone)
        qFatal("This is written as JSON otherwise after the documents before it");
    return 0;
}
