/*
 * Encodes BSON values as strings whose plain byte order is the order of the values.
 * `appendOrderKey` writes a kind byte and then content shaped so that earlier bytes decide first;
 * containers do this for each member in turn through `orderKey`. Since the keys are stored, a
 * change to the kinds or to an encoding no longer fits the indexes already written.
 */
#include "document-server/bson/OrderKey.h"

#include <bit>
#include <cmath>

namespace docserver {
namespace {

/// In MongoDB's order.
enum Kind : char {
    // The lowest byte, so that a container which ends sorts before one that goes on with another
    // member.
    kEnd,
    kEmptyArray,
    kNull,
    kNotANumber,
    kNumber,
    kText,
    kDocument,
    kArray,
    kBinary,
    kObjectId,
    kBool,
    kDate,
    kTimestamp,
    kRegex
};

constexpr quint64 kSignBit = 1ULL << 63;

template <typename Number>
void appendBigEndian(OrderKey& key, Number number)
{
    char bytes[sizeof(Number)];
    qToBigEndian(number, bytes);
    key.append(bytes, sizeof(Number));
}

/// The nearest double, then what rounding to it lost: date numbers have more digits than a double holds.
void appendNumber(OrderKey& key, Value value)
{
    const bool isDouble = value.type == Type::Double;
    const qint64 integer = isDouble ? 0 : *value.integer();
    const double nearest = isDouble ? readLittleEndian<double>(value.bytes) : double(integer);
    if (std::isnan(nearest)) {
        key += kNotANumber;
        return;
    }
    // Negative zero becomes 0.0, or two equal numbers would have different keys.
    const auto bits = std::bit_cast<quint64>(nearest == 0 ? 0.0 : nearest);
    // 9007199254740993 rounds to the double 9007199254740992 and loses 1. The key then ends in
    // 0x8001 rather than 0x8000 and sorts just after that double.
    const int lost = isDouble ? 0 : int(static_cast<long double>(integer) - nearest);
    key += kNumber;
    // Positive numbers get the top bit, negative ones are inverted so that larger magnitudes come
    // first: 1.0 begins with BFF0, -1.0 with 400F.
    appendBigEndian(key, bits & kSignBit ? ~bits : bits | kSignBit);
    appendBigEndian(key, quint16(lost + 0x8000));
}

/// Ends with a mark that no content holds, so that no key is the beginning of another.
void appendDelimited(OrderKey& key, std::string_view bytes)
{
    // A zero inside becomes 00 FF, above the end mark 00 01, so `a` sorts before `a` with a zero
    // behind it, and that before `ab`.
    for (size_t zero = 0; (zero = bytes.find('\0')) != bytes.npos; bytes.remove_prefix(zero + 1))
        key.append(bytes.substr(0, zero)).append("\0\xff", 2);
    key.append(bytes).append("\0\1", 2);
}

void appendContainer(OrderKey& key, Value value)
{
    key += value.type == Type::Array ? kArray : kDocument;
    for (const Field& field : value.document()) {
        const OrderKey member = orderKey(field.value);
        // Members of documents compare by kind, then name, then value, so the kind is written
        // ahead of the name as well.
        if (value.type == Type::Document)
            appendDelimited(key += member.front(), field.name);
        key += member;
    }
    key += kEnd;
}

} // namespace

void appendOrderKey(OrderKey& key, Value value)
{
    switch (value.type) {
    case Type::Missing:
    case Type::Null:
        key += kNull;
        break;
    case Type::Double:
    case Type::Int32:
    case Type::Int64:
        appendNumber(key, value);
        break;
    case Type::Text:
        appendDelimited(key += kText, value.text());
        break;
    case Type::Document:
    case Type::Array:
        appendContainer(key, value);
        break;
    case Type::Binary:
        // The size comes first: a shorter binary sorts before a longer one, whatever they hold.
        appendBigEndian(key += kBinary, quint32(value.bytes.size()));
        key.append(value.bytes.substr(sizeof(qint32)));
        break;
    case Type::ObjectId:
        (key += kObjectId).append(value.bytes);
        break;
    case Type::Bool:
        (key += kBool) += char(value.isTrue());
        break;
    case Type::Date:
        // Dates are signed. Flipping the sign bit puts -1 (7FFF...) before 0 (8000...).
        appendBigEndian(key += kDate, readLittleEndian<quint64>(value.bytes) ^ kSignBit);
        break;
    case Type::Timestamp:
        appendBigEndian(key += kTimestamp, readLittleEndian<quint64>(value.bytes));
        break;
    case Type::Regex:
        appendDelimited(key += kRegex, value.bytes);
        break;
    }
}

OrderKey orderKey(Value value)
{
    OrderKey key;
    appendOrderKey(key, value);
    return key;
}

OrderKey emptyArraySortKey()
{
    return OrderKey(1, kEmptyArray);
}

} // namespace docserver
