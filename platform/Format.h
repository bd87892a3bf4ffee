#pragma once

#include "platform/Error.h"

#include <QVariantList>

#include <type_traits>

/// Fills a pattern from a list; see `formatText`.
QString formatTextWithList(QStringView pattern, const QVariantList& arguments);

/// How `formatText` sees one argument. An error stands for its description.
template <typename T>
QVariant formatArgument(const T& value)
{
    if constexpr (std::is_same_v<T, Error>)
        return value.description;
    else if constexpr (std::is_enum_v<T>)
        return static_cast<qint64>(value);
    else if constexpr (std::is_integral_v<T>)
        return static_cast<qint64>(value);
    else if constexpr (std::is_convertible_v<T, const char*>)
        return QString::fromUtf8(value);
    else if constexpr (std::is_same_v<T, QStringView>)
        return value.toString();
    else
        return QVariant::fromValue(value);
}

/// Fills "%@" (any value), the printf conversions ("%d", "%02ld", "%.2f", "%s", "%X"), positions ("%2$@") and "%%".
/// The outcome never depends on the locale, and a wrong or missing argument is harmless.
template <typename... Arguments>
QString formatText(const QString& pattern, const Arguments&... arguments)
{
    return formatTextWithList(pattern, QVariantList{formatArgument(arguments)...});
}
