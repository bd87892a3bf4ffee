#include "platform/Values.h"
#include "platform/mongo/Bson.h"

#include <deque>

namespace mongo {
namespace {

/// Keys beyond this many, or longer than this, are read as fresh texts and not kept, so that documents of made-up keys
/// can't grow the table.
constexpr size_t kMostKeptKeys = 4'096;
constexpr uint32_t kLongestKeptKey = 48;

/// Texts of up to this many bytes are compared with the last text read under the same key, and shared when equal.
constexpr uint32_t kLongestSharedText = 32;

/// Maps of up to this many fields keep their shape. Larger ones are built key by key.
constexpr qsizetype kMostShapedFields = 64;

struct KeyEntry;

/// The keys of a map as last read, and a map of those keys with empty values. Copying that map builds the tree of
/// another with the same keys, without comparing a key or balancing the tree.
struct Shape {
    std::vector<const KeyEntry*> keys; ///< In the document's order.
    std::vector<qsizetype> places;     ///< For each key in the map's order, its place in the document.
    std::map<QString, QVariant> blank;
};

/// A key that a thread has read, the last short text read under it, and the shape of the last map that began with it.
/// What is compared for each field read lies in its first cache line.
struct alignas(64) KeyEntry {
    KeyEntry* next = nullptr; ///< The key that followed this one when it was last read.
    uint32_t length = 0;
    std::array<char, kLongestKeptKey> bytes{};
    QString text;
    uint32_t lastLength = UINT32_MAX;
    std::array<char, kLongestSharedText> lastBytes{};
    QString lastText;
    std::unique_ptr<Shape> shape;

    bool is(const char* key, uint32_t keyLength) const
    {
        return length == keyLength && std::memcmp(bytes.data(), key, keyLength) == 0;
    }
};

/// What one thread keeps between the documents that it reads. The documents of a reply nearly always have the same
/// keys in the same order, and many of their short texts are those of the document before (a file type, a codec, a
/// project): keys are held once and tried in the order last seen, and a text equal to the last under its key is
/// shared, which spares an allocation for each.
class ReaderState {
public:
    /// Nothing for a key that is not kept.
    KeyEntry* key(const char* bytes, uint32_t length)
    {
        if (m_last && m_last->next && m_last->next->is(bytes, length)) {
            m_last = m_last->next;
            return m_last;
        }
        KeyEntry* found = m_index.value(QByteArray::fromRawData(bytes, qsizetype(length)));
        if (!found && length <= kLongestKeptKey && m_entries.size() < kMostKeptKeys) {
            found = &m_entries.emplace_back();
            found->length = length;
            std::memcpy(found->bytes.data(), bytes, length);
            found->text = QString::fromUtf8(bytes, qsizetype(length));
            m_index.insert(QByteArray::fromRawData(found->bytes.data(), qsizetype(length)), found);
        }
        if (found) {
            if (m_last)
                m_last->next = found;
            m_last = found;
        }
        return found;
    }

    static QString text(KeyEntry* key, const char* bytes, uint32_t length)
    {
        if (!key || length > kLongestSharedText)
            return QString::fromUtf8(bytes, qsizetype(length));
        if (key->lastLength == length && std::memcmp(key->lastBytes.data(), bytes, length) == 0)
            return key->lastText;
        key->lastText = QString::fromUtf8(bytes, qsizetype(length));
        key->lastLength = length;
        std::memcpy(key->lastBytes.data(), bytes, length);
        return key->lastText;
    }

private:
    std::deque<KeyEntry> m_entries; // Stays in place as it grows, which the index's keys rely on.
    QHash<QByteArray, KeyEntry*> m_index;
    KeyEntry* m_last = nullptr;
};

/// A variant that takes the value over. `QVariant`'s own constructors copy it, which costs a shared count's two
/// atomic steps for each text, list and map.
template <typename T>
QVariant holding(T&& value)
{
    QVariant variant(QMetaType::fromType<T>());
    *static_cast<T*>(variant.data()) = std::forward<T>(value);
    return variant;
}

QVariant readValue(const bson_iter_t& field, ReaderState& state, KeyEntry* key);

/// A field of a map being read.
struct Field {
    const char* name;
    uint32_t length;
    KeyEntry* key; ///< Nothing for a key that is not kept.
    QVariant value;
};

/// Most maps' fields fit on the stack.
using Fields = QVarLengthArray<Field, 40>;

bool hasShape(const Shape& shape, const Fields& fields)
{
    return std::ranges::equal(shape.keys, fields, {}, {}, &Field::key);
}

/// The shape of these fields, with their keys in the order of the map. Nothing when two are the same key.
std::unique_ptr<Shape> shapeOf(const Fields& fields)
{
    auto shape = std::make_unique<Shape>();
    for (qsizetype place = 0; place < fields.size(); ++place) {
        shape->keys.push_back(fields[place].key);
        shape->places.push_back(place);
    }
    std::ranges::stable_sort(shape->places, {},
                             [&](qsizetype place) -> const QString& { return fields[place].key->text; });
    for (const qsizetype place : shape->places)
        shape->blank.emplace_hint(shape->blank.end(), fields[place].key->text, QVariant());
    if (qsizetype(shape->blank.size()) != fields.size())
        return nullptr;
    return shape;
}

QVariantMap readMap(bson_iter_t& iterator, ReaderState& state)
{
    Fields fields;
    bool shapeable = true;
    while (bson_iter_next(&iterator)) {
        const char* name = bson_iter_key(&iterator);
        const uint32_t length = bson_iter_key_len(&iterator);
        KeyEntry* key = state.key(name, length);
        shapeable = shapeable && key;
        fields.append({name, length, key, readValue(iterator, state, key)});
    }

    shapeable = shapeable && !fields.isEmpty() && fields.size() <= kMostShapedFields;
    if (shapeable) {
        auto& shape = fields.front().key->shape;
        if (!shape || !hasShape(*shape, fields))
            shape = shapeOf(fields);
        if (shape) {
            std::map<QString, QVariant> map(shape->blank);
            auto node = map.begin();
            for (const qsizetype place : shape->places)
                (node++)->second = std::move(fields[place].value);
            return QVariantMap(std::move(map));
        }
    }

    // Our own documents are stored in key order, so the hint nearly always spares the search. Of two fields with
    // the same key, the first is kept.
    std::map<QString, QVariant> map;
    for (Field& field : fields) {
        map.emplace_hint(map.end(), field.key ? field.key->text : QString::fromUtf8(field.name, field.length),
                         std::move(field.value));
    }
    return QVariantMap(std::move(map));
}

/// `key` is the one that the value is under, if any.
QVariant readValue(const bson_iter_t& field, ReaderState& state, KeyEntry* key)
{
    bson_iter_t children;
    uint32_t size = 0;
    switch (bson_iter_type(&field)) {
    case BSON_TYPE_UTF8: {
        const char* text = bson_iter_utf8(&field, &size);
        return holding(ReaderState::text(key, text, size));
    }
    case BSON_TYPE_INT32:
    case BSON_TYPE_INT64:
        return qint64(bson_iter_as_int64(&field));
    case BSON_TYPE_DOUBLE:
        return bson_iter_double(&field);
    case BSON_TYPE_BOOL:
        return bson_iter_bool(&field);
    case BSON_TYPE_OID:
        return holding(toText(*bson_iter_oid(&field)));
    case BSON_TYPE_DATE_TIME:
        return QDateTime::fromMSecsSinceEpoch(bson_iter_date_time(&field), Qt::UTC);
    case BSON_TYPE_BINARY: {
        const uint8_t* data = nullptr;
        bson_iter_binary(&field, nullptr, &size, &data);
        return holding(QByteArray(reinterpret_cast<const char*>(data), size));
    }
    case BSON_TYPE_DOCUMENT:
        return holding(bson_iter_recurse(&field, &children) ? readMap(children, state) : QVariantMap());
    case BSON_TYPE_ARRAY: {
        QVariantList list;
        if (bson_iter_recurse(&field, &children)) {
            while (bson_iter_next(&children))
                list.append(readValue(children, state, nullptr));
        }
        return holding(std::move(list));
    }
    default:
        return values::null();
    }
}

} // namespace

QVariantMap toVariantMap(const bson_t& document)
{
    thread_local ReaderState state;
    bson_iter_t fields;
    return bson_iter_init(&fields, &document) ? readMap(fields, state) : QVariantMap();
}

} // namespace mongo
