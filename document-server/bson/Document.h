#pragma once

#include <QtEndian>

#include <optional>
#include <string_view>

namespace docserver {

/// The largest document that can be stored, and how deeply one may nest.
inline constexpr size_t kMaxDocumentSize = 16 * 1024 * 1024;
inline constexpr int kMaxNesting = 200;

inline constexpr std::string_view kIdField = "_id";

/// The type bytes of BSON. `Missing` stands for a field that is not there.
enum class Type : quint8 {
    Missing = 0x00,
    Double = 0x01,
    Text = 0x02,
    Document = 0x03,
    Array = 0x04,
    Binary = 0x05,
    ObjectId = 0x07,
    Bool = 0x08,
    Date = 0x09,
    Null = 0x0A,
    Regex = 0x0B,
    Int32 = 0x10,
    Timestamp = 0x11,
    Int64 = 0x12,
};

template <typename Number>
Number readLittleEndian(std::string_view bytes)
{
    return qFromLittleEndian<Number>(bytes.data());
}

class Document;

/// A value inside a document, by reference.
struct Value {
    Type type = Type::Missing;
    std::string_view bytes;

    bool exists() const { return type != Type::Missing; }
    bool isNumber() const { return type == Type::Double || type == Type::Int32 || type == Type::Int64; }
    bool isContainer() const { return type == Type::Document || type == Type::Array; }

    std::string_view text() const;         ///< Empty unless it is a text.
    Document document() const;             ///< The fields of a document or an array; else none.
    std::optional<qint64> integer() const; ///< Nothing unless it is a whole number.
    bool isTrue() const;                   ///< True, or a number other than 0.
};

struct Field {
    std::string_view name;
    Value value;
};

/// A BSON document, by reference. Searches step over millions of fields, so it checks nothing as it goes: bytes from
/// outside come in through `validated`.
class Document {
public:
    class Iterator {
    public:
        explicit Iterator(const char* position) : m_next(position) { ++*this; }
        const Field& operator*() const { return m_field; }
        Iterator& operator++();
        bool operator==(std::default_sentinel_t) const { return !m_field.value.exists(); }

    private:
        const char* m_next;
        Field m_field;
    };

    Document() = default;
    explicit Document(std::string_view trustedBytes) : m_bytes(trustedBytes) {}

    /// The well-formed document that `bytes` begins with, if any.
    static std::optional<Document> validated(std::string_view bytes);

    std::string_view bytes() const { return m_bytes; }
    Value asValue() const { return {Type::Document, m_bytes}; }
    bool isEmpty() const { return m_bytes.size() == kEmpty.size(); }

    Iterator begin() const { return Iterator(m_bytes.data() + sizeof(qint32)); }
    std::default_sentinel_t end() const { return {}; }
    Field first() const { return *begin(); }
    Value operator[](std::string_view name) const;

private:
    static constexpr std::string_view kEmpty{"\5\0\0\0\0", 5};
    std::string_view m_bytes = kEmpty;
};

} // namespace docserver
