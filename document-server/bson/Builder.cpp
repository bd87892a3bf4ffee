/*
 * Builds BSON in a single string. The typed adders encode their value and end in `add`, which puts
 * the field into the innermost open document and rewrites the length of each open one. `open` adds
 * an empty document and pushes a level for it, and `close` pops that level without touching the
 * bytes, since the lengths are already right.
 */
#include "document-server/bson/Builder.h"

namespace docserver {

Builder& Builder::add(std::string_view name, Value value)
{
    // The innermost document's zero becomes the field's type; those of the documents around it follow the field.
    const size_t enclosing = m_levels.size() - 1;
    m_bytes.resize(m_bytes.size() - enclosing);
    m_bytes.back() = char(value.type);
    m_bytes.append(name).append(1, '\0').append(value.bytes).append(enclosing + 1, '\0');
    // Adding the int32 `a` to an empty document keeps 4 of its 5 bytes, then adds the type, `a`
    // with its zero, 4 bytes of number and the end: the length becomes 12.
    for (size_t level = 0; level < m_levels.size(); ++level) {
        const size_t end = m_bytes.size() - level; // the level's zero is at end - 1
        qToLittleEndian(qint32(end - m_levels[level].start), m_bytes.data() + m_levels[level].start);
    }
    ++m_levels.back().count;
    return *this;
}

Builder& Builder::open(std::string_view name, Type type)
{
    add(name, {type, Document().bytes()});
    // The new document lies just before the zeros of the levels already open. For `a` opened in an
    // empty builder that is 13 - 1 - 5 = 7.
    m_levels.push_back({m_bytes.size() - m_levels.size() - Document().bytes().size()});
    return *this;
}

Builder& Builder::close()
{
    if (m_levels.size() > 1)
        m_levels.pop_back();
    return *this;
}

size_t Builder::addInt64Later(std::string_view name)
{
    addInt64(name, 0);
    // An offset outlasts a reallocation of the string, and later fields go behind the number, so
    // it stays right.
    return m_bytes.size() - m_levels.size() - sizeof(qint64);
}

void Builder::fillInt64(size_t at, qint64 number)
{
    qToLittleEndian(number, m_bytes.data() + at);
}

template <typename Number>
Builder& Builder::addNumber(std::string_view name, Type type, Number number)
{
    std::string bytes;
    appendLittleEndian(bytes, number);
    return add(name, {type, bytes});
}

Builder& Builder::addText(std::string_view name, std::string_view text)
{
    std::string bytes;
    // The length counts the closing zero: `ab` has 3.
    appendLittleEndian(bytes, qint32(text.size() + 1));
    bytes.append(text).append(1, '\0');
    return add(name, {Type::Text, bytes});
}

Builder& Builder::addBool(std::string_view name, bool truth)
{
    return addNumber(name, Type::Bool, quint8(truth));
}

Builder& Builder::addInt32(std::string_view name, qint32 number)
{
    return addNumber(name, Type::Int32, number);
}

Builder& Builder::addInt64(std::string_view name, qint64 number)
{
    return addNumber(name, Type::Int64, number);
}

Builder& Builder::addDouble(std::string_view name, double number)
{
    return addNumber(name, Type::Double, number);
}

Builder& Builder::addDocument(std::string_view name, const Builder& fields)
{
    return add(name, {Type::Document, fields.m_bytes});
}

Builder& Builder::addArray(std::string_view name, const Builder& elements)
{
    return add(name, {Type::Array, elements.m_bytes});
}

} // namespace docserver
