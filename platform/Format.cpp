/*
 * Expands printf-like patterns from a list of variants. One regular expression finds the
 * placeholders from left to right, the text between them is copied unchanged, and convert turns
 * each argument into text. A percent sign that begins no valid placeholder stays as written.
 */
#include "platform/Format.h"

#include "platform/Json.h"
#include "platform/Values.h"

#include <QRegularExpression>

namespace {

QString describe(const QVariant& value)
{
    if (values::isMap(value) || values::isList(value))
        return QString::fromUtf8(json::serialize(value));
    return value.toString();
}

/// `options` are the flags, width and precision as printf takes them.
QString convert(QChar conversion, QStringView options, const QVariant& argument)
{
    const QByteArray prefix = '%' + options.toLatin1();
    const char letter = conversion.toLatin1();
    // Matching dropped the pattern's own length modifier, so "%hd" and "%ld" both become "%lld"
    // here.
    if (QStringView(u"diuxXo").contains(conversion))
        return QString::asprintf(QByteArray(prefix + "ll" + letter).constData(), values::toInteger(argument));
    if (QStringView(u"feEgG").contains(conversion))
        return QString::asprintf(QByteArray(prefix + letter).constData(), argument.toDouble());
    // Only a width counts for "%@" and "%s": "-8" pads on the right to 8 characters, while ".3" is
    // no integer, gives 0 and pads nothing.
    const int width = options.toInt();
    return width < 0 ? describe(argument).leftJustified(-width) : describe(argument).rightJustified(width);
}

} // namespace

QString formatTextWithList(QStringView pattern, const QVariantList& arguments)
{
    static const QRegularExpression placeholder(
        R"(%(?:%|(?:(\d{1,2})\$)?([-+#0]*\d{0,3}(?:\.\d{1,3})?)(?:ll|[lzqh])?([@sdiuxXofeEgG])))");
    const QString text = pattern.toString();
    QString result;
    qsizetype copiedUpTo = 0;
    qsizetype nextArgument = 0;
    for (const QRegularExpressionMatch& match : placeholder.globalMatch(text)) {
        result += pattern.sliced(copiedUpTo, match.capturedStart() - copiedUpTo);
        copiedUpTo = match.capturedEnd();
        if (match.capturedView(3).isEmpty()) {
            result += '%';
            continue;
        }
        // A position leaves the running count alone: in "%2$@ %@" the second placeholder takes the
        // first argument. An index outside the list yields an invalid variant.
        const qsizetype index = match.capturedView(1).isEmpty() ? nextArgument++ : match.capturedView(1).toInt() - 1;
        result += convert(match.capturedView(3).front(), match.capturedView(2), arguments.value(index));
    }
    result += pattern.sliced(copiedUpTo);
    return result;
}
