/*
 * Turns dates, labels and versions into text or numbers, checks text against patterns, and edits
 * lists of names and tags. The longer dates take the long formats of the default locale and cut
 * them down before use. The pattern checks share one helper that matches the whole text, so their
 * patterns carry no anchors.
 */
#include "app/Utils/TextUtilities.h"

namespace {

// The anchored pattern ends at the very end of the text, so a trailing line break fails, which `$`
// would let pass. Case doesn't count: [a-z] takes capitals too.
bool matches(const QString& text, const char* pattern)
{
    const QRegularExpression whole(QRegularExpression::anchoredPattern(QString::fromLatin1(pattern)),
                                   QRegularExpression::CaseInsensitiveOption);
    return whole.match(text).hasMatch();
}

/// Qt has no medium formats: these are the long ones without the weekday and the zone.
QString withMediumTime(const QDateTime& date, const QString& datePattern)
{
    // The lookahead wants an even number of quotes up to the end, so a t inside a format's quoted
    // words stays. "h:mm:ss AP t" becomes "h:mm:ss AP".
    static const QRegularExpression zone(R"(\s*[(\[]?t+[)\]]?\s*(?=(?:[^']*'[^']*')*[^']*$))");
    const QLocale locale;
    return locale.toString(date.toLocalTime(), datePattern + ' ' + locale.timeFormat(QLocale::LongFormat).remove(zone));
}

} // namespace

QString absoluteStringFromDate(const QDateTime& date)
{
    return withMediumTime(date, QLocale().dateFormat(QLocale::LongFormat));
}

QString mediumStringFromDate(const QDateTime& date)
{
    // "dddd, MMMM d, yyyy" is cut to "MMMM d, yyyy", then shortened to "MMM d, yyyy".
    static const QRegularExpression weekday("dddd,? ?");
    return withMediumTime(date, QLocale().dateFormat(QLocale::LongFormat).remove(weekday).replace("MMMM", "MMM"));
}

QString iOSStringFromDate(const QDateTime& date)
{
    return QLocale().toString(date.toLocalTime().date(), QLocale::ShortFormat);
}

QString fcpxEventStringFromDate(const QDateTime& date)
{
    return date.toLocalTime().date().toString(Qt::ISODate);
}

QString dateString(qint64 number)
{
    const QString digits = QString::number(number);
    QDateTime date = QDateTime::fromString(digits.left(14), "yyyyMMddHHmmss");
    // Digits that make no real date, such as a month 13, come back whole.
    return digits.size() >= 14 && date.isValid() ? mediumStringFromDate(date) : digits;
}

QString colorStringFromColorType(int colorLabel)
{
    static const QStringList names{"Red", "Orange", "Yellow", "Green", "Blue", "Purple", "Gray"};
    // `value` gives an empty text for an index out of range, so 0 and 8 need no check.
    return names.value(colorLabel - 1);
}

double versionWithString(const QString& version)
{
    return (version.section('.', 0, 0) + '.' + version.section('.', 1).remove('.')).toDouble();
}

bool isBlank(const QString& text)
{
    return text.trimmed().isEmpty();
}

bool isNumeric(const QString& text)
{
    return matches(text, "[0-9]*");
}

bool isAlphabetNumeric(const QString& text)
{
    return matches(text, "[a-z0-9]*");
}

bool isEmailAddress(const QString& text)
{
    return matches(text, R"([a-z0-9._%+'-]+@(?:[a-z0-9-]+\.)+[a-z]{2,})");
}

bool isIPAddress(const QString& text)
{
    return matches(text, R"((?:(?:25[0-5]|2[0-4]\d|[01]?\d?\d)\.){3}(?:25[0-5]|2[0-4]\d|[01]?\d?\d))");
}

bool isValidMetaKey(const QString& text)
{
    return matches(text, "[a-z0][a-z0-9_]*");
}

QString uniqueStringComponentsWithSeparated(const QString& text, const QString& separator)
{
    if (separator.isEmpty())
        return text;
    QStringList parts = text.split(separator);
    // `removeDuplicates` keeps the first of equals; reversing around it keeps the last. "a,b,a,c"
    // goes through c,a,b,a and c,a,b to "b,a,c".
    std::ranges::reverse(parts);
    parts.removeDuplicates();
    std::ranges::reverse(parts);
    return parts.join(separator);
}

QStringList numberedNames(const QString& title, qsizetype count)
{
    static constexpr qsizetype kMostNumberedNames = 9999;
    if (count == 1)
        return {title};
    if (count > kMostNumberedNames)
        return {};
    const qsizetype digits = QString::number(count).size();
    QStringList names;
    names.reserve(count);
    for (qsizetype number = 1; number <= count; ++number)
        names << title + u' ' + QString::number(number).rightJustified(digits, u'0');
    return names;
}

bool isEqualToTags(const QStringList& tags, const QStringList& others)
{
    // Needs lists without repeats: then equal sizes and nothing left over mean the same tags.
    return tags.size() == others.size() && substractTags(others, tags).isEmpty();
}

QStringList substractTags(const QStringList& tags, const QStringList& removed)
{
    QStringList left = tags;
    left.removeIf([&](const QString& tag) { return removed.contains(tag); });
    return left;
}
