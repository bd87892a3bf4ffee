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
    {u">=", Operator::GreaterOrEqual}, {u"=<", Operator::LessOrEqual},
    {u"=>", Operator::GreaterOrEqual}, {u"<", Operator::Less},
    {u">", Operator::Greater},         {u"=", Operator::Equal},
    {u"CONTAINS", Operator::Contains}, {u"BEGINSWITH", Operator::BeginsWith},
    {u"ENDSWITH", Operator::EndsWith}, {u"MATCHES", Operator::Matches},
    {u"LIKE", Operator::Like},         {u"IN", Operator::In},
    {u"BETWEEN", Operator::Between},
};

/// Operators of the grammar that compare type identifiers, which documents don't have.
constexpr QStringView kTypeOperators[] = {u"UTI-CONFORMS-TO", u"UTI-EQUALS"};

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
/// taken for more of the query; so does one that begins like a number, which would be read as one.
QString keyText(const QString& key)
{
    const bool isWord = !key.isEmpty() && std::ranges::all_of(key, isKeyCharacter) && !key.front().isDigit() &&
                        !QStringView(u"+-.").contains(key.front());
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
    if (comparison.op == Operator::HeldBy)
        return constantText(comparison.constant) + " IN" + optionsText(comparison.options) + ' ' +
               keyText(comparison.key);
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

    /// Fails as unparsable at the first thing that the grammar doesn't allow, else as untranslatable when a part of
    /// the text is something that this tree can't hold.
    Result<Predicate> whole()
    {
        auto predicate = disjunction(0);
        skipBlanks();
        if (predicate && !rest().isEmpty())
            return expected("AND, OR or the end");
        if (predicate && m_unsearchable)
            return Error{Predicate::kErrorDomain, Predicate::Untranslatable,
                         "The query can't be searched for: " + *m_unsearchable + '.'};
        return predicate;
    }

private:
    /// Room that a group's terms get at once, so that a group of a few grows no further.
    static constexpr size_t kUsualTerms = 4;

    Result<Predicate> disjunction(int depth)
    {
        std::vector<Predicate> terms;
        terms.reserve(kUsualTerms);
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
        terms.reserve(kUsualTerms);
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
        const auto noted = m_unsearchable;
        if (const qsizetype start = m_position; accept(u"NOT") || acceptNegation()) {
            if (depth >= Predicate::kMaxDepth)
                return expected("fewer nested terms");
            // A key may be called "not" as well.
            if (auto negated = primary(depth + 1))
                return Predicate::negation(std::move(*negated));
            m_position = start;
            m_unsearchable = noted;
        }
        // A bracket may also open an operand, as in "(rating + 1) > 3".
        skipBlanks();
        if (!rest().startsWith('(') || opensOperand())
            return comparison(depth);
        accept(u"(");
        if (depth >= Predicate::kMaxDepth)
            return expected("fewer nested parentheses");
        auto inner = disjunction(depth + 1);
        if (inner && !accept(u")"))
            return expected("a closing parenthesis");
        return inner;
    }

    /// Whether the bracket that comes next is followed, after its partner, by what continues an operand.
    bool opensOperand()
    {
        const qsizetype start = m_position;
        const auto restored = qScopeGuard([&] { m_position = start; });
        int open = 0;
        while (m_position < m_text.size()) {
            const QChar character = m_text[m_position++];
            if (character == '"' || character == '\'' || character == '`') {
                if (!textUpTo(character))
                    return false;
            } else if (character == '(') {
                ++open;
            } else if (character == ')' && --open == 0) {
                break;
            }
        }
        if (open != 0)
            return false;
        if (!rest().isEmpty() && QStringView(u"@[.").contains(rest().front()))
            return true;
        skipBlanks();
        if (!rest().isEmpty() && QStringView(u"+-*/").contains(rest().front()))
            return true;
        return std::ranges::any_of(kSpellings, [&](const Spelling& spelling) { return accept(spelling.text); }) ||
               std::ranges::any_of(kTypeOperators, [&](QStringView word) { return accept(word); });
    }

    bool acceptNegation()
    {
        skipBlanks();
        if (!rest().startsWith('!') || rest().startsWith(u"!="))
            return false;
        ++m_position;
        return true;
    }

    Result<Predicate> comparison(int depth)
    {
        for (const ModifierSpelling& spelling : kModifiers) {
            const qsizetype start = m_position;
            const auto noted = m_unsearchable;
            if (!accept(spelling.text))
                continue;
            if (auto modified = comparison(spelling.modifier, depth))
                return modified;
            m_position = start; // A key of that name.
            m_unsearchable = noted;
            break;
        }
        return comparison(Modifier::Direct, depth);
    }

    Result<Predicate> comparison(Modifier modifier, int depth)
    {
        auto left = operand(Side::Left, depth);
        RETURN_IF_FAILED(left);
        std::optional<Operator> op;
        for (const Spelling& spelling : kSpellings) {
            if (accept(spelling.text)) {
                op = spelling.op;
                break;
            }
        }
        for (const QStringView word : kTypeOperators) {
            if (!op && accept(word)) {
                op = Operator::Equal;
                left->unsearchable = "type identifiers are not stored";
            }
        }
        if (!op)
            return expected("an operator");
        const auto options = comparisonOptions();
        if (!options)
            return expected("[c], [d], [cd], [n] or [l]");
        auto right = operand(Side::Right, depth);
        RETURN_IF_FAILED(right);
        return lowered(*left, *op, *options, modifier, *right);
    }

    /// One side of a comparison, as far as searches go: a key, a constant, a list of constants, or an expression of
    /// the grammar that can't be searched for, which says why.
    struct Operand {
        enum class Kind { Key, Constant, List, Expression } kind = Kind::Expression;
        QString key;
        QVariant value;
        QString unsearchable; ///< Set for an expression, and for an operator that can't be searched for.
    };
    enum class Side { Left, Right };

    static Operand expression(const QString& why) { return {.unsearchable = why}; }

    /// The comparison that the tree holds, with the key on its left. What it can't hold parses all the same, and the
    /// whole text then fails as untranslatable.
    Result<Predicate> lowered(const Operand& left, Operator op, int options, Modifier modifier, const Operand& right)
    {
        using Kind = Operand::Kind;
        if (!left.unsearchable.isEmpty() || !right.unsearchable.isEmpty())
            return unsearchable(left.unsearchable.isEmpty() ? right.unsearchable : left.unsearchable);
        const bool isConstant = right.kind == Kind::Constant || right.kind == Kind::List;
        if (left.kind == Kind::Key && isConstant)
            return keyed(left.key, op, options, modifier, right);
        if (left.kind == Kind::Key)
            return unsearchable("two fields can't be compared with each other");
        if (modifier != Modifier::Direct)
            return unsearchable("ANY, ALL and NONE need a field on the left");
        if (isConstant) {
            // Both sides are known: the comparison is always or never true.
            const auto folded = keyed("value", op, options, modifier, right);
            RETURN_IF_FAILED(folded);
            return Predicate::constant(folded->evaluate({{"value", left.value}}));
        }
        // A field on the right: the same comparison read from the field's side.
        if (const auto mirror = mirrored(op); left.kind == Kind::Constant && mirror)
            return keyed(right.key, *mirror, options, modifier, left);
        if (left.kind == Kind::Constant && op == Operator::In && isScalar(left.value))
            return Predicate::compare(right.key, Operator::HeldBy, left.value, options);
        if (left.kind == Kind::List && op == Operator::Contains)
            return keyed(right.key, Operator::In, options, modifier, left);
        return unsearchable("a field can be on the right only of ==, !=, <, <=, >, >= and IN");
    }

    Result<Predicate> keyed(const QString& key, Operator op, int options, Modifier modifier, const Operand& constant)
    {
        const bool wantsList = op == Operator::In || op == Operator::Between;
        if (wantsList != (constant.kind == Operand::Kind::List))
            return unsearchable(wantsList ? "IN and BETWEEN need a list such as {1, 2}"
                                          : "a list can only be compared by IN or BETWEEN");
        if (wantsList && !std::ranges::all_of(constant.value.toList(), isScalar))
            return unsearchable("a list inside a list can't be searched for");
        if (op == Operator::Between && constant.value.toList().size() != 2)
            return unsearchable("BETWEEN needs a list of two, such as {1, 2}");
        return Predicate::compare(key, op, constant.value, options, modifier);
    }

    static bool isScalar(const QVariant& value) { return !values::isList(value); }

    /// The operator that says the same with its sides swapped; nothing for one that has none.
    static std::optional<Operator> mirrored(Operator op)
    {
        switch (op) {
        case Operator::Equal:
        case Operator::NotEqual:
            return op;
        case Operator::Less:
            return Operator::Greater;
        case Operator::LessOrEqual:
            return Operator::GreaterOrEqual;
        case Operator::Greater:
            return Operator::Less;
        case Operator::GreaterOrEqual:
            return Operator::LessOrEqual;
        default:
            return std::nullopt;
        }
    }

    /// The letters between brackets straight after an operator. "[n]" says that the texts are normalised already,
    /// which changes nothing here.
    std::optional<int> comparisonOptions()
    {
        if (!rest().startsWith('['))
            return 0;
        const qsizetype close = rest().indexOf(']');
        const QStringView letters = rest().sliced(1, std::max<qsizetype>(close - 1, 0));
        int options = 0;
        QString seen;
        for (const QChar letter : letters) {
            const QChar lower = letter.toLower();
            if (!QStringView(u"cdnl").contains(lower) || seen.contains(lower))
                return std::nullopt;
            seen += lower;
            options |= lower == 'c' ? Predicate::CaseInsensitive : lower == 'd' ? Predicate::DiacriticInsensitive : 0;
        }
        if (close < 0 || seen.isEmpty())
            return std::nullopt;
        m_position += close + 1;
        if (seen.contains('l'))
            m_unsearchable = m_unsearchable.value_or("texts can't be compared by the rules of a language");
        return options;
    }

    /// An operand and the arithmetic that joins it to others.
    Result<Operand> operand(Side side, int depth)
    {
        auto first = term(side, depth);
        RETURN_IF_FAILED(first);
        while (acceptArithmetic()) {
            auto next = term(Side::Right, depth);
            RETURN_IF_FAILED(next);
            first = expression("arithmetic can't be searched for");
        }
        return first;
    }

    bool acceptArithmetic()
    {
        skipBlanks();
        for (const QStringView sign : {u"**", u"*", u"/", u"+", u"-"}) {
            if (rest().startsWith(sign)) {
                m_position += sign.size();
                return true;
            }
        }
        return false;
    }

    Result<Operand> term(Side side, int depth)
    {
        if (depth > Predicate::kMaxDepth)
            return expected("fewer nested terms");
        skipBlanks();
        if (rest().startsWith('%'))
            return expected("a value in place of a format placeholder");
        if (!rest().isEmpty() && QStringView(u"+-").contains(rest().front()) && !startsNumber(rest())) {
            ++m_position;
            auto negated = term(side, depth + 1);
            RETURN_IF_FAILED(negated);
            return expression("arithmetic can't be searched for");
        }
        if (accept(u"(")) {
            auto inner = operand(side, depth + 1);
            RETURN_IF_FAILED(inner);
            if (!accept(u")"))
                return expected("a closing parenthesis");
            return postfix(*std::move(inner), depth);
        }
        if (accept(u"{"))
            return aggregate(depth);
        if (accept(u"\"") || accept(u"'")) {
            const auto text = textUpTo(m_text[m_position - 1]);
            if (!text)
                return expected("the end of the text");
            return Operand{.kind = Operand::Kind::Constant, .value = *text};
        }
        if (startsNumber(rest())) {
            const QVariant value = number();
            if (!value.isValid() || (!rest().isEmpty() && isKeyCharacter(rest().front())))
                return expected("a number");
            return Operand{.kind = Operand::Kind::Constant, .value = value};
        }
        // On the right, these words are constants; on the left they still name keys, as older texts have them.
        if (side == Side::Right) {
            if (const QVariant value = wordConstant(); value.isValid())
                return Operand{.kind = Operand::Kind::Constant, .value = value};
        }
        if (callComesNext())
            return functionCall(depth);
        const auto name = key();
        if (!name)
            return expected(side == Side::Left ? "a key" : "a text, a number, true, false or nil");
        return postfix(Operand{.kind = Operand::Kind::Key, .key = *name}, depth);
    }

    static bool startsNumber(QStringView text)
    {
        const QStringView unsigned_ = text.startsWith('-') || text.startsWith('+') ? text.sliced(1) : text;
        return !unsigned_.isEmpty() && (unsigned_.front().isDigit() ||
                                        (unsigned_.startsWith('.') && unsigned_.size() > 1 && unsigned_[1].isDigit()));
    }

    /// Invalid when none comes next.
    QVariant wordConstant()
    {
        if (accept(u"nil") || accept(u"NULL"))
            return values::null();
        if (accept(u"true") || accept(u"YES"))
            return true;
        if (accept(u"false") || accept(u"NO"))
            return false;
        return {};
    }

    /// "{a, b}": a list when it holds only constants.
    Result<Operand> aggregate(int depth)
    {
        Operand list{.kind = Operand::Kind::List, .value = QVariantList()};
        QVariantList elements;
        if (!accept(u"}")) {
            do {
                auto element = operand(Side::Right, depth + 1);
                RETURN_IF_FAILED(element);
                if (element->kind == Operand::Kind::Key || element->kind == Operand::Kind::Expression)
                    list = expression(element->unsearchable.isEmpty() ? "a list of fields can't be searched for"
                                                                      : element->unsearchable);
                elements << element->value;
            } while (accept(u","));
            if (!accept(u"}"))
                return expected("a closing brace");
        }
        if (list.kind == Operand::Kind::List)
            list.value = elements;
        return postfix(std::move(list), depth);
    }

    static bool isNameCharacter(QChar character) { return character.isLetterOrNumber() || character == '_'; }

    /// Whether a function's name and its opening bracket come next. Reads nothing.
    bool callComesNext()
    {
        const qsizetype start = m_position;
        const bool named = !takeWhile(isNameCharacter).isEmpty();
        accept(u":");
        const bool comes = named && accept(u"(");
        m_position = start;
        return comes;
    }

    /// "SUBQUERY(…)", "CAST(…)", "FUNCTION(…)" and the like, once `callComesNext` holds.
    Result<Operand> functionCall(int depth)
    {
        const QStringView name = takeWhile(isNameCharacter);
        accept(u":"); // as in "sum:(…)"
        accept(u"(");
        const QString word = name.toString().toUpper();
        if (word == u"SUBQUERY") {
            // The list, the variable that stands for each element, and the condition on it.
            auto list = operand(Side::Right, depth + 1);
            RETURN_IF_FAILED(list);
            if (!accept(u",") || !accept(u"$") || key().value_or("").isEmpty() || !accept(u","))
                return expected("a variable such as $x between commas");
            auto condition = disjunction(depth + 1);
            RETURN_IF_FAILED(condition);
        } else if (word == u"TERNARY") {
            auto condition = disjunction(depth + 1);
            RETURN_IF_FAILED(condition);
            for (int branch = 0; branch < 2; ++branch) {
                if (!accept(u","))
                    return expected("a comma");
                RETURN_IF_FAILED(operand(Side::Right, depth + 1));
            }
        } else {
            skipBlanks();
            if (!rest().startsWith(')')) {
                do {
                    RETURN_IF_FAILED(operand(Side::Right, depth + 1));
                } while (accept(u","));
            }
        }
        if (!accept(u")"))
            return expected("a closing parenthesis");
        const QString why = word == u"SUBQUERY" ? "a condition on each element of a list can't be searched for"
                            : word == u"CAST"   ? "a value turned into another kind can't be searched for"
                                                : "functions can't be searched for";
        return postfix(expression(why), depth);
    }

    /// ".@count", "[0]" and the keys after them: a figure of a list, or an element of it.
    Result<Operand> postfix(Operand operand, int depth)
    {
        while (true) {
            if (rest().startsWith(u".@"))
                ++m_position;
            if (rest().startsWith('@')) {
                ++m_position;
                if (takeWhile(isKeyCharacter).isEmpty())
                    return expected("@count, @sum, @avg, @min or @max");
                operand = expression("a count or other figure of a list can't be searched for");
            } else if (rest().startsWith('[')) {
                ++m_position;
                if (!accept(u"FIRST") && !accept(u"LAST") && !accept(u"SIZE"))
                    RETURN_IF_FAILED(this->operand(Side::Right, depth + 1));
                if (!accept(u"]"))
                    return expected("a closing bracket");
                operand = expression("a position in a list can't be searched for");
                if (rest().startsWith('.'))
                    takeWhile(isKeyCharacter);
            } else {
                return operand;
            }
        }
    }

    /// Notes why the text can't be searched for, and stands in for the comparison while the rest is read.
    Predicate unsearchable(const QString& why)
    {
        m_unsearchable = m_unsearchable.value_or(why);
        return Predicate::constant(false);
    }

    std::optional<QString> key()
    {
        if (accept(u"`"))
            return textUpTo('`');
        const QStringView word = takeWhile(isKeyCharacter);
        return word.isEmpty() ? std::nullopt : std::optional(word.toString());
    }

    /// Integers may be written in hexadecimal ("0x1F"), octal ("0o17") or binary ("0b101") too.
    QVariant number()
    {
        const QStringView ahead = rest();
        const bool negative = ahead.startsWith('-');
        const QStringView unsigned_ = ahead.startsWith('-') || ahead.startsWith('+') ? ahead.sliced(1) : ahead;
        static const QHash<QChar, int> kBases{{'x', 16}, {'o', 8}, {'b', 2}};
        if (unsigned_.size() > 2 && unsigned_[0] == '0' && kBases.contains(unsigned_[1].toLower())) {
            m_position += ahead.size() - unsigned_.size() + 2;
            const QStringView digits = takeWhile([](QChar c) { return c.isLetterOrNumber(); });
            bool valid = false;
            const qint64 magnitude = digits.toLongLong(&valid, kBases[unsigned_[1].toLower()]);
            return valid ? QVariant(negative ? -magnitude : magnitude) : QVariant();
        }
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
        // Most texts hold no backslash: they are taken whole.
        const QStringView ahead = rest();
        const qsizetype end = ahead.indexOf(quote);
        if (end >= 0 && !ahead.first(end).contains(u'\\')) {
            m_position += end + 1;
            return ahead.first(end).toString();
        }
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
        if (ahead.size() < token.size() || !beginsWith(ahead, token))
            return false;
        if (token.back().isLetter() && ahead.size() > token.size() && isKeyCharacter(ahead[token.size()]))
            return false;
        m_position += token.size();
        return true;
    }

    /// Whether the text begins with the token in any letter case. Tokens are ASCII; a letter of the text outside
    /// ASCII may fold to one inside it, and is left to Qt's full comparison.
    static bool beginsWith(QStringView text, QStringView token)
    {
        for (qsizetype index = 0; index < token.size(); ++index) {
            if (!mayBeSameLetter(text[index], token[index]))
                return false;
            if (text[index].unicode() >= 0x80 || token[index].unicode() >= 0x80)
                return text.startsWith(token, Qt::CaseInsensitive);
        }
        return true;
    }

    /// False only where the two surely differ in any letter case: most tokens are ruled out by their first letter.
    /// A letter outside ASCII may fold to one inside it, and is left to the full comparison.
    static bool mayBeSameLetter(QChar text, QChar token)
    {
        constexpr char16_t kLowerCaseBit = 0x20;
        const char16_t unit = text.unicode();
        if (unit >= 0x80 || token.unicode() >= 0x80 || unit == token.unicode())
            return true;
        return QChar::isLetter(token.unicode()) && (unit | kLowerCaseBit) == (token.unicode() | kLowerCaseBit);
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
        while (m_position < m_text.size() && m_text[m_position].isSpace())
            ++m_position;
    }

    QStringView rest() const { return m_text.sliced(m_position); }

    Error expected(const QString& what) const
    {
        return {Predicate::kErrorDomain, Predicate::Unparsable,
                QString("Unable to parse the query: expected %1 at character %2").arg(what).arg(m_position + 1)};
    }

    QStringView m_text;
    qsizetype m_position = 0;
    std::optional<QString> m_unsearchable; ///< Why a part that was read can't be searched for.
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
