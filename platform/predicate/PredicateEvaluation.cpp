// Predicates tested against documents in memory, by the database's rules.

#include "platform/Values.h"
#include "platform/predicate/Predicate.h"
#include "platform/predicate/TextMatching.h"

#include <compare>
#include <span>

namespace {

using Operator = Predicate::Operator;
using Modifier = Predicate::Modifier;
using ValueTest = std::function<bool(const QVariant&)>;

/// A long double holds every 64-bit integer exactly, which date numbers need.
long double exactNumber(const QVariant& number)
{
    // Through a double, 9007199254740993 would round to 9007199254740992 and equal it, so integers
    // take their own way.
    return values::isInteger(number) ? static_cast<long double>(number.toLongLong()) : number.toDouble();
}

/// What "[c]" and "[d]" compare of a text.
QString comparedText(const QVariant& text, int options)
{
    QString compared = text.toString();
    if (options & Predicate::DiacriticInsensitive)
        compared = predicates::withoutDiacritics(compared);
    if (options & Predicate::CaseInsensitive)
        compared = compared.toCaseFolded();
    return compared;
}

// Values of different kinds come out unordered, for which is_eq, is_lt and the rest are all false:
// a text and a number are neither equal nor in any order.
std::partial_ordering order(const QVariant& value, const QVariant& constant, int options = 0)
{
    if (values::isBool(value) && values::isBool(constant))
        return value.toBool() <=> constant.toBool();
    if (values::isNumber(value) && values::isNumber(constant))
        return exactNumber(value) <=> exactNumber(constant);
    // UTF-8 bytes sort as the code points do: U+FF5E (first byte EF) comes before U+1F600 (F0),
    // while UTF-16 would put the latter first for its surrogate D83D.
    if (values::isText(value) && values::isText(constant)) // By code point, which UTF-16 order is not.
        return comparedText(value, options).toStdString() <=> comparedText(constant, options).toStdString();
    return std::partial_ordering::unordered;
}

/// Compiled once for the many documents that one predicate is tested on.
const QRegularExpression& expression(const QString& pattern, bool caseless)
{
    // Each thread has its own cache, so no lock is needed. The reference returned points into it
    // and holds only until the thread's next call, which may insert or clear.
    thread_local QHash<QString, QRegularExpression> compiled;
    const QString key = (caseless ? u'i' : u'-') + pattern;
    if (const auto found = compiled.constFind(key); found != compiled.cend())
        return *found;
    // Bounds the memory: once 257 expressions are held, the next new one empties the cache and
    // starts it over.
    if (compiled.size() > 256)
        compiled.clear();
    return *compiled.insert(key, QRegularExpression(pattern, caseless ? QRegularExpression::CaseInsensitiveOption
                                                                      : QRegularExpression::NoPatternOption));
}

// Searches anywhere in the text, so a pattern meant for an end or the whole must carry its own
// anchors. Only the case option is applied here; for diacritics the caller prepares the pattern or
// the text.
bool isFound(const QString& pattern, int options, const QString& text)
{
    return expression(pattern, options & Predicate::CaseInsensitive).match(text).hasMatch();
}

bool matchesWhole(const QString& text, const QString& pattern, int options)
{
    // Clearing the flag ends the recursion after one step. The text loses its marks, while the
    // pattern is used as written.
    if (options & Predicate::DiacriticInsensitive) // Only here: the database can't search so.
        return matchesWhole(predicates::withoutDiacritics(text), pattern, options & ~Predicate::DiacriticInsensitive);
    if (predicates::isLiteralPattern(pattern) && options == 0)
        return text == pattern;
    const auto whole = predicates::wholeValuePattern(pattern);
    return whole && isFound(*whole, options, text);
}

/// Texts compared with "[c]" or "[d]", by the expressions that the database is given too.
bool holdsForText(const QString& value, Operator op, const QString& constant, int options)
{
    using predicates::Anchoring;
    const bool withoutMarks = options & Predicate::DiacriticInsensitive;
    // Diacritics are dealt with in the pattern and letter case in isFound(). An equality takes the
    // constant as it is, the other searches what searchedText() makes of it.
    const auto search = [&](Anchoring anchoring) {
        const QString searched = op == Operator::Equal ? constant : predicates::searchedText(constant);
        return isFound(predicates::textPattern(searched, anchoring, withoutMarks), options, value);
    };
    switch (op) {
    case Operator::Equal:
        return search(Anchoring::Whole);
    case Operator::Contains:
        return search(Anchoring::Anywhere);
    case Operator::BeginsWith:
        return search(Anchoring::Start);
    case Operator::EndsWith:
        return search(Anchoring::End);
    case Operator::Like:
        return isFound(predicates::likePattern(constant, withoutMarks), options, value);
    default:
        return std::is_eq(order(value, constant, options));
    }
}

// Tests one value; a list is not opened here. NotEqual gets the same answer as Equal and
// satisfies() does the negating, so a new caller must negate too.
bool holds(const QVariant& value, Operator op, const QVariant& constant, int options)
{
    // Nil equals a missing value but has no order: for a missing field, = nil holds and <= nil
    // doesn't.
    if (values::isNull(constant))
        return op == Operator::Equal || op == Operator::NotEqual ? values::isNull(value) : false;
    // Going back through Equal applies the nil rule and the options to the elements, so a list
    // containing nil accepts a missing field.
    if (op == Operator::In) {
        const QVariantList elements = constant.toList();
        return std::ranges::any_of(
            elements, [&](const QVariant& element) { return holds(value, Operator::Equal, element, options); });
    }
    // One value must meet both bounds here, as ALL needs; for the other modifiers satisfies()
    // splits the range beforehand.
    if (op == Operator::Between) {
        const QVariantList bounds = constant.toList();
        return holds(value, Operator::GreaterOrEqual, bounds.value(0), options) &&
               holds(value, Operator::LessOrEqual, bounds.value(1), options);
    }
    const bool texts = values::isText(value) && values::isText(constant);
    const bool likeText = op == Operator::Equal || op == Operator::NotEqual || op == Operator::Contains ||
                          op == Operator::BeginsWith || op == Operator::EndsWith || op == Operator::Like;
    if (texts && options != 0 && likeText)
        return holdsForText(value.toString(), op == Operator::NotEqual ? Operator::Equal : op, constant.toString(),
                            options);
    switch (op) {
    case Operator::Equal:
    case Operator::NotEqual: // Negated for the field as a whole, not value by value.
        return std::is_eq(order(value, constant));
    case Operator::Less:
        return std::is_lt(order(value, constant, options));
    case Operator::LessOrEqual:
        return std::is_lteq(order(value, constant, options));
    case Operator::Greater:
        return std::is_gt(order(value, constant, options));
    case Operator::GreaterOrEqual:
        return std::is_gteq(order(value, constant, options));
    case Operator::Contains:
        return texts && value.toString().contains(predicates::searchedText(constant.toString()));
    case Operator::BeginsWith:
        return texts && value.toString().startsWith(predicates::searchedText(constant.toString()));
    case Operator::EndsWith:
        return texts && value.toString().endsWith(predicates::searchedText(constant.toString()));
    case Operator::Matches:
        return texts && matchesWhole(value.toString(), constant.toString(), options);
    case Operator::Like:
        return texts && isFound(predicates::likePattern(constant.toString(), false), 0, value.toString());
    default:
        return false;
    }
}

/// "constant IN key": an element of a list equals the constant, or a text holds it as a part.
bool isHeldBy(const QVariant& value, const QVariant& constant, int options)
{
    if (values::isList(value)) {
        return std::ranges::any_of(value.toList(), [&](const QVariant& element) {
            return holds(element, Operator::Equal, constant, options);
        });
    }
    if (!values::isText(value) || !values::isText(constant))
        return false;
    // The constant is sought as written, not through searchedText() as for Contains.
    if (options == 0)
        return value.toString().contains(constant.toString());
    const QString pattern = predicates::textPattern(constant.toString(), predicates::Anchoring::Anywhere,
                                                    options & Predicate::DiacriticInsensitive);
    return isFound(pattern, options, value.toString());
}

/// Whether a value that the path leads to passes; a list at its end is passed whole. A step into a list names a
/// position, or a key of its dictionaries, and a dead end is a missing value.
bool anyValue(const QVariant& value, std::span<const QString> path, const ValueTest& test)
{
    // Missing values reach the test too, as an invalid QVariant: the walk goes on to the path's
    // end even after a dead end, which is how a comparison with nil can match an absent field.
    if (path.empty())
        return test(value);
    if (values::isMap(value))
        return anyValue(value.toMap().value(path.front()), path.subspan(1), test);
    if (!values::isList(value))
        return anyValue(QVariant(), path.subspan(1), test);

    // For "authors.name", the dictionaries in the list are asked for name with the path kept
    // whole, since the list itself used up no key. For "authors.1.name", position 1 uses one up.
    // An empty list gives the test nothing to see, so the result is false even for a comparison
    // with nil.
    const QVariantList elements = value.toList();
    for (qsizetype i = 0; i < elements.size(); ++i) {
        if (path.front() == QString::number(i) && anyValue(elements[i], path.subspan(1), test))
            return true;
        if (values::isMap(elements[i]) && anyValue(elements[i], path, test))
            return true;
    }
    return false;
}

bool satisfies(const QVariantMap& document, const Predicate::Comparison& comparison)
{
    if (comparison.op == Operator::Between && comparison.modifier != Modifier::All) {
        // Like the database, each bound is held by some value of its own.
        const QVariantList bounds = comparison.constant.toList();
        // For the list [1, 9] and the bounds 4 and 6, 9 is at least 4 and 1 is at most 6, so it
        // matches although no element lies between.
        Predicate::Comparison least = comparison;
        least.op = Operator::GreaterOrEqual;
        least.constant = bounds.value(0);
        // Both halves are asked as Direct, so that None is applied once, to the two together, in
        // the return below.
        least.modifier = Modifier::Direct;
        Predicate::Comparison most = least;
        most.op = Operator::LessOrEqual;
        most.constant = bounds.value(1);
        return (comparison.modifier == Modifier::None) != (satisfies(document, least) && satisfies(document, most));
    }

    const QStringList path = comparison.key.split('.');
    const auto found = [&](const ValueTest& test) {
        return anyValue(document, std::span(path.constData(), path.size()), test);
    };
    if (comparison.op == Operator::HeldBy)
        return found([&](const QVariant& value) { return isHeldBy(value, comparison.constant, comparison.options); });
    const auto passes = [&](const QVariant& value) {
        return holds(value, comparison.op, comparison.constant, comparison.options);
    };
    const auto passesOrAnElement = [&](const QVariant& value) {
        return values::isList(value) ? std::ranges::any_of(value.toList(), passes) : passes(value);
    };
    // [1, 2] != 1 is false, as one element equals 1, and a missing field != 1 is true, as nothing
    // there equals it.
    if (comparison.op == Operator::NotEqual && comparison.modifier == Modifier::Direct)
        return !found(passesOrAnElement); // For the field as a whole.

    // Element by element, where != means that the element differs.
    const auto elementPasses = [&](const QVariant& element) {
        // Turns round the answer that holds() gives for NotEqual: with ANY, [1, 2] != 1 is true by
        // its 2, unlike the direct form.
        return comparison.op == Operator::NotEqual ? !passes(element) : passes(element);
    };
    const auto anyElementPasses = [&](const QVariant& value) {
        return values::isList(value) && std::ranges::any_of(value.toList(), elementPasses);
    };
    const bool any = comparison.op == Operator::NotEqual ? found(anyElementPasses) : found(passesOrAnElement);
    switch (comparison.modifier) {
    case Modifier::All:
        // Needs at least one list at the path's end, and no list there with a failing element. An
        // empty list therefore matches, while a missing field or a single value alone doesn't.
        return found(values::isList) && !found([&](const QVariant& value) {
                   return values::isList(value) && !std::ranges::all_of(value.toList(), elementPasses);
               });
    case Modifier::None:
        return !any;
    default:
        return any;
    }
}

} // namespace

bool Predicate::evaluate(const QVariantMap& document) const
{
    // Walks the tree depth first; And and Or stop at the first term that settles them.
    const auto accepts = [&](const Predicate& term) { return term.evaluate(document); };
    switch (m_kind) {
    case Kind::True:
        return true;
    case Kind::False:
        return false;
    case Kind::And:
        return std::ranges::all_of(m_terms, accepts);
    case Kind::Or:
        return std::ranges::any_of(m_terms, accepts);
    case Kind::Not:
        // Relies on negation() having stored a term, as front() of an empty vector is undefined.
        return !m_terms.front().evaluate(document);
    case Kind::Comparison:
        break;
    }
    return satisfies(document, m_comparison);
}
