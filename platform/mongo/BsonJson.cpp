#include "platform/mongo/BsonJson.h"

#include "platform/mongo/Bson.h"

#include <cmath>

namespace mongo {
namespace {

void appendText(QByteArray& json, const char* text, uint32_t length)
{
    static constexpr char kHex[] = "0123456789abcdef";
    json += '"';
    const char* run = text;
    const auto flush = [&](const char* end) { json.append(run, end - run); };
    for (const char* at = text; at < text + length; ++at) {
        const auto byte = static_cast<unsigned char>(*at);
        if (byte >= 0x20 && byte != '"' && byte != '\\')
            continue;
        flush(at);
        run = at + 1;
        switch (byte) {
        case '"':
            json += "\\\"";
            break;
        case '\\':
            json += "\\\\";
            break;
        case '\b':
            json += "\\b";
            break;
        case '\f':
            json += "\\f";
            break;
        case '\n':
            json += "\\n";
            break;
        case '\r':
            json += "\\r";
            break;
        case '\t':
            json += "\\t";
            break;
        default:
            json += "\\u00";
            json += kHex[byte >> 4];
            json += kHex[byte & 0xf];
        }
    }
    flush(text + length);
    json += '"';
}

bool appendValue(QByteArray& json, const bson_iter_t& field);

bool appendMembers(QByteArray& json, const bson_iter_t& container, bool isArray)
{
    bson_iter_t member;
    json += isArray ? '[' : '{';
    bool isFirst = true;
    if (bson_iter_recurse(&container, &member)) {
        while (bson_iter_next(&member)) {
            if (!isFirst)
                json += ',';
            isFirst = false;
            if (!isArray) {
                appendText(json, bson_iter_key(&member), bson_iter_key_len(&member));
                json += ':';
            }
            if (!appendValue(json, member))
                return false;
        }
    }
    json += isArray ? ']' : '}';
    return true;
}

bool appendValue(QByteArray& json, const bson_iter_t& field)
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
        json += QByteArray::number(qint64(bson_iter_as_int64(&field)));
        return true;
    case BSON_TYPE_DOUBLE: {
        const double number = bson_iter_double(&field);
        if (!std::isfinite(number))
            return false;
        // As QJsonDocument writes it: a whole number within a double's exact range without a fraction.
        constexpr double kExactLimit = 9007199254740992.0;
        json += std::trunc(number) == number && std::abs(number) <= kExactLimit
                    ? QByteArray::number(qint64(number))
                    : QByteArray::number(number, 'g', QLocale::FloatingPointShortest);
        return true;
    }
    case BSON_TYPE_BOOL:
        json += bson_iter_bool(&field) ? "true" : "false";
        return true;
    case BSON_TYPE_OID:
        json += '"' + toText(*bson_iter_oid(&field)).toLatin1() + '"';
        return true;
    case BSON_TYPE_DATE_TIME:
    case BSON_TYPE_BINARY:
        return false;
    case BSON_TYPE_DOCUMENT:
        return appendMembers(json, field, false);
    case BSON_TYPE_ARRAY:
        return appendMembers(json, field, true);
    default:
        json += "null";
        return true;
    }
}

} // namespace

bool appendJson(QByteArray& json, const bson_t& document)
{
    bson_iter_t top;
    if (!bson_iter_init(&top, &document))
        return false;
    json += '{';
    bool isFirst = true;
    while (bson_iter_next(&top)) {
        if (!isFirst)
            json += ',';
        isFirst = false;
        appendText(json, bson_iter_key(&top), bson_iter_key_len(&top));
        json += ':';
        if (!appendValue(json, top))
            return false;
    }
    json += '}';
    return true;
}

} // namespace mongo
