#include "platform/Values.h"
#include "platform/mongo/Bson.h"

#include <QtEndian>

#include <bit>
#include <deque>

namespace mongo {
namespace {

/// Keys beyond this many, or longer than this, are read as fresh texts and not kept, so that documents of made-up keys
/// can't grow the table.
constexpr size_t kMostKeptKeys = 4'096;
constexpr uint32_t kLongestKeptKey = 48;

/// Texts of up to this many bytes, an ID's 36 among them, are compared with the last text read under the same key,
/// and shared when equal.
constexpr uint32_t kLongestSharedText = 40;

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
/// What is compared for each field read lies in its first two cache lines.
struct alignas(64) KeyEntry {
    KeyEntry* next = nullptr; ///< The key that followed this one when it was last read.
    uint32_t length = 0;
    uint32_t lastLength = UINT32_MAX;
    std::array<char, kLongestKeptKey> bytes{};
    QString text;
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

/// One element of a BSON document, read in place.
struct Element {
    uint8_t type = 0;
    const char* key = nullptr;
    uint32_t keyLength = 0;
    const uint8_t* value = nullptr;
    uint32_t valueLength = 0;
};

uint32_t readLength(const uint8_t* at)
{
    uint32_t length = 0;
    std::memcpy(&length, at, sizeof length);
    return qFromLittleEndian(length);
}

/// Walks the elements of one document. libbson's iterator does the same through a call for each step and each part
/// of an element, which costs a page of documents more than the maps that it becomes; like it, this one stops at the
/// first element that does not fit in its document.
class Elements {
public:
    /// Nothing when the bytes are not a document.
    static std::optional<Elements> of(const uint8_t* data, size_t size)
    {
        constexpr size_t kEmptyLength = 5;
        if (size < kEmptyLength || readLength(data) != size || data[size - 1] != 0)
            return std::nullopt;
        return Elements(data + sizeof(uint32_t), data + size - 1);
    }

    bool next(Element& element)
    {
        if (m_at >= m_end)
            return false;
        element.type = *m_at++;
        const auto* keyEnd = static_cast<const uint8_t*>(std::memchr(m_at, 0, size_t(m_end - m_at)));
        if (!keyEnd)
            return stop();
        element.key = reinterpret_cast<const char*>(m_at);
        element.keyLength = uint32_t(keyEnd - m_at);
        m_at = keyEnd + 1;
        const auto length = valueLength(element.type);
        if (!length)
            return stop();
        element.value = m_at;
        element.valueLength = *length;
        m_at += *length;
        return true;
    }

private:
    Elements(const uint8_t* at, const uint8_t* end) : m_at(at), m_end(end) {}

    bool stop()
    {
        m_at = m_end;
        return false;
    }

    size_t left() const { return size_t(m_end - m_at); }

    /// The length of a value of this type at the current place, when it fits.
    std::optional<uint32_t> valueLength(uint8_t type) const
    {
        const auto fixed = [&](uint32_t length) -> std::optional<uint32_t> {
            return length <= left() ? std::optional(length) : std::nullopt;
        };
        const auto prefixed = [&](uint32_t extra) -> std::optional<uint32_t> {
            if (left() < sizeof(uint32_t))
                return std::nullopt;
            const uint64_t length = uint64_t(readLength(m_at)) + extra;
            return length <= left() ? std::optional(uint32_t(length)) : std::nullopt;
        };
        switch (type) {
        case BSON_TYPE_DOUBLE:
        case BSON_TYPE_DATE_TIME:
        case BSON_TYPE_TIMESTAMP:
        case BSON_TYPE_INT64:
            return fixed(8);
        case BSON_TYPE_INT32:
            return fixed(4);
        case BSON_TYPE_OID:
            return fixed(12);
        case BSON_TYPE_DECIMAL128:
            return fixed(16);
        case BSON_TYPE_BOOL: // Only 0 and 1.
            return left() >= 1 && m_at[0] <= 1 ? std::optional(1u) : std::nullopt;
        case BSON_TYPE_NULL:
        case BSON_TYPE_UNDEFINED:
        case BSON_TYPE_MINKEY:
        case BSON_TYPE_MAXKEY:
            return 0u;
        case BSON_TYPE_UTF8:
        case BSON_TYPE_CODE:
        case BSON_TYPE_SYMBOL: { // A length that counts the closing null, which must be there.
            const auto length = prefixed(sizeof(uint32_t));
            return length && *length > sizeof(uint32_t) && m_at[*length - 1] == 0 ? length : std::nullopt;
        }
        case BSON_TYPE_DOCUMENT:
        case BSON_TYPE_ARRAY: {
            const auto length = prefixed(0);
            return length && *length >= 5 && m_at[*length - 1] == 0 ? length : std::nullopt;
        }
        case BSON_TYPE_BINARY:
            return prefixed(sizeof(uint32_t) + 1);
        case BSON_TYPE_CODEWSCOPE: {
            const auto length = prefixed(0);
            return length && *length >= 4 ? length : std::nullopt;
        }
        case BSON_TYPE_DBPOINTER: {
            const auto length = prefixed(sizeof(uint32_t) + 12);
            return length && *length > sizeof(uint32_t) + 12 ? length : std::nullopt;
        }
        case BSON_TYPE_REGEX: { // A pattern and its options, each closed by a null.
            const auto* pattern = static_cast<const uint8_t*>(std::memchr(m_at, 0, left()));
            const auto* options =
                pattern ? static_cast<const uint8_t*>(std::memchr(pattern + 1, 0, size_t(m_end - pattern - 1)))
                        : nullptr;
            return options ? std::optional(uint32_t(options + 1 - m_at)) : std::nullopt;
        }
        default:
            return std::nullopt;
        }
    }

    const uint8_t* m_at;
    const uint8_t* m_end; ///< The document's closing null.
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

QVariant readValue(const Element& element, ReaderState& state, KeyEntry* key);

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

QVariantMap readMap(Elements elements, ReaderState& state)
{
    Fields fields;
    bool shapeable = true;
    for (Element element; elements.next(element);) {
        KeyEntry* key = state.key(element.key, element.keyLength);
        shapeable = shapeable && key;
        fields.append({element.key, element.keyLength, key, readValue(element, state, key)});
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

/// The document that a value is, or nothing.
std::optional<Elements> elementsOf(const Element& element)
{
    return Elements::of(element.value, element.valueLength);
}

qint64 readInteger(const uint8_t* at, size_t size)
{
    if (size == sizeof(qint32)) {
        qint32 value = 0;
        std::memcpy(&value, at, sizeof value);
        return qFromLittleEndian(value);
    }
    qint64 value = 0;
    std::memcpy(&value, at, sizeof value);
    return qFromLittleEndian(value);
}

/// `key` is the one that the value is under, if any.
QVariant readValue(const Element& element, ReaderState& state, KeyEntry* key)
{
    const uint8_t* value = element.value;
    switch (element.type) {
    case BSON_TYPE_UTF8: // After its length, and before its closing null.
        return holding(ReaderState::text(key, reinterpret_cast<const char*>(value + sizeof(uint32_t)),
                                         element.valueLength - sizeof(uint32_t) - 1));
    case BSON_TYPE_INT32:
        return readInteger(value, sizeof(qint32));
    case BSON_TYPE_INT64:
        return readInteger(value, sizeof(qint64));
    case BSON_TYPE_DOUBLE:
        return std::bit_cast<double>(quint64(readInteger(value, sizeof(qint64))));
    case BSON_TYPE_BOOL:
        return value[0] != 0;
    case BSON_TYPE_OID: {
        bson_oid_t id;
        std::memcpy(id.bytes, value, sizeof id.bytes);
        return holding(toText(id));
    }
    case BSON_TYPE_DATE_TIME:
        return QDateTime::fromMSecsSinceEpoch(readInteger(value, sizeof(qint64)), Qt::UTC);
    case BSON_TYPE_BINARY: {
        // After its length and its subtype. The old binary subtype holds its length once more.
        const auto* data = reinterpret_cast<const char*>(value + sizeof(uint32_t) + 1);
        uint32_t size = element.valueLength - sizeof(uint32_t) - 1;
        if (value[sizeof(uint32_t)] == BSON_SUBTYPE_BINARY_DEPRECATED) {
            if (size < sizeof(uint32_t))
                return holding(QByteArray());
            data += sizeof(uint32_t);
            size -= sizeof(uint32_t);
        }
        return holding(QByteArray(data, size));
    }
    case BSON_TYPE_DOCUMENT: {
        const auto elements = elementsOf(element);
        return holding(elements ? readMap(*elements, state) : QVariantMap());
    }
    case BSON_TYPE_ARRAY: {
        QVariantList list;
        if (auto elements = elementsOf(element)) {
            for (Element child; elements->next(child);)
                list.append(readValue(child, state, nullptr));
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
    const auto elements = Elements::of(bson_get_data(&document), document.len);
    return elements ? readMap(*elements, state) : QVariantMap();
}

} // namespace mongo
