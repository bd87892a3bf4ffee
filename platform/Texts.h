#pragma once

#include "platform/Format.h"

/// The wording of a text key, or the key itself when it has none. Any thread.
///
/// Wordings live in each library's `resources/texts/<name>.texts`, one `key = wording` to a line. "\n" is a line
/// break, a wording in double quotes keeps its outer blanks, and a line that begins with "#" is a comment.
QString LocalizedString(const QString& key);

/// The wording of a key, filled as by `formatText`.
template <typename First, typename... Rest>
QString LocalizedString(const QString& key, const First& first, const Rest&... rest)
{
    return formatText(LocalizedString(key), first, rest...);
}

/// Lays a further table over the built-in ones, for a program that words some keys its own way.
void installTextTable(const QString& path);
