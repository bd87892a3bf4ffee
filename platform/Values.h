#pragma once

#include <QVariant>

#include <optional>

/// Helpers for the values that files and wires carry: texts, 64-bit integers, doubles, booleans, dates, data, lists
/// (`QVariantList`) and dictionaries (`QVariantMap`). An invalid `QVariant` is "missing"; `null()` is JSON's null.
namespace values {

inline QVariant null()
{
    return QVariant::fromValue(nullptr);
}

bool isNull(const QVariant& value); ///< Missing, or JSON's null.
bool isText(const QVariant& value);
bool isBool(const QVariant& value);
bool isInteger(const QVariant& value);
bool isNumber(const QVariant& value); ///< An integer or a floating-point number, but not a boolean.
bool isList(const QVariant& value);   ///< A `QVariantList` or a `QStringList`.
bool isMap(const QVariant& value);

/// The integer that a number, a boolean or the leading digits of a text stand for; else `fallback`.
qint64 toInteger(const QVariant& value, qint64 fallback = 0);

/// The integer that an integer, a boolean or a text of a decimal integer alone (an optional sign, then digits, with
/// spaces around them) stands for. Nothing for anything else, such as "abc", "12 frames", "", 2.5 or a number beyond
/// 64 bits: a reader of outside files decides what that means.
std::optional<qint64> integerFrom(const QVariant& value);

/// True for a number or boolean other than 0, and for a text that begins with "y" or "t" in any case, or with an
/// integer other than 0.
bool toBool(const QVariant& value);

/// The value under a dotted path such as "mediainfo.duration"; invalid when there is none.
QVariant atPath(const QVariantMap& map, QStringView path);

/// Stores a value under a dotted path, making the dictionaries on the way and keeping their other keys.
void setAtPath(QVariantMap& map, QStringView path, const QVariant& value);

/// The leaves of nested dictionaries under their dotted paths: {"a": {"b": 1}} gives {"a.b": 1}.
QVariantMap flattened(const QVariantMap& map);

/// The kinds and values all the way down, for telling two values apart where `==` can't: it takes 1 for 1.0.
QString described(const QVariant& value);

} // namespace values
