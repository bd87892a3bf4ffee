#pragma once

#include "document-server/bson/Document.h"

#include <string>
#include <vector>

namespace docserver {

template <typename Number>
void appendLittleEndian(std::string& bytes, Number number)
{
    bytes.resize(bytes.size() + sizeof(Number));
    qToLittleEndian(number, bytes.data() + bytes.size() - sizeof(Number));
}

/// Writes a BSON document, which is whole after every step. Documents and arrays inside it may be written in place,
/// between `open` and `close`, so that what they hold is copied once: the fields added meanwhile go into the innermost.
class Builder {
public:
    Builder() : m_bytes(Document().bytes()) {}

    Builder& add(std::string_view name, Value value);
    Builder& addText(std::string_view name, std::string_view text);
    Builder& addBool(std::string_view name, bool truth);
    Builder& addInt32(std::string_view name, qint32 number);
    Builder& addInt64(std::string_view name, qint64 number);
    Builder& addDouble(std::string_view name, double number);
    Builder& addDocument(std::string_view name, const Builder& fields);
    Builder& addArray(std::string_view name, const Builder& elements);

    /// Begins a document or an array (`type`) inside the innermost one, which fields are added to until `close`.
    Builder& open(std::string_view name, Type type = Type::Document);
    Builder& close();

    /// Adds a number whose value is known later, and gives where `fillInt64` writes it.
    size_t addInt64Later(std::string_view name);
    void fillInt64(size_t at, qint64 number);

    /// Adds the next element of what is to be an array.
    Builder& push(Value value) { return add(std::to_string(m_levels.back().count), value); }
    Builder& push(const Builder& fields) { return push(fields.document().asValue()); }

    /// Makes room for `more` bytes, so that adding them moves none of those before.
    void reserve(size_t more) { m_bytes.reserve(m_bytes.size() + more); }

    /// Of the innermost document.
    qint64 count() const { return m_levels.back().count; }
    /// Of the whole.
    size_t size() const { return m_bytes.size(); }

    /// Valid until the next change.
    Document document() const { return Document(m_bytes); }

private:
    template <typename Number>
    Builder& addNumber(std::string_view name, Type type, Number number);

    struct Level {
        size_t start = 0;
        qint64 count = 0;
    };

    std::string m_bytes;
    /// The outermost document, and those open inside it. Each ends in its own zero, so the whole ends in one each.
    std::vector<Level> m_levels{Level()};
};

} // namespace docserver
