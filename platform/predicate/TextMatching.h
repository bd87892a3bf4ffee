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

/// Where a text pattern has to be found in a value.
enum class Anchoring { Anywhere, Start, End, Whole };

/// A regular expression that finds `text` where `anchoring` says. Without regard to diacritics, each letter also finds
/// the letters that add marks to it, whether composed or followed by combining marks, and marks are passed over
/// anywhere. Letter case is left to the expression's caseless option.
QString textPattern(QStringView text, Anchoring anchoring, bool withoutDiacritics);

/// What a pattern of `textPattern` looks for. With `withoutDiacritics`, `text` has lost its marks already.
struct TextSearch {
    QString text;
    Anchoring anchoring = Anchoring::Anywhere;
    bool withoutDiacritics = false;
    bool operator==(const TextSearch&) const = default;
};

/// Reads back what `textPattern` wrote, so that an index of texts may answer the search in place of the expression;
/// nothing for any other expression. Letter case is still the expression's option.
std::optional<TextSearch> textSearchOf(QStringView pattern);

/// A regular expression for a LIKE constant covering a whole value: "*" is any run of characters, "?" any one, and a
/// backslash takes the character after it as it is.
QString likePattern(QStringView constant, bool withoutDiacritics);

/// The text with its combining marks taken off, after splitting composed letters, and composed again: what "[d]"
/// compares.
QString withoutDiacritics(QStringView text);

} // namespace predicates
