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

/// Maps that begin with the same key but differ, such as those of clips and of stills, alternate in a page: each key
/// keeps the two shapes last used of the maps that begin with it.
constexpr size_t kShapesPerKey = 2;

/// A key that a thread has read, the last short text read under it, and the shapes of maps that began with it.
/// What is compared for each field read lies in its first two cache lines.
struct alignas(64) KeyEntry {
    KeyEntry* next = nullptr; ///< The key that followed this one when it was last read.
    uint32_t length = 0;
    uint32_t lastLength = UINT32_MAX;
    std::array<char, kLongestKeptKey> bytes{};
    QString text;
    std::array<char, kLongestSharedText> lastBytes{};
    QString lastText;
    std::array<std::unique_ptr<Shape>, kShapesPerKey> shapes; ///< The last used first.
    bool missedShape = false; ///< The last map that began with this key had none of those shapes.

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

/// Walks the elements of one document in place. libbson's iterator does the same through a call for each step and
/// each part of an element, which costs a page of documents more than the maps that it becomes. This one takes the
/// same elements as that one: it stops where that one stops, at the first element that does not fit, and reads an
/// embedded document by the length that it gives.
class Elements {
public:
    /// The elements of the `size` bytes at `data`, which begin with the document's length.
    Elements(const uint8_t* data, uint32_t size) : m_data(data), m_size(size) {}

    bool next(Element& element)
    {
        // Offsets are 64 bits wide, so that no sum of a length and an offset wraps.
        const uint64_t at = m_next;
        const uint64_t size = m_size;
        if (at >= size)
            return stop();
        const auto* keyEnd = static_cast<const uint8_t*>(std::memchr(m_data + at + 1, 0, size_t(size - at - 1)));
        if (at + 1 >= size || !keyEnd)
            return stop();
        const uint64_t value = uint64_t(keyEnd - m_data) + 1;
        const auto end = valueEnd(m_data[at], value);
        if (!end || *end >= size)
            return stop();
        element.type = m_data[at];
        element.key = reinterpret_cast<const char*>(m_data + at + 1);
        element.keyLength = uint32_t(keyEnd - (m_data + at + 1));
        element.value = m_data + value;
        element.valueLength = uint32_t(*end - value);
        m_next = *end;
        return true;
    }

private:
    bool stop()
    {
        m_next = m_size;
        return false;
    }

    uint64_t lengthAt(uint64_t at) const { return readLength(m_data + at); }

    /// Where a value of this type that starts at `at` ends, when it is well formed.
    std::optional<uint64_t> valueEnd(uint8_t type, uint64_t at) const
    {
        const uint64_t size = m_size;
        const bool hasLength = at + sizeof(uint32_t) < size;
        switch (type) {
        case BSON_TYPE_DOUBLE:
        case BSON_TYPE_DATE_TIME:
        case BSON_TYPE_TIMESTAMP:
        case BSON_TYPE_INT64:
            return at + 8;
        case BSON_TYPE_INT32:
            return at + 4;
        case BSON_TYPE_OID:
            return at + 12;
        case BSON_TYPE_DECIMAL128:
            return at + 16;
        case BSON_TYPE_NULL:
        case BSON_TYPE_UNDEFINED:
        case BSON_TYPE_MINKEY:
        case BSON_TYPE_MAXKEY:
            return at;
        case BSON_TYPE_BOOL: // Only 0 and 1.
            if (at >= size || m_data[at] > 1)
                return std::nullopt;
            return at + 1;
        case BSON_TYPE_UTF8:
        case BSON_TYPE_CODE:
        case BSON_TYPE_SYMBOL: { // A length that counts the closing null, which must be there.
            if (!hasLength)
                return std::nullopt;
            const uint64_t length = lengthAt(at);
            const uint64_t end = at + sizeof(uint32_t) + length;
            if (length == 0 || end >= size || m_data[end - 1] != 0)
                return std::nullopt;
            return end;
        }
        case BSON_TYPE_DOCUMENT:
        case BSON_TYPE_ARRAY: {
            if (!hasLength)
                return std::nullopt;
            const uint64_t length = lengthAt(at);
            if (length > size - at)
                return std::nullopt;
            return at + length;
        }
        case BSON_TYPE_BINARY: { // Its length, its subtype, and for the old subtype its length once more.
            if (!hasLength)
                return std::nullopt;
            const uint64_t length = lengthAt(at);
            if (length >= size - at - sizeof(uint32_t))
                return std::nullopt;
            if (m_data[at + sizeof(uint32_t)] == BSON_SUBTYPE_BINARY_DEPRECATED &&
                (length < sizeof(uint32_t) || lengthAt(at + sizeof(uint32_t) + 1) + sizeof(uint32_t) != length))
                return std::nullopt;
            return at + sizeof(uint32_t) + 1 + length;
        }
        case BSON_TYPE_REGEX: { // A pattern and its options, each closed by a null.
            const auto* pattern = static_cast<const uint8_t*>(std::memchr(m_data + at, 0, size_t(size - at)));
            if (!pattern)
                return std::nullopt;
            const uint64_t options = uint64_t(pattern - m_data) + 1;
            const auto* end = static_cast<const uint8_t*>(std::memchr(m_data + options, 0, size_t(size - options)));
            if (!end)
                return std::nullopt;
            return uint64_t(end - m_data) + 1;
        }
        case BSON_TYPE_DBPOINTER: { // A text, and then an object ID.
            if (!hasLength)
                return std::nullopt;
            const uint64_t length = lengthAt(at);
            if (length == 0 || length > size - at - sizeof(uint32_t) || m_data[at + sizeof(uint32_t) + length - 1] != 0)
                return std::nullopt;
            return at + sizeof(uint32_t) + length + 12;
        }
        case BSON_TYPE_CODEWSCOPE: { // Its whole length, a text, and a document whose lengths add up to it.
            constexpr uint64_t kShortest = 14;
            if (size < 19 || at >= size - kShortest)
                return std::nullopt;
            const uint64_t length = lengthAt(at);
            if (length < kShortest || length >= size - at || at + length >= size)
                return std::nullopt;
            const uint64_t textLength = lengthAt(at + 4);
            if (textLength == 0 || textLength >= size - at - 8 || at + 8 + textLength + 4 >= at + length)
                return std::nullopt;
            if (at + 8 + textLength + lengthAt(at + 8 + textLength) != at + length)
                return std::nullopt;
            return at + length;
        }
        default:
            return std::nullopt;
        }
    }

    const uint8_t* m_data;
    uint32_t m_size;
    uint32_t m_next = sizeof(uint32_t); ///< Past the document's length.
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

/// The shape of these fields, which begin with `first`, if it is one that this key keeps. A shape that is new is kept
/// when it is met twice running, so that a map of a shape that comes only once in a while costs no more than before.
const Shape* shapeFor(KeyEntry& first, const Fields& fields)
{
    auto& shapes = first.shapes;
    const auto known =
        std::ranges::find_if(shapes, [&](const auto& shape) { return shape && hasShape(*shape, fields); });
    if (known != shapes.end()) {
        std::rotate(shapes.begin(), known, known + 1);
        first.missedShape = false;
        return shapes.front().get();
    }
    if (!std::exchange(first.missedShape, true))
        return nullptr;
    auto shape = shapeOf(fields);
    if (!shape)
        return nullptr;
    std::rotate(shapes.begin(), shapes.end() - 1, shapes.end());
    shapes.front() = std::move(shape);
    first.missedShape = false;
    return shapes.front().get();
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
    if (const Shape* shape = shapeable ? shapeFor(*fields.front().key, fields) : nullptr) {
        std::map<QString, QVariant> map(shape->blank);
        auto node = map.begin();
        for (const qsizetype place : shape->places)
            (node++)->second = std::move(fields[place].value);
        return QVariantMap(std::move(map));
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

/// The elements of a value that is a document, by the length that it gives.
Elements elementsOf(const Element& element)
{
    return Elements(element.value, element.valueLength);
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
    case BSON_TYPE_DOCUMENT:
        return holding(readMap(elementsOf(element), state));
    case BSON_TYPE_ARRAY: {
        QVariantList list;
        Elements elements = elementsOf(element);
        for (Element child; elements.next(child);)
            list.append(readValue(child, state, nullptr));
        return holding(std::move(list));
    }
    default:
        return values::null();
    }
}

/// Cleared with the thread's own objects. A plain flag, so that it can still be read after them.
thread_local bool hasThreadState = true;

/// The state that a thread keeps; none once its own objects are being destroyed, which for the main thread at an
/// exit comes before the statics whose destructors still read the replies of their database.
ReaderState* threadState()
{
    struct Kept {
        ReaderState state;
        ~Kept() { hasThreadState = false; }
    };
    if (!hasThreadState)
        return nullptr;
    thread_local Kept kept;
    return &kept.state;
}

} // namespace

QVariantMap toVariantMap(const bson_t& document)
{
    // As libbson's iterator, which trusts the document's own length.
    constexpr uint32_t kEmptyLength = 5;
    if (document.len < kEmptyLength)
        return {};
    const Elements elements(bson_get_data(&document), document.len);
    if (ReaderState* state = threadState())
        return readMap(elements, *state);
    ReaderState state;
    return readMap(elements, state);
}

} // namespace mongo
