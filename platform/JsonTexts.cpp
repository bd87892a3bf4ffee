/*
 * Turns the bytes of a JSON string into a QString, by one path for text without escapes and
 * another that decodes escapes while it looks for the closing quote. Where bytes are decoded as
 * UTF-8, malformed ones give no text. The escaped path also gives none for a bad escape, a raw
 * control character or a missing closing quote.
 */
#include "platform/JsonTexts.h"

#include <QStringDecoder>

#include <algorithm>
#include <string_view>

namespace json::texts {
namespace {

int hexDigit(char character)
{
    if (character >= '0' && character <= '9')
        return character - '0';
    if (character >= 'a' && character <= 'f')
        return character - 'a' + 10;
    if (character >= 'A' && character <= 'F')
        return character - 'A' + 10;
    return -1;
}

/// The four hexadecimal digits of an escaped code unit, at `at`.
std::optional<char16_t> codeUnit(const char*& at, const char* end)
{
    if (end - at < 4)
        return std::nullopt;
    int unit = 0;
    for (int digit = 0; digit < 4; ++digit) {
        const int value = hexDigit(*at++);
        if (value < 0)
            return std::nullopt;
        // Each digit moves the earlier ones up by four bits: "00e9" goes 0, 0, 14, 233, which is
        // U+00E9.
        unit = unit * 16 + value;
    }
    return char16_t(unit);
}

bool takeWord(const char*& at, const char* end, std::string_view word)
{
    if (size_t(end - at) < word.size() || std::string_view(at, word.size()) != word)
        return false;
    at += word.size();
    return true;
}

} // namespace

std::optional<QString> plainText(const char* start, const char* end, bool isASCII)
{
    const qsizetype length = end - start;
    if (isASCII)
        return QString::fromLatin1(start, length);
    // Stateless, so that a character cut off at the end counts as an error instead of being held
    // for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = decoder.decode(QByteArrayView(start, length));
    return decoder.hasError() ? std::nullopt : std::optional(std::move(decoded));
}

// `at` comes in after the opening quote and leaves just past the closing one. Where no text is
// returned, it may have stopped anywhere between.
std::optional<QString> escapedText(const char*& at, const char* end)
{
    QString read;
    const char* run = at;
    const auto endRun = [&]() -> bool {
        if (std::all_of(run, at, [](char byte) { return (byte & 0x80) == 0; })) {
            read += QLatin1StringView(run, at - run);
            return true;
        }
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        read += decoder.decode(QByteArrayView(run, at - run));
        return !decoder.hasError();
    };
    while (at != end) {
        const char byte = *at;
        if (byte == '"') {
            if (!endRun())
                return std::nullopt;
            ++at;
            return read;
        }
        // Without the cast, a UTF-8 byte such as 0xC3 would be negative where char is signed, and
        // be refused as a control character.
        if (uchar(byte) < 0x20)
            return std::nullopt;
        if (byte != '\\') {
            ++at;
            continue;
        }
        // The bytes before the backslash are added first, to keep the order; a text that ends
        // right after a backslash is refused.
        if (!endRun() || ++at == end)
            return std::nullopt;
        const char escaped = *at++;
        switch (escaped) {
        case '"':
        case '\\':
        case '/':
            read += QChar(char16_t(escaped));
            break;
        case 'b':
            read += u'\b';
            break;
        case 'f':
            read += u'\f';
            break;
        case 'n':
            read += u'\n';
            break;
        case 'r':
            read += u'\r';
            break;
        case 't':
            read += u'\t';
            break;
        case 'u': {
            const auto unit = codeUnit(at, end);
            // Only whole characters: the full reader decides what a lone half of a pair becomes.
            if (!unit || QChar::isLowSurrogate(*unit))
                return std::nullopt;
            // A character past U+FFFF is written as two escapes, high half first: d83d then de00
            // make U+1F600.
            if (QChar::isHighSurrogate(*unit)) {
                if (!takeWord(at, end, "\\u"))
                    return std::nullopt;
                const auto low = codeUnit(at, end);
                if (!low || !QChar::isLowSurrogate(*low))
                    return std::nullopt;
                read += QChar(*unit);
                read += QChar(*low);
            } else {
                read += QChar(*unit);
            }
            break;
        }
        default:
            return std::nullopt;
        }
        // The next run starts after the escape, whose own bytes are thus never copied as text.
        run = at;
    }
    return std::nullopt;
}

} // namespace json::texts
