#include "platform/predicate/TextMatching.h"

namespace predicates {
namespace {

bool isSpecial(QChar character)
{
    return character.isNull() || QStringView(u"\\^$.|?*+()[]{}").contains(character);
}

} // namespace

QString searchedText(QStringView constant)
{
    QString text;
    text.reserve(constant.size());
    for (qsizetype i = 0; i < constant.size(); ++i) {
        const bool escapes =
            constant[i] == '\\' && i + 1 < constant.size() && kEscapedCharacters.contains(constant[i + 1]);
        if (!escapes)
            text += constant[i];
    }
    return text;
}

bool isLiteralPattern(QStringView pattern)
{
    return std::ranges::none_of(pattern, isSpecial);
}

std::optional<QString> wholeValuePattern(const QString& pattern)
{
    // Checked alone as well: "a)|(b" is valid only once wrapped, and would escape the anchors.
    const QString whole = "\\A(?s:" + pattern + ")\\z";
    if (pattern.contains(QChar::Null) || !QRegularExpression(pattern).isValid() || !QRegularExpression(whole).isValid())
        return std::nullopt;
    return whole;
}

QString literalPattern(QStringView text)
{
    QString pattern;
    for (const QChar character : text) {
        if (character.isNull()) {
            pattern += "\\x00";
            continue;
        }
        if (isSpecial(character))
            pattern += '\\';
        pattern += character;
    }
    return pattern;
}

} // namespace predicates
