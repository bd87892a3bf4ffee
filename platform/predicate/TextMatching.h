#pragma once

#include <QString>

#include <optional>

/// What the constants of the text operators mean. The evaluator and the database translator share it, so they agree.
namespace predicates {

/// The characters that a search term carries with a backslash before them.
inline constexpr QStringView kEscapedCharacters = u"|$^*+()[]";

/// The text that CONTAINS, BEGINSWITH and ENDSWITH look for: the constant without those backslashes.
QString searchedText(QStringView constant);

/// Whether a MATCHES pattern has no special character, and so matches only itself.
bool isLiteralPattern(QStringView pattern);

/// A regular expression that holds when `pattern` covers a whole value; nothing when `pattern` is not valid.
std::optional<QString> wholeValuePattern(const QString& pattern);

/// A regular expression that finds exactly this text.
QString literalPattern(QStringView text);

} // namespace predicates
