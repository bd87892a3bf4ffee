// The text form of predicates: its writer and its parser.

#include "platform/Values.h"
#include "platform/predicate/Predicate.h"

namespace {

using Operator = Predicate::Operator;

struct Spelling {
    QStringView text;
    Operator op;
};

/// The first spelling of an operator is the one written. A spelling stands before those that it begins with.
constexpr Spelling kSpellings[] = {
    {u"==", Operator::Equal},          {u"!=", Operator::NotEqual},
    {u"<>", Operator::NotEqual},       {u"<=", Operator::LessOrEqual},
    {u">=", Operator::GreaterOrEqual}, {u"<", Operator::Less},
    {u">", Operator::Greater},         {u"=", Operator::Equal},
    {u"CONTAINS", Operator::Contains}, {u"BEGINSWITH", Operator::BeginsWith},
    {u"ENDSWITH", Operator::EndsWith}, {u"MATCHES", Operator::Matches},
};

constexpr QStringView kTrue = u"TRUEPREDICATE";
constexpr QStringView kFalse = u"FALSEPREDICATE";

bool isKeyCharacter(QChar character)
{
    return character.isLetterOrNumber() || character.isMark() || QStringView(u"_.$-:").contains(character);
}

QString enclosed(QString text, QChar quote)
{
    return quote + text.replace('\\', "\\\\").replace(quote, QString('\\') + quote) + quote;
}

/// Users name custom fields, so a key may hold anything. An unusual one goes between backticks, where it can't be
/// taken for more of the query.
QString keyText(const QString& key)
{
    const bool isWord = !key.isEmpty() && std::ranges::all_of(key, isKeyCharacter);
    const bool isReserved =
        kTrue.compare(key, Qt::CaseInsensitive) == 0 || kFalse.compare(key, Qt::CaseInsensitive) == 0;
    return isWord && !isReserved ? key : enclosed(key, '`');
}

QString constantText(const QVariant& constant)
{
    if (values::isBool(constant))
        return constant.toBool() ? "true" : "false";
    if (values::isInteger(constant))
        return QString::number(constant.toLongLong());
    if (values::isNumber(constant))
        return QString::number(constant.toDouble(), 'g', QLocale::FloatingPointShortest);
    return enclosed(constant.toString(), '"');
}

QString comparisonText(const Predicate::Comparison& comparison)
{
    const QStringView op = std::ranges::find(kSpellings, comparison.op, &Spelling::op)->text;
    return keyText(comparison.key) + ' ' + op.toString() + ' ' + constantText(comparison.constant);
}

QString groupText(const std::vector<Predicate>& terms, const QString& separator)
{
    QStringList texts;
    for (const Predicate& term : terms)
        texts << (term.terms().empty() ? term.predicateFormat() : '(' + term.predicateFormat() + ')');
    return texts.join(separator);
}

/// Recursive descent. AND binds tighter than OR, and words are read in any letter case.
class Parser {
public:
    explicit Parser(QStringView text) : m_text(text) {}

    Result<Predicate> whole()
    {
        auto predicate = disjunction(0);
        skipBlanks();
        if (predicate && !rest().isEmpty())
            return expected("AND, OR or the end");
        return predicate;
    }

private:
    Result<Predicate> disjunction(int depth)
    {
        std::vector<Predicate> terms;
        do {
            auto term = conjunction(depth);
            RETURN_IF_FAILED(term);
            terms.push_back(std::move(*term));
        } while (accept(u"OR") || accept(u"||"));
        return Predicate::anyOf(std::move(terms));
    }

    Result<Predicate> conjunction(int depth)
    {
        std::vector<Predicate> terms;
        do {
            auto term = primary(depth);
            RETURN_IF_FAILED(term);
            terms.push_back(std::move(*term));
        } while (accept(u"AND") || accept(u"&&"));
        return Predicate::allOf(std::move(terms));
    }

    Result<Predicate> primary(int depth)
    {
        if (accept(kTrue))
            return Predicate::constant(true);
        if (accept(kFalse))
            return Predicate::constant(false);
        if (!accept(u"("))
            return comparison();
        if (depth >= Predicate::kMaxDepth)
            return expected("fewer nested parentheses");
        auto inner = disjunction(depth + 1);
        if (inner && !accept(u")"))
            return expected("a closing parenthesis");
        return inner;
    }

    Result<Predicate> comparison()
    {
        const auto name = key();
        if (!name)
            return expected("a key");
        for (const Spelling& spelling : kSpellings) {
            if (!accept(spelling.text))
                continue;
            const QVariant value = constant();
            if (!value.isValid())
                return expected("a text, a number, true or false");
            return Predicate::compare(*name, spelling.op, value);
        }
        return expected("an operator");
    }

    std::optional<QString> key()
    {
        if (accept(u"`"))
            return textUpTo('`');
        const QStringView word = takeWhile(isKeyCharacter);
        return word.isEmpty() ? std::nullopt : std::optional(word.toString());
    }

    /// Invalid when there is none.
    QVariant constant()
    {
        if (accept(u"true") || accept(u"YES"))
            return true;
        if (accept(u"false") || accept(u"NO"))
            return false;
        if (accept(u"\"") || accept(u"'")) {
            const auto text = textUpTo(m_text[m_position - 1]);
            return text ? QVariant(*text) : QVariant();
        }
        return number();
    }

    QVariant number()
    {
        const QStringView digits = takeWhile([](QChar c) { return QStringView(u"0123456789+-.eE").contains(c); });
        bool valid = false;
        if (const qint64 integer = digits.toLongLong(&valid); valid)
            return integer;
        const double decimal = digits.toDouble(&valid);
        return valid ? QVariant(decimal) : QVariant();
    }

    /// A backslash escapes the quote and itself; before anything else it stays, for the pattern that it is part of.
    std::optional<QString> textUpTo(QChar quote)
    {
        QString text = "";
        while (!rest().isEmpty()) {
            QChar character = m_text[m_position++];
            if (character == quote)
                return text;
            if (character == '\\' && (rest().startsWith(quote) || rest().startsWith('\\')))
                character = m_text[m_position++];
            text += character;
        }
        return std::nullopt;
    }

    /// Skips blanks, then the token if it comes next. A word must not run on into a longer one.
    bool accept(QStringView token)
    {
        skipBlanks();
        const QStringView ahead = rest();
        if (!ahead.startsWith(token, Qt::CaseInsensitive))
            return false;
        if (token.back().isLetter() && ahead.size() > token.size() && isKeyCharacter(ahead[token.size()]))
            return false;
        m_position += token.size();
        return true;
    }

    QStringView takeWhile(bool (*wanted)(QChar))
    {
        const qsizetype start = m_position;
        while (m_position < m_text.size() && wanted(m_text[m_position]))
            ++m_position;
        return m_text.sliced(start, m_position - start);
    }

    void skipBlanks()
    {
        takeWhile([](QChar character) { return character.isSpace(); });
    }

    QStringView rest() const { return m_text.sliced(m_position); }

    Error expected(const QString& what) const
    {
        return {Predicate::kErrorDomain, Predicate::Unparsable,
                QString("Unable to parse the query: expected %1 at character %2").arg(what).arg(m_position + 1)};
    }

    QStringView m_text;
    qsizetype m_position = 0;
};

} // namespace

Result<Predicate> Predicate::parse(QStringView text)
{
    return Parser(text).whole();
}

QString Predicate::predicateFormat() const
{
    switch (m_kind) {
    case Kind::True:
        return kTrue.toString();
    case Kind::False:
        return kFalse.toString();
    case Kind::And:
        return groupText(m_terms, " AND ");
    case Kind::Or:
        return groupText(m_terms, " OR ");
    case Kind::Comparison:
        break;
    }
    return comparisonText(m_comparison);
}
