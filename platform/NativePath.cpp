/*
 * Converts file names between bytes and text without losing the bytes that are not UTF-8. `decode`
 * splits its input with `sequenceAt` into well-formed runs and single stray bytes; the other three
 * methods recognise those bytes again through `isRawByte`. Both directions first try a plain
 * conversion, which suits names with no such byte.
 */
#include "platform/NativePath.h"

namespace {

constexpr char16_t kFirstRawByte = 0xDC80;
constexpr char16_t kLastRawByte = 0xDCFF;
constexpr char16_t kReplacement = 0xFFFD;

// A low surrogate right after a high one is half of an ordinary character, so it does not count.
bool isRawByte(QStringView text, qsizetype index)
{
    const char16_t unit = text[index].unicode();
    return unit >= kFirstRawByte && unit <= kLastRawByte && (index == 0 || !text[index - 1].isHighSurrogate());
}

/// The length of the well-formed UTF-8 sequence at `index`, or 0.
qsizetype sequenceAt(QByteArrayView bytes, qsizetype index)
{
    // `index` must lie inside `bytes`, as the lead byte is read unchecked.
    const auto at = [&](qsizetype offset) { return static_cast<unsigned char>(bytes[index + offset]); };
    const unsigned char lead = at(0);
    if (lead < 0x80)
        return 1;
    qsizetype length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // C0 and C1 could only begin overlong forms, so they fall through to 0.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
        high = lead == 0xED ? 0x9F : 0xBF; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF; // nothing above U+10FFFF
    } else {
        return 0;
    }
    // The length is tested first, so a sequence cut off by the end is never read past it. Only the
    // second byte has the narrowed range.
    if (index + length > bytes.size() || at(1) < low || at(1) > high)
        return 0;
    for (qsizetype offset = 2; offset < length; ++offset) {
        if (at(offset) < 0x80 || at(offset) > 0xBF)
            return 0;
    }
    return length;
}

} // namespace

QString NativePath::decode(QByteArrayView bytes)
{
    if (QUtf8StringView(bytes.data(), bytes.size()).isValidUtf8())
        return QString::fromUtf8(bytes);
    QString text;
    text.reserve(bytes.size());
    qsizetype start = 0;
    for (qsizetype index = 0; index < bytes.size();) {
        if (const qsizetype length = sequenceAt(bytes, index); length > 0) {
            index += length;
            continue;
        }
        // Flushes the good run before the stray byte, then maps that byte: FF becomes DC80 - 80 +
        // FF = U+DCFF. It is at least 0x80, as lower ones count as sequences of length 1.
        text += QString::fromUtf8(bytes.sliced(start, index - start));
        text += QChar(char16_t(kFirstRawByte - 0x80 + static_cast<unsigned char>(bytes[index])));
        // Skips one byte only, so a valid sequence right behind it is still found.
        start = ++index;
    }
    return text + QString::fromUtf8(bytes.sliced(start));
}

QByteArray NativePath::encode(QStringView path)
{
    if (!holdsRawBytes(path))
        return path.toUtf8();
    QByteArray bytes;
    qsizetype start = 0;
    for (qsizetype index = 0; index < path.size(); ++index) {
        if (!isRawByte(path, index))
            continue;
        bytes += path.sliced(start, index - start).toUtf8();
        // The inverse of `decode`: U+DCFF gives FF again.
        bytes += static_cast<char>(path[index].unicode() - kFirstRawByte + 0x80);
        start = index + 1;
    }
    return bytes + path.sliced(start).toUtf8();
}

bool NativePath::holdsRawBytes(QStringView path)
{
    for (qsizetype index = 0; index < path.size(); ++index) {
        if (isRawByte(path, index))
            return true;
    }
    return false;
}

QString NativePath::readable(QStringView path)
{
    QString text = path.toString();
    for (qsizetype index = 0; index < text.size(); ++index) {
        // One unit replaces one unit, so the indexes hold.
        if (isRawByte(text, index))
            text[index] = QChar(kReplacement);
    }
    return text;
}
