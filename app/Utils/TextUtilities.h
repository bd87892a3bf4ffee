#pragma once

#include "controls/Figures.h"
#include "platform/Texts.h"

#include <QDateTime>
#include <QStringList>

// Dates in the user's locale and time zone. An invalid date gives an empty text.
QString absoluteStringFromDate(const QDateTime& date); ///< "Monday, March 4, 2024 2:05:09 PM"
QString mediumStringFromDate(const QDateTime& date);   ///< "Mar 4, 2024 2:05:09 PM"
QString iOSStringFromDate(const QDateTime& date);      ///< "3/4/24"

/// The name of the event that takes what is sent to the editor on that day: "2024-03-04".
QString fcpxEventStringFromDate(const QDateTime& date);

/// A number that begins with the 14 digits of "yyyyMMddHHmmss" as a date and time; any other as it stands.
QString dateString(qint64 number);

/// "Red" to "Gray" for the labels 1 to 7; else empty.
QString colorStringFromColorType(int colorLabel);

/// A version as one number, for comparing: "1.7.2" gives 1.72.
double versionWithString(const QString& version);

bool isBlank(const QString& text);   ///< Nothing but white space.
bool isNumeric(const QString& text); ///< Nothing but digits; an empty text counts.
bool isAlphabetNumeric(const QString& text);
bool isEmailAddress(const QString& text);
bool isIPAddress(const QString& text); ///< Dotted IPv4.

/// Whether the text may be the key of a custom metadata field.
bool isValidMetaKey(const QString& text);

/// The text without repeated parts; each stays where it last occurs.
QString uniqueStringComponentsWithSeparated(const QString& text, const QString& separator);

/// The names that one title gives to `count` items: one takes it as it stands; several are numbered in their order
/// with as many digits as the count has ("Clip 01" to "Clip 12"). None for 10,000 or more, which keep their names:
/// numbers that long would bury the title.
QStringList numberedNames(const QString& title, qsizetype count);

/// Whether both lists hold the same tags, in any order.
bool isEqualToTags(const QStringList& tags, const QStringList& others);
QStringList substractTags(const QStringList& tags, const QStringList& removed);
