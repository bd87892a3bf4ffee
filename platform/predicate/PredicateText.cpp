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
    {u"LIKE", Operator::Like},         {u"IN", Operator::In},
    {u"BETWEEN", Operator::Between},
};

using Modifier = Predicate::Modifier;

struct ModifierSpelling {
    QStringView text;
    Modifier modifier;
};

/// SOME is read as ANY.
constexpr ModifierSpelling kModifiers[] = {
    {u"ANY", Modifier::Any}, {u"ALL", Modifier::All}, {u"NONE", Modifier::None}, {u"SOME", Modifier::Any}};

/// Words that a bare key can't be, since they begin a term.
constexpr QStringView kReservedKeys[] = {u"TRUEPREDICATE", u"FALSEPREDICATE", u"NOT", u"ANY", u"ALL", u"NONE", u"SOME"};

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
    const bool isReserved = std::ranges::any_of(
        kReservedKeys, [&](QStringView word) { return word.compare(key, Qt::CaseInsensitive) == 0; });
    return isWord && !isReserved ? key : enclosed(key, '`');
}

QString constantText(const QVariant& constant)
{
    if (values::isList(constant)) {
        QStringList elements;
        for (const QVariant& element : constant.toList())
            elements << constantText(element);
        return '{' + elements.join(", ") + '}';
    }
    if (values::isNull(constant))
        return "nil";
    if (values::isBool(constant))
        return constant.toBool() ? "true" : "false";
    if (values::isInteger(constant))
        return QString::number(constant.toLongLong());
    if (values::isNumber(constant))
        return QString::number(constant.toDouble(), 'g', QLocale::FloatingPointShortest);
    return enclosed(constant.toString(), '"');
}

QString optionsText(int options)
{
    static const QString kTexts[] = {"", "[c]", "[d]", "[cd]"};
    return kTexts[options & (Predicate::CaseInsensitive | Predicate::DiacriticInsensitive)];
}

QString comparisonText(const Predicate::Comparison& comparison)
{
    const QStringView op = std::ranges::find(kSpellings, comparison.op, &Spelling::op)->text;
    QString modifier;
    if (comparison.modifier != Modifier::Direct)
        modifier =
            std::ranges::find(kModifiers, comparison.modifier, &ModifierSpelling::modifier)->text.toString() + u' ';
    return modifier + keyText(comparison.key) + ' ' + op.toString() + optionsText(comparison.options) + ' ' +
           constantText(comparison.constant);
}

bool isGroup(const Predicate& predicate)
{
    return predicate.kind() == Predicate::Kind::And || predicate.kind() == Predicate::Kind::Or;
}

QString termText(const Predicate& term)
{
    return isGroup(term) ? '(' + term.predicateFormat() + ')' : term.predicateFormat();
}

QString groupText(const std::vector<Predicate>& terms, const QString& separator)
{
    QStringList texts;
    for (const Predicate& term : terms)
        texts << termText(term);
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
        if (const qsizetype start = m_position; accept(u"NOT") || acceptNegation()) {
            if (depth >= Predicate::kMaxDepth)
                return expected("fewer nested terms");
            // A key may be called "not" as well.
            if (auto negated = primary(depth + 1))
                return Predicate::negation(std::move(*negated));
            m_position = start;
        }
        if (!accept(u"("))
            return comparison();
        if (depth >= Predicate::kMaxDepth)
            return expected("fewer nested parentheses");
        auto inner = disjunction(depth + 1);
        if (inner && !accept(u")"))
            return expected("a closing parenthesis");
        return inner;
    }

    bool acceptNegation()
    {
        skipBlanks();
        if (!rest().startsWith('!') || rest().startsWith(u"!="))
            return false;
        ++m_position;
        return true;
    }

    Result<Predicate> comparison()
    {
        for (const ModifierSpelling& spelling : kModifiers) {
            const qsizetype start = m_position;
            if (!accept(spelling.text))
                continue;
            if (auto modified = comparison(spelling.modifier))
                return modified;
            m_position = start; // A key of that name.
            break;
        }
        return comparison(Modifier::Direct);
    }

    Result<Predicate> comparison(Modifier modifier)
    {
        const auto name = key();
        if (!name)
            return expected("a key");
        for (const Spelling& spelling : kSpellings) {
            if (!accept(spelling.text))
                continue;
            const auto options = comparisonOptions();
            if (!options)
                return expected("[c], [d] or [cd]");
            const QVariant value = constant(spelling.op);
            if (!value.isValid())
                return expected(spelling.op == Operator::In        ? "a list such as {1, 2}"
                                : spelling.op == Operator::Between ? "a list of two such as {1, 2}"
                                                                   : "a text, a number, true, false or nil");
            return Predicate::compare(*name, spelling.op, value, *options, modifier);
        }
        return expected("an operator");
    }

    /// The letters between brackets straight after an operator.
    std::optional<int> comparisonOptions()
    {
        if (!rest().startsWith('['))
            return 0;
        const qsizetype close = rest().indexOf(']');
        const QStringView letters = rest().sliced(1, std::max<qsizetype>(close - 1, 0));
        int options = 0;
        for (const QChar letter : letters) {
            const int option = letter.toLower() == 'c'   ? Predicate::CaseInsensitive
                               : letter.toLower() == 'd' ? Predicate::DiacriticInsensitive
                                                         : 0;
            if (option == 0 || (options & option) != 0)
                return std::nullopt;
            options |= option;
        }
        if (close < 0 || options == 0)
            return std::nullopt;
        m_position += close + 1;
        return options;
    }

    /// Invalid when there is none, or when it doesn't suit the operator.
    QVariant constant(Operator op)
    {
        const bool wantsList = op == Operator::In || op == Operator::Between;
        if (!wantsList)
            return constant();
        if (!accept(u"{"))
            return {};
        QVariantList elements;
        if (!accept(u"}")) {
            do {
                const QVariant element = constant();
                if (!element.isValid())
                    return {};
                elements << element;
            } while (accept(u","));
            if (!accept(u"}"))
                return {};
        }
        if (op == Operator::Between && elements.size() != 2)
            return {};
        return elements;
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
        if (accept(u"nil") || accept(u"NULL"))
            return values::null();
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
    case Kind::Not:
        return "NOT " + termText(m_terms.front());
    case Kind::Comparison:
        break;
    }
    return comparisonText(m_comparison);
}
