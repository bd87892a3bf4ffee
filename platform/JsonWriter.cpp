/*
 * Appends a whole value tree to one byte buffer in a single walk. Each `write` overload makes a
 * fresh `Writer`, which opens the outer map or list and then recurses: `members` and `elements`
 * call `value` for what they hold, and `value` calls them for nested maps and lists. A false
 * result climbs out through every level and leaves the buffer half written, so `write` drops it
 * and hands the entire input to `QJsonDocument`.
 */
#include "platform/JsonWriter.h"

#include "platform/JsonEscape.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

/// Writes values as Qt's JSON writer does: the same spacing, escapes, numbers and order of keys. It stops at a value
/// of any other kind, whose conversion is Qt's to make.
class Writer {
public:
    explicit Writer(bool indented) : m_indented(indented) {}

    // Moves the buffer out, so a writer serves for one document.
    QByteArray take() { return std::move(m_text); }

    // `key` and `value` are either both null or both set: only `key` is tested before both are
    // dereferenced.
    bool document(const QVariantMap& values, const QString* key, const QVariant* value)
    {
        m_text.reserve(256);
        m_text += m_indented ? "{\n" : "{";
        if (!members(values, key, value, m_indented ? 1 : 0))
            return false;
        m_text += m_indented ? "}\n" : "}";
        return true;
    }

    bool document(const QVariantList& items)
    {
        m_text.reserve(256);
        // `elements` takes the depth of its own brackets and adds one for its items, while
        // `members` is given the depth of the members themselves.
        if (!elements(items, 0))
            return false;
        if (m_indented)
            m_text += '\n';
        return true;
    }

private:
    /// The members, one level in; `key` and `value` join them in their place when given.
    bool members(const QVariantMap& values, const QString* key, const QVariant* value, int depth)
    {
        bool isFirst = true;
        // Puts the separator before each member except the first, so neither a replaced key nor an
        // added last one can leave a stray comma.
        const auto member = [&](const QString& name, const QVariant& content) {
            if (!isFirst)
                m_text += m_indented ? ",\n" : ",";
            isFirst = false;
            indent(depth);
            text(name);
            m_text += m_indented ? ": " : ":";
            // `this->` is needed, as the parameter `value` hides the method of that name.
            return this->value(content, depth);
        };
        bool isPending = key != nullptr;
        for (auto entry = values.cbegin(); entry != values.cend(); ++entry) {
            // The map is sorted, so the extra member belongs before the first key that is not less
            // than its own. With keys a and c, an extra b is written on reaching c, and then c
            // follows; an extra c is written there instead, and `continue` skips the old value.
            if (isPending && !(entry.key() < *key)) {
                isPending = false;
                if (!member(*key, *value))
                    return false;
                if (entry.key() == *key)
                    continue;
            }
            if (!member(entry.key(), entry.value()))
                return false;
        }
        // Still pending here when the extra key sorts after all the others, or the map is empty.
        if (isPending && !member(*key, *value))
            return false;
        if (!isFirst && m_indented)
            m_text += '\n';
        return true;
    }

    template <typename List>
    bool elements(const List& list, int depth)
    {
        // An empty list keeps this line break when indented: its closing bracket stands on the
        // next line, with no second break.
        m_text += m_indented ? "[\n" : "[";
        for (qsizetype index = 0; index < list.size(); ++index) {
            if (index > 0)
                m_text += m_indented ? ",\n" : ",";
            indent(depth + 1);
            if (!value(list[index], depth + 1))
                return false;
        }
        if (m_indented && !list.isEmpty())
            m_text += '\n';
        indent(depth);
        m_text += ']';
        return true;
    }

    bool value(const QVariant& content, int depth)
    {
        switch (content.typeId()) {
        // An invalid `QVariant` has this type, so it becomes null too.
        case QMetaType::UnknownType:
        case QMetaType::Nullptr:
            m_text += "null";
            return true;
        case QMetaType::Bool:
            m_text += content.toBool() ? "true" : "false";
            return true;
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
            integer(content.toLongLong());
            return true;
        case QMetaType::ULongLong:
            // Up to the largest `qint64` the digits are exact; a larger value does not fit that
            // type and goes through a double, which keeps only 53 significant bits.
            if (content.toULongLong() <= quint64(std::numeric_limits<qint64>::max()))
                integer(content.toLongLong());
            else
                number(content.toDouble());
            return true;
        case QMetaType::Float:
        case QMetaType::Double:
            number(content.toDouble());
            return true;
        case QMetaType::QString:
            // The type was just checked, so the cast reads the string in place without a
            // conversion or a copy; the lists and maps below rely on the same check.
            text(*static_cast<const QString*>(content.constData()));
            return true;
        case QMetaType::QStringList:
            return elements(*static_cast<const QStringList*>(content.constData()), depth);
        case QMetaType::QVariantList:
            return elements(*static_cast<const QVariantList*>(content.constData()), depth);
        case QMetaType::QVariantMap: {
            m_text += m_indented ? "{\n" : "{";
            // Members sit one level deeper than the closing brace, which returns to `depth`.
            if (!members(*static_cast<const QVariantMap*>(content.constData()), nullptr, nullptr, depth + 1))
                return false;
            indent(depth);
            m_text += '}';
            return true;
        }
        // Refuses the value rather than guess; this one result makes the callers start again with
        // Qt.
        default:
            return false;
        }
    }

    // Lets `elements` serve a `QStringList` as well: its items match this overload exactly, so
    // none is wrapped in a `QVariant`. A text spans no lines of its own, so the depth is unused.
    bool value(const QString& content, int)
    {
        text(content);
        return true;
    }

    void indent(int depth)
    {
        if (m_indented && depth > 0)
            m_text.append(4 * depth, ' ');
    }

    void integer(qint64 number)
    {
        // The longest value, -9223372036854775808, takes 20 characters. `to_chars` adds no final
        // zero, so the length comes from the pointer that it returns.
        char digits[24];
        const auto end = std::to_chars(std::begin(digits), std::end(digits), number).ptr;
        m_text.append(digits, end - digits);
    }

    void number(double number)
    {
        // JSON has no form for infinity or NaN. The shortest precision gives the fewest digits
        // that still read back as the same double.
        if (std::isfinite(number))
            m_text += QByteArray::number(number, 'g', QLocale::FloatingPointShortest);
        else
            m_text += "null";
    }

    static char hexDigit(uint digit) { return char(digit < 10 ? '0' + digit : 'a' + digit - 10); }

    /// In quotes, with the escapes of JSON, and a lone surrogate, which UTF-8 can't hold, as its code.
    void text(QStringView content)
    {
        // Room for the longest form of each unit, given back at the end.
        const qsizetype start = m_text.size();
        m_text.resize(start + 2 + 6 * content.size());
        char* cursor = m_text.data() + start;
        *cursor++ = '"';
        const char16_t* unit = content.utf16();
        const char16_t* const end = unit + content.size();
        while (unit != end) {
            const char16_t code = *unit++;
            if (code >= 0x20 && code < 0x80 && code != '"' && code != '\\') {
                *cursor++ = char(code);
                continue;
            }
            // Only control characters, the quote and the backslash are left below 0x80; the cursor
            // comes back past what was written for them.
            if (code < 0x80) {
                cursor = json::putCharacter(cursor, static_cast<unsigned char>(code));
                continue;
            }
            // Two bytes: U+00E9 becomes c3 a9.
            if (code < 0x800) {
                *cursor++ = char(0xc0 | (code >> 6));
                *cursor++ = char(0x80 | (code & 0x3f));
                continue;
            }
            // A pair is joined into one code point of four bytes, and its low half is consumed
            // here: d83d de00 is U+1F600, written f0 9f 98 80. The test against `end` must precede
            // the read of the next unit.
            if (QChar::isHighSurrogate(code) && unit != end && QChar::isLowSurrogate(*unit)) {
                const char32_t point = QChar::surrogateToUcs4(code, *unit++);
                *cursor++ = char(0xf0 | (point >> 18));
                *cursor++ = char(0x80 | ((point >> 12) & 0x3f));
                *cursor++ = char(0x80 | ((point >> 6) & 0x3f));
                *cursor++ = char(0x80 | (point & 0x3f));
                continue;
            }
            // Reached by a high half with no low one after it, or a low half on its own. It must
            // come before the three-byte form below, which would encode it as invalid UTF-8.
            if (QChar::isSurrogate(code)) {
                *cursor++ = '\\';
                *cursor++ = 'u';
                for (const int shift : {12, 8, 4, 0})
                    *cursor++ = hexDigit((code >> shift) & 0xf);
                continue;
            }
            *cursor++ = char(0xe0 | (code >> 12));
            *cursor++ = char(0x80 | ((code >> 6) & 0x3f));
            *cursor++ = char(0x80 | (code & 0x3f));
        }
        *cursor++ = '"';
        m_text.truncate(cursor - m_text.constData());
    }

    bool m_indented;
    QByteArray m_text;
};

} // namespace

namespace json {

QByteArray write(const QVariantMap& values, QJsonDocument::JsonFormat format)
{
    Writer writer(format == QJsonDocument::Indented);
    if (writer.document(values, nullptr, nullptr))
        return writer.take();
    return QJsonDocument::fromVariant(values).toJson(format);
}

QByteArray write(const QVariantList& items, QJsonDocument::JsonFormat format)
{
    Writer writer(format == QJsonDocument::Indented);
    if (writer.document(items))
        return writer.take();
    return QJsonDocument::fromVariant(items).toJson(format);
}

QByteArray write(const QVariantMap& values, const QString& key, const QVariant& value, QJsonDocument::JsonFormat format)
{
    Writer writer(format == QJsonDocument::Indented);
    if (writer.document(values, &key, &value))
        return writer.take();
    // Inserting replaces an equal key, as the merge in `members` does; the copy of the map is made
    // only on this path.
    QVariantMap joined = values;
    joined.insert(key, value);
    return QJsonDocument::fromVariant(joined).toJson(format);
}

} // namespace json
