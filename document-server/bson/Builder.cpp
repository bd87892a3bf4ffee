#include "document-server/bson/Builder.h"

namespace docserver {

Builder& Builder::add(std::string_view name, Value value)
{
    m_bytes.back() = char(value.type);
    m_bytes.append(name).append(1, '\0').append(value.bytes).append(1, '\0');
    qToLittleEndian(qint32(m_bytes.size()), m_bytes.data());
    ++m_count;
    return *this;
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
