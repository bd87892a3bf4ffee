#pragma once

#include "document-server/bson/Document.h"

#include <string>

namespace docserver {

template <typename Number>
void appendLittleEndian(std::string& bytes, Number number)
{
    bytes.resize(bytes.size() + sizeof(Number));
    qToLittleEndian(number, bytes.data() + bytes.size() - sizeof(Number));
}

/// Writes a BSON document, which is whole after every step.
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

    /// Adds the next element of what is to be an array.
    Builder& push(Value value) { return add(std::to_string(m_count), value); }
    Builder& push(const Builder& fields) { return push(fields.document().asValue()); }

    qint64 count() const { return m_count; }
    size_t size() const { return m_bytes.size(); }

    /// Valid until the next change.
    Document document() const { return Document(m_bytes); }

private:
    template <typename Number>
    Builder& addNumber(std::string_view name, Type type, Number number);

    std::string m_bytes;
    qint64 m_count = 0;
};

} // namespace docserver
