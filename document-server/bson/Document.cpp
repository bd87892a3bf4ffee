/*
 * Reads BSON in place, without copying: values and names are views into the caller's bytes, which
 * must outlive them. `validated` walks a document and all that is nested in it once, checking each
 * size against the bytes that are left. The iterator and `operator[]` then step with `takeField`,
 * which relies on that check and looks at no bounds itself. Both stop at the missing field that it
 * gives at the end.
 */
#include "document-server/bson/Document.h"

#include <cmath>
#include <cstring>

namespace docserver {
namespace {

constexpr size_t kLengthSize = sizeof(qint32);
constexpr size_t kObjectIdSize = 12;
// Larger than any remainder, so the size check in `checkedValueSize` also refuses unknown types. A
// zero type byte before the document's end is refused the same way; `takeField` would take it for
// the end.
constexpr size_t kUnknownType = std::string_view::npos;

bool startsWithLength(Type type)
{
    return type == Type::Text || type == Type::Document || type == Type::Array || type == Type::Binary;
}

// The stored length of a document counts its own 4 bytes, that of a text or a binary doesn't, and
// a binary has one more byte before its content. Lengths are read as unsigned, so a document's
// length of -1 becomes 4294967295 and fails the size check.
[[gnu::always_inline]] inline size_t valueSize(Type type, const char* value)
{
    switch (type) {
    case Type::Text:
        return kLengthSize + qFromLittleEndian<quint32>(value);
    case Type::Document:
    case Type::Array:
        return qFromLittleEndian<quint32>(value);
    case Type::Binary:
        return kLengthSize + 1 + qFromLittleEndian<quint32>(value);
    case Type::Double:
    case Type::Date:
    case Type::Timestamp:
    case Type::Int64:
        return sizeof(qint64);
    case Type::Int32:
        return sizeof(qint32);
    case Type::ObjectId:
        return kObjectIdSize;
    case Type::Bool:
        return 1;
    case Type::Null:
        return 0;
    case Type::Regex: {
        const size_t pattern = std::strlen(value) + 1;
        return pattern + std::strlen(value + pattern) + 1;
    }
    default:
        return kUnknownType;
    }
}

/// Reads the field at `position` and steps over it. At the end of the document it gives a missing one.
[[gnu::always_inline]] inline Field takeField(const char*& position)
{
    // The zero that ends a document reads as `Missing`. The position stays on it, so that another
    // call gives a missing field again.
    const auto type = Type(*position);
    if (type == Type::Missing)
        return {};
    const std::string_view name(position + 1);
    const char* value = name.data() + name.size() + 1;
    position = value + valueSize(type, value);
    return {name, {type, {value, position}}};
}

bool isWellFormed(std::string_view document, int depth);

/// The size of the value that `rest` begins with, if all of it is there and sound.
std::optional<size_t> checkedValueSize(Type type, std::string_view rest, int depth)
{
    // `valueSize` reads the length before anything is known of the value, so its 4 bytes must be
    // there.
    if (startsWithLength(type) && rest.size() < kLengthSize)
        return std::nullopt;
    // `valueSize` measures both strings of a regex with `strlen`, which would run past the end if
    // either zero were missing.
    if (type == Type::Regex) {
        const size_t patternEnd = rest.find('\0');
        if (patternEnd == rest.npos || rest.find('\0', patternEnd + 1) == rest.npos)
            return std::nullopt;
    }
    const size_t size = valueSize(type, rest.data());
    if (size > rest.size())
        return std::nullopt;
    const Value value{type, rest.substr(0, size)};
    // A text of length 0 has no room even for its closing zero, which `text` cuts off unseen.
    if (type == Type::Text && (size == kLengthSize || value.bytes.back() != '\0'))
        return std::nullopt;
    if (value.isContainer() && !isWellFormed(value.bytes, depth + 1))
        return std::nullopt;
    return size;
}

bool isWellFormed(std::string_view document, int depth)
{
    if (depth > kMaxNesting || document.size() <= kLengthSize || document.back() != '\0')
        return false;
    // Without the length and the final zero, the fields must fill the rest exactly.
    std::string_view rest = document.substr(kLengthSize, document.size() - kLengthSize - 1);
    while (!rest.empty()) {
        const auto type = Type(rest.front());
        const size_t nameEnd = rest.find('\0', 1);
        if (nameEnd == rest.npos)
            return false;
        rest.remove_prefix(nameEnd + 1);
        const auto size = checkedValueSize(type, rest, depth);
        if (!size)
            return false;
        rest.remove_prefix(*size);
    }
    return true;
}

} // namespace

std::string_view Value::text() const
{
    return type == Type::Text ? bytes.substr(kLengthSize, bytes.size() - kLengthSize - 1) : std::string_view();
}

Document Value::document() const
{
    return isContainer() ? Document(bytes) : Document();
}

std::optional<qint64> Value::integer() const
{
    if (type == Type::Int32)
        return readLittleEndian<qint32>(bytes);
    if (type == Type::Int64)
        return readLittleEndian<qint64>(bytes);
    if (type != Type::Double)
        return std::nullopt;
    const auto number = readLittleEndian<double>(bytes);
    // NaN fails the first comparison, as it equals nothing, and infinity the second. The bound
    // keeps the cast within range: 3.0 gives 3, while 3.5 and 2^63 give nothing.
    return std::trunc(number) == number && std::abs(number) < 0x1p63 ? std::optional(qint64(number)) : std::nullopt;
}

bool Value::isTrue() const
{
    // A fraction or NaN has no `integer`, and an empty optional differs from 0, so 0.5 is true.
    return type == Type::Bool ? bytes.front() != 0 : isNumber() && integer() != 0;
}

Document::Iterator& Document::Iterator::operator++()
{
    m_field = takeField(m_next);
    return *this;
}

std::optional<Document> Document::validated(std::string_view bytes)
{
    const auto size = checkedValueSize(Type::Document, bytes, 0);
    return size ? std::optional(Document(bytes.substr(0, *size))) : std::nullopt;
}

Value Document::operator[](std::string_view name) const
{
    // The innermost loop of every scan, hence without the iterator and its calls.
    for (const char* position = m_bytes.data() + kLengthSize;;) {
        const Field field = takeField(position);
        // The first of several fields with one name wins. If there is none, the missing value at
        // the end is returned.
        if (!field.value.exists() || field.name == name)
            return field.value;
    }
}

} // namespace docserver
