#include "platform/mongo/BsonJson.h"

#include <QLocale>

#include <charconv>
#include <cmath>
#include <cstring>

namespace mongo {
namespace {

/// Writes straight into the room at the end of a byte array, which grows as a vector's does, and leaves the array
/// holding exactly what was written. A page's documents are written one after another into the same array, so that
/// after its first few each costs no allocation.
class Output {
public:
    explicit Output(QByteArray& json) : m_json(json), m_size(json.size())
    {
        if (m_json.capacity() > m_size)
            open(m_json.capacity());
    }

    ~Output() { m_json.resize(m_size); }

    Q_DISABLE_COPY_MOVE(Output)

    /// At least `count` bytes that may be written, at the end of what was written.
    char* room(qsizetype count)
    {
        if (m_end - m_size < count)
            open(std::max(m_size + count, 2 * m_end));
        return m_data + m_size;
    }

    /// Counts what was written into `room`, up to `at`.
    void wrote(const char* at) { m_size = at - m_data; }

    void put(char byte)
    {
        *room(1) = byte;
        ++m_size;
    }

    void put(std::string_view text)
    {
        std::memcpy(room(qsizetype(text.size())), text.data(), text.size());
        m_size += qsizetype(text.size());
    }

private:
    static constexpr qsizetype kSmallest = 4096;

    void open(qsizetype size)
    {
        // QByteArray leaves the bytes that a resize adds unwritten.
        m_json.resize(m_size);
        m_json.reserve(std::max(size, kSmallest));
        m_json.resize(m_json.capacity());
        m_data = m_json.data();
        m_end = m_json.size();
    }

    QByteArray& m_json;
    qsizetype m_size;
    char* m_data = nullptr;
    qsizetype m_end = 0;
};

/// Whether any of the 8 bytes of `word` is a quote, a backslash or a control character, which a JSON text escapes.
bool needsEscape(uint64_t word)
{
    constexpr uint64_t kOnes = 0x0101010101010101;
    constexpr uint64_t kHighs = 0x8080808080808080;
    const auto hasZero = [](uint64_t bytes) { return (bytes - kOnes) & ~bytes & kHighs; };
    const uint64_t control = (word - kOnes * 0x20) & ~word & kHighs;
    return (hasZero(word ^ (kOnes * '"')) | hasZero(word ^ (kOnes * '\\')) | control) != 0;
}

/// Writes `byte` escaped, or as it is when it needs no escape.
char* putCharacter(char* at, unsigned char byte)
{
    static constexpr char kHex[] = "0123456789abcdef";
    if (byte >= 0x20 && byte != '"' && byte != '\\') {
        *at++ = char(byte);
        return at;
    }
    *at++ = '\\';
    switch (byte) {
    case '"':
    case '\\':
        *at++ = char(byte);
        break;
    case '\b':
        *at++ = 'b';
        break;
    case '\f':
        *at++ = 'f';
        break;
    case '\n':
        *at++ = 'n';
        break;
    case '\r':
        *at++ = 'r';
        break;
    case '\t':
        *at++ = 't';
        break;
    default:
        *at++ = 'u';
        *at++ = '0';
        *at++ = '0';
        *at++ = kHex[byte >> 4];
        *at++ = kHex[byte & 0xf];
    }
    return at;
}

void appendText(Output& json, const char* text, size_t length)
{
    // Each byte becomes at most six ("\u001f"); the room is asked for a stretch at a time, so that a long text
    // never needs six times its size at once.
    constexpr size_t kStretch = 4096;
    constexpr qsizetype kMostPerByte = 6;
    json.put('"');
    const char* from = text;
    const char* const end = text + length;
    while (from != end) {
        const char* const stretchEnd = from + std::min(kStretch, size_t(end - from));
        char* at = json.room(kMostPerByte * (stretchEnd - from));
        while (from != stretchEnd) {
            uint64_t word = 0;
            if (stretchEnd - from >= 8 && (std::memcpy(&word, from, sizeof word), !needsEscape(word))) {
                std::memcpy(at, &word, sizeof word);
                at += sizeof word;
                from += sizeof word;
            } else {
                at = putCharacter(at, static_cast<unsigned char>(*from++));
            }
        }
        json.wrote(at);
    }
    json.put('"');
}

void appendInteger(Output& json, qint64 number)
{
    constexpr qsizetype kMostDigits = 20; // with the sign
    char* const at = json.room(kMostDigits);
    json.wrote(std::to_chars(at, at + kMostDigits, number).ptr);
}

bool appendValue(Output& json, const bson_iter_t& field);

/// The members of a document or an array, each key followed by its value.
bool appendMembers(Output& json, const bson_iter_t& container, bool isArray)
{
    bson_iter_t member;
    json.put(isArray ? '[' : '{');
    bool isFirst = true;
    if (bson_iter_recurse(&container, &member)) {
        while (bson_iter_next(&member)) {
            if (!isFirst)
                json.put(',');
            isFirst = false;
            if (!isArray) {
                appendText(json, bson_iter_key(&member), bson_iter_key_len(&member));
                json.put(':');
            }
            if (!appendValue(json, member))
                return false;
        }
    }
    json.put(isArray ? ']' : '}');
    return true;
}

bool appendValue(Output& json, const bson_iter_t& field)
{
    uint32_t size = 0;
    switch (bson_iter_type(&field)) {
    case BSON_TYPE_UTF8: {
        const char* text = bson_iter_utf8(&field, &size);
        appendText(json, text, size);
        return true;
    }
    case BSON_TYPE_INT32:
    case BSON_TYPE_INT64:
        appendInteger(json, bson_iter_as_int64(&field));
        return true;
    case BSON_TYPE_DOUBLE: {
        const double number = bson_iter_double(&field);
        if (!std::isfinite(number))
            return false;
        // As QJsonDocument writes it: a whole number within a double's exact range without a fraction.
        constexpr double kExactLimit = 9007199254740992.0;
        if (std::trunc(number) == number && std::abs(number) <= kExactLimit)
            appendInteger(json, qint64(number));
        else
            json.put(QByteArray::number(number, 'g', QLocale::FloatingPointShortest).toStdString());
        return true;
    }
    case BSON_TYPE_BOOL:
        json.put(bson_iter_bool(&field) ? "true" : "false");
        return true;
    case BSON_TYPE_OID: {
        // Its hexadecimal digits between quotes; libbson ends them with a zero byte, which the closing quote replaces.
        constexpr qsizetype kDigits = 24;
        char* const at = json.room(kDigits + 3);
        at[0] = '"';
        bson_oid_to_string(bson_iter_oid(&field), at + 1);
        at[kDigits + 1] = '"';
        json.wrote(at + kDigits + 2);
        return true;
    }
    case BSON_TYPE_DATE_TIME:
    case BSON_TYPE_BINARY:
        return false;
    case BSON_TYPE_DOCUMENT:
        return appendMembers(json, field, false);
    case BSON_TYPE_ARRAY:
        return appendMembers(json, field, true);
    default:
        json.put("null");
        return true;
    }
}

} // namespace

bool appendJson(QByteArray& json, const bson_t& document)
{
    bson_iter_t top;
    if (!bson_iter_init(&top, &document))
        return false;
    Output output(json);
    output.put('{');
    bool isFirst = true;
    while (bson_iter_next(&top)) {
        if (!isFirst)
            output.put(',');
        isFirst = false;
        appendText(output, bson_iter_key(&top), bson_iter_key_len(&top));
        output.put(':');
        if (!appendValue(output, top))
            return false;
    }
    output.put('}');
    return true;
}

} // namespace mongo
