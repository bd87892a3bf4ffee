/*
 * Converts between property list data and Qt variants by way of libplist's node trees, and wraps
 * that in file access. Reading goes from bytes to a node tree, which parse() owns, and then
 * recursively to variants that no longer depend on the tree. Writing takes the opposite path
 * through toNode() and serialize(). The file functions build on each other, from read() over
 * readMap() to the variants that forgive a missing or damaged file, and keep errors distinct so
 * that each layer can tell which ones it may absorb.
 */
#include "platform/PropertyList.h"

#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Values.h"

#include <plist/plist.h>

namespace plist {

namespace {

// Malformed is for data that can't be parsed, WrongKind for a valid list whose root has another
// type than asked for.
enum ErrorCode { Malformed = 1, WrongKind = 2 };

using Node = std::unique_ptr<void, decltype(&plist_free)>;

// For memory that libplist allocates and leaves to the caller to free.
template <typename T>
using Allocated = std::unique_ptr<T, decltype(&std::free)>;

/// Property lists count time from 2001.
constexpr qint64 kEpochMilliseconds = 978307200000;

QVariant toVariant(plist_t node);

QVariantMap toMap(plist_t node)
{
    plist_dict_iter iterator = nullptr;
    plist_dict_new_iter(node, &iterator);
    // The iterator and each key are the caller's to free, but the values still belong to the tree
    // and must not be freed here.
    const Allocated<void> iteratorOwner(iterator, std::free);
    QVariantMap map;
    for (;;) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(node, iterator, &key, &value);
        const Allocated<char> keyOwner(key, std::free);
        // A missing value is how libplist marks the end of the dictionary.
        if (!value)
            return map;
        map.insert(QString::fromUtf8(key), toVariant(value));
    }
}

QVariant toVariant(plist_t node)
{
    uint64_t size = 0;
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN:
        return plist_bool_val_is_true(node) != 0;
    case PLIST_UINT: {
        uint64_t bits = 0; // negative numbers arrive in two's complement
        plist_get_uint_val(node, &bits);
        // Brings the sign back: 64 set bits become -1.
        return static_cast<qint64>(bits);
    }
    case PLIST_REAL: {
        double number = 0;
        plist_get_real_val(node, &number);
        return number;
    }
    case PLIST_STRING:
        return QString::fromUtf8(plist_get_string_ptr(node, &size));
    case PLIST_DATA: {
        const char* bytes = plist_get_data_ptr(node, &size);
        return QByteArray(bytes, static_cast<qsizetype>(size));
    }
    case PLIST_DATE: {
        int32_t seconds = 0;
        int32_t microseconds = 0;
        plist_get_date_val(node, &seconds, &microseconds);
        // 1 second and 500000 microseconds give 978307200000 + 1000 + 500 milliseconds. The LL
        // makes the product 64 bits wide, as a large number of seconds would overflow 32.
        return QDateTime::fromMSecsSinceEpoch(kEpochMilliseconds + seconds * 1000LL + microseconds / 1000, Qt::UTC);
    }
    case PLIST_ARRAY: {
        QVariantList list;
        for (uint32_t index = 0; index < plist_array_get_size(node); ++index)
            list.append(toVariant(plist_array_get_item(node, index)));
        return list;
    }
    case PLIST_DICT:
        return toMap(node);
    default:
        // Node types without a counterpart here become an invalid variant instead of failing the
        // whole list.
        return {};
    }
}

// Makes a tree that the caller must free. Children pass into the ownership of the dictionary or
// array they are added to, so freeing the root is enough.
plist_t toNode(const QVariant& value)
{
    if (values::isMap(value)) {
        plist_t dictionary = plist_new_dict();
        const QVariantMap map = value.toMap();
        for (auto entry = map.begin(); entry != map.end(); ++entry) {
            // Property lists have no null, so such an entry is dropped. In an array this moves the
            // later elements forward.
            if (!values::isNull(*entry))
                plist_dict_set_item(dictionary, entry.key().toUtf8().constData(), toNode(*entry));
        }
        return dictionary;
    }
    if (values::isList(value)) {
        plist_t array = plist_new_array();
        for (const QVariant& element : value.toList()) {
            if (!values::isNull(element))
                plist_array_append_item(array, toNode(element));
        }
        return array;
    }
    // The order of these tests decides the node type: boolean first, then integer, then real.
    if (values::isBool(value))
        return plist_new_bool(value.toBool());
    if (values::isInteger(value))
        return plist_new_uint(static_cast<uint64_t>(value.toLongLong()));
    if (values::isNumber(value))
        return plist_new_real(value.toDouble());
    if (value.typeId() == QMetaType::QByteArray) {
        const QByteArray bytes = value.toByteArray();
        return plist_new_data(bytes.constData(), bytes.size());
    }
    if (value.typeId() == QMetaType::QDateTime) {
        const qint64 milliseconds = value.toDateTime().toMSecsSinceEpoch() - kEpochMilliseconds;
        // 1500 milliseconds become 1 second and 500000 microseconds. Before 2001 both parts are
        // negative or zero, and toVariant() adds them up again.
        return plist_new_date(static_cast<int32_t>(milliseconds / 1000),
                              static_cast<int32_t>(milliseconds % 1000 * 1000));
    }
    // Whatever matched no test above is written as its text.
    return plist_new_string(value.toString().toUtf8().constData());
}

Error wrongKind(const QString& path)
{
    return {kErrorDomain, WrongKind, formatText("%@ does not hold what was expected.", path)};
}

} // namespace

Result<QVariant> parse(const QByteArray& data)
{
    const QByteArrayView byteOrderMark("\xEF\xBB\xBF");
    // The check for "bplist" below looks at the very first bytes, so a byte order mark has to go
    // first.
    const QByteArray body = data.startsWith(byteOrderMark) ? data.sliced(byteOrderMark.size()) : data;
    plist_t root = nullptr;
    plist_from_memory(body.constData(), static_cast<uint32_t>(body.size()), &root);
    const Node owner(root, plist_free);
    // libplist takes XML that breaks off between two elements for a shorter list.
    const bool isCutOff = !body.startsWith("bplist") && body.contains("<plist") && !body.contains("</plist>");
    // A tree that was built from cut-off XML is still freed by `owner`.
    if (!root || isCutOff)
        return Error{kErrorDomain, Malformed, "The data is not a property list."};
    return toVariant(root);
}

QByteArray serialize(const QVariant& value, Format format)
{
    const Node root(toNode(value), plist_free);
    char* bytes = nullptr;
    uint32_t size = 0;
    (format == Format::Xml ? plist_to_xml : plist_to_bin)(root.get(), &bytes, &size);
    const Allocated<char> owner(bytes, std::free);
    // The bytes are copied into the result before `owner` frees them.
    return {bytes, size};
}

Result<QVariant> read(const QString& path)
{
    const Result<QByteArray> bytes = files::read(path);
    // Errors of the file access pass through unchanged, so that callers can still recognise a
    // missing file.
    RETURN_IF_FAILED(bytes);
    Result<QVariant> value = parse(*bytes);
    // The parser's own error doesn't know the file, so it is replaced by one that names the path.
    if (!value)
        return Error{kErrorDomain, Malformed, formatText("%@ is damaged: it is not a property list.", path)};
    return value;
}

Result<QVariantMap> readMap(const QString& path)
{
    const Result<QVariant> value = read(path);
    RETURN_IF_FAILED(value);
    if (!values::isMap(*value))
        return wrongKind(path);
    return value->toMap();
}

Result<QVariantList> readList(const QString& path)
{
    const Result<QVariant> value = read(path);
    RETURN_IF_FAILED(value);
    if (!values::isList(*value))
        return wrongKind(path);
    return value->toList();
}

Result<QVariantMap> readMapOrEmpty(const QString& path)
{
    Result<QVariantMap> map = readMap(path);
    // Only a missing file becomes an empty map; damage and a wrong root type stay errors.
    return !map && map.error().isNotFound() ? QVariantMap() : map;
}

Result<QVariantMap> readMapOrSetAside(const QString& path)
{
    Result<QVariantMap> map = readMapOrEmpty(path);
    if (map)
        return map;
    // Any error other than a missing file leads here, a wrong root type included. The empty map is
    // returned only after the file has been moved, since the caller may save over the path next.
    const Result<QString> newPath = files::setAside(path);
    RETURN_IF_FAILED(newPath);
    logLine("%@ It was kept as %@.", map.error(), *newPath);
    return QVariantMap();
}

Result<> write(const QString& path, const QVariant& value, Format format)
{
    return files::write(path, serialize(value, format));
}

} // namespace plist
