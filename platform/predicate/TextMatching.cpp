#include "platform/predicate/TextMatching.h"

#include <QHash>

namespace predicates {
namespace {

bool isSpecial(QChar character)
{
    return character.isNull() || QStringView(u"\\^$.|?*+()[]{}").contains(character);
}

constexpr QStringView kMarks = u"\\p{Mn}*";

/// The last code point that Unicode gives a canonical decomposition.
constexpr char32_t kLastComposed = 0x2FA1D;

/// For each letter, the composed letters that are it with marks added.
const QHash<char32_t, QString>& composedForms()
{
    static const QHash<char32_t, QString> forms = [] {
        QHash<char32_t, QString> table;
        for (char32_t point = 0x80; point <= kLastComposed; ++point) {
            if (QChar::decompositionTag(point) != QChar::Canonical)
                continue;
            const QString composed = QString::fromUcs4(&point, 1);
            const QList<uint> base = withoutDiacritics(composed).toUcs4();
            if (base.size() == 1 && base.front() != point)
                table[base.front()] += composed;
        }
        return table;
    }();
    return forms;
}

void appendLiteral(QString& pattern, char32_t point)
{
    if (point == 0) {
        pattern += "\\x00";
        return;
    }
    if (QChar::requiresSurrogates(point)) {
        pattern += QChar(QChar::highSurrogate(point));
        pattern += QChar(QChar::lowSurrogate(point));
        return;
    }
    const auto character = QChar(static_cast<char16_t>(point));
    if (isSpecial(character))
        pattern += '\\';
    pattern += character;
}

/// One character of the searched text, which has lost its own marks already when `withoutDiacritics` holds.
void appendCharacter(QString& pattern, char32_t point, bool withoutDiacritics)
{
    if (!withoutDiacritics) {
        appendLiteral(pattern, point);
        return;
    }
    const QHash<char32_t, QString>& table = composedForms();
    if (const auto forms = table.constFind(point); forms != table.constEnd() && !forms->isEmpty()) {
        pattern += '[';
        appendLiteral(pattern, point);
        pattern += *forms;
        pattern += ']';
    } else {
        appendLiteral(pattern, point);
    }
    pattern += kMarks;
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
    return textPattern(text, Anchoring::Anywhere, false);
}

namespace {

/// The pattern of `textPattern`, made anew.
QString patternOf(QStringView text, Anchoring anchoring, bool withoutMarks)
{
    // About what a letter with its composed forms and the marks after it takes (a vowel has some 25), so that the
    // pattern is made in one block.
    constexpr qsizetype kRoomForEach = 32;
    const QString searched = withoutMarks ? withoutDiacritics(text) : QString();
    const QStringView points = withoutMarks ? QStringView(searched) : text;
    QString pattern;
    pattern.reserve(points.size() * (withoutMarks ? kRoomForEach : 2) + 8);
    if (anchoring == Anchoring::Start || anchoring == Anchoring::Whole) {
        pattern += u"\\A";
        if (withoutMarks)
            pattern += kMarks;
    }
    for (qsizetype at = 0; at < points.size(); ++at) {
        char32_t point = points[at].unicode();
        if (points[at].isHighSurrogate() && at + 1 < points.size() && points[at + 1].isLowSurrogate()) {
            point = QChar::surrogateToUcs4(points[at], points[at + 1]);
            ++at;
        } else if (points[at].isSurrogate()) {
            point = QChar::ReplacementCharacter; // as a text's code points have it
        }
        appendCharacter(pattern, point, withoutMarks);
    }
    if (anchoring == Anchoring::End || anchoring == Anchoring::Whole)
        pattern += "\\z";
    return pattern;
}

} // namespace

QString textPattern(QStringView text, Anchoring anchoring, bool withoutMarks)
{
    // A query mostly looks for one word in several fields, as in name, tags or file extension: the pattern of the
    // last word on this thread is given again.
    struct Made {
        QString text;
        Anchoring anchoring = Anchoring::Anywhere;
        bool withoutMarks = false;
        QString pattern;
    };
    thread_local Made last;
    if (!last.pattern.isEmpty() && last.anchoring == anchoring && last.withoutMarks == withoutMarks &&
        last.text == text)
        return last.pattern;
    last = {text.toString(), anchoring, withoutMarks, patternOf(text, anchoring, withoutMarks)};
    return last.pattern;
}

std::optional<TextSearch> textSearchOf(QStringView pattern)
{
    TextSearch search;
    search.withoutDiacritics = pattern.contains(kMarks);
    QStringView rest = pattern;
    const bool fromStart = rest.startsWith(u"\\A");
    if (fromStart)
        rest = rest.sliced(2);
    if (fromStart && search.withoutDiacritics && rest.startsWith(kMarks))
        rest = rest.sliced(kMarks.size());
    const auto isEnd = [&] {
        if (!rest.endsWith(u"\\z"))
            return false;
        qsizetype backslashes = 0; // Before the anchor's own: an odd number would make it a literal.
        while (backslashes + 2 < rest.size() && rest[rest.size() - 3 - backslashes] == '\\')
            ++backslashes;
        return backslashes % 2 == 0;
    };
    const bool toEnd = isEnd();
    if (toEnd)
        rest = rest.chopped(2);
    search.anchoring =
        fromStart ? (toEnd ? Anchoring::Whole : Anchoring::Start) : (toEnd ? Anchoring::End : Anchoring::Anywhere);

    while (!rest.isEmpty()) {
        qsizetype length = rest.front().isHighSurrogate() && rest.size() > 1 ? 2 : 1;
        QString character = rest.first(length).toString();
        if (rest.startsWith(u"\\x00")) {
            character = QChar(0);
            length = 4;
        } else if (rest.front() == '\\' && rest.size() > 1) {
            character = rest.sliced(1, 1).toString();
            length = 2;
        } else if (search.withoutDiacritics && rest.front() == '[') {
            const qsizetype close = rest.indexOf(']');
            if (close < 2)
                return std::nullopt;
            const qsizetype baseLength = rest[1] == '\\' ? 2 : rest[1].isHighSurrogate() ? 2 : 1;
            character = (rest[1] == '\\' ? rest.sliced(2, 1) : rest.sliced(1, baseLength)).toString();
            length = close + 1;
        }
        search.text += character;
        rest = rest.sliced(length);
        if (search.withoutDiacritics) {
            if (!rest.startsWith(kMarks))
                return std::nullopt;
            rest = rest.sliced(kMarks.size());
        }
    }
    // Whatever reads differently is some other expression.
    if (textPattern(search.text, search.anchoring, search.withoutDiacritics) != pattern)
        return std::nullopt;
    return search;
}

QString likePattern(QStringView constant, bool withoutMarks)
{
    QString pattern = withoutMarks ? "\\A(?s)" + kMarks.toString() : "\\A(?s)";
    const QList<uint> points = constant.toString().toUcs4();
    for (qsizetype i = 0; i < points.size(); ++i) {
        if (points[i] == '*') {
            pattern += ".*";
        } else if (points[i] == '?') {
            pattern += withoutMarks ? "\\P{Mn}" + kMarks.toString() : ".";
        } else {
            if (points[i] == '\\' && i + 1 < points.size())
                ++i;
            const char32_t point = points[i];
            const QString text = withoutMarks ? withoutDiacritics(QString::fromUcs4(&point, 1)) : QString();
            if (!withoutMarks)
                appendCharacter(pattern, point, false);
            for (const char32_t base : text.toUcs4())
                appendCharacter(pattern, base, true);
        }
    }
    return pattern + "\\z";
}

QString withoutDiacritics(QStringView text)
{
    QList<uint> points = text.toString().normalized(QString::NormalizationForm_D).toUcs4();
    points.removeIf([](uint point) { return QChar::category(point) == QChar::Mark_NonSpacing; });
    // Composed again, for what splits into letters rather than marks, such as Hangul syllables.
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData()), points.size())
        .normalized(QString::NormalizationForm_C);
}

} // namespace predicates
