/*
 * Turns typed search text into escaped terms that share one operator, AND or OR. Text with double
 * quotes is first taken apart into phrases and the words around them. If that gives no terms, the
 * whole text is split again without regard to its quotes. Both ways try OR, then AND, then blanks,
 * and clean their terms with replaceSearchString. A result has room for a single operator, so
 * nothing is nested.
 */
#include "catalog-client/core/SearchTerms.h"

#include "catalog-client/core/ClientError.h"

#include <QRegularExpression>

namespace client {
namespace {

constexpr QChar kQuote = u'"';

QRegularExpression separator(const char* pattern)
{
    // Unicode properties let \s match blanks beyond ASCII, such as the no-break space.
    return QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption |
                                           QRegularExpression::UseUnicodePropertiesOption);
}

// The blanks on both sides belong to the match, so "a|b" and "Oregon" stay whole.
const QRegularExpression kOrSeparator = separator(R"(\s(?:OR|["|])\s)");
const QRegularExpression kAndSeparator = separator(R"(\sAND\s)");
const QRegularExpression kBlank = separator(R"(\s)");
const QRegularExpression kQuoteRun = separator(R"("+)");

Error mixedOperatorsError()
{
    return clientError(ClientError::MisplacedOperator, "search.string.operator.invalid");
}

// Doubled or outer blanks leave empty pieces behind; they are dropped here.
QStringList cleaned(const QStringList& pieces)
{
    QStringList terms;
    for (const QString& piece : pieces) {
        if (const QString term = replaceSearchString(piece); !term.isEmpty())
            terms.append(term);
    }
    return terms;
}

/// The terms between the separators; none when no separator occurs.
QStringList matchSearchStringsFromString(const QString& text, const QRegularExpression& pattern)
{
    const QStringList pieces = text.split(pattern);
    return pieces.size() > 1 ? cleaned(pieces) : QStringList();
}

bool validSearchStringFromString(const QString& text, SearchOperator operatorType)
{
    // The separators ignore letter case, but this check knows upper-case and lower-case words
    // only: "a and b or c" fails, while "a And b Or c" passes as "a And b" or "c".
    const QStringList forbidden =
        operatorType == SearchOperator::Or ? QStringList{" AND ", " and "} : QStringList{" OR ", " or ", " | "};
    return std::ranges::none_of(forbidden, [&](const QString& word) { return text.contains(word); });
}

/// Splits at the weakest separator that leaves any terms.
std::optional<SearchTerms> splitAtSeparators(const QString& text)
{
    if (QStringList terms = matchSearchStringsFromString(text, kOrSeparator); !terms.isEmpty())
        return SearchTerms{terms, SearchOperator::Or};
    // AND goes before blanks, so "a AND b c" gives "a" and "b c" instead of a term "AND".
    for (const QRegularExpression& pattern : {kAndSeparator, kBlank}) {
        if (QStringList terms = matchSearchStringsFromString(text, pattern); !terms.isEmpty())
            return SearchTerms{terms, SearchOperator::And};
    }
    return std::nullopt;
}

Result<SearchTerms> splitIgnoringQuotes(const QString& text)
{
    const auto terms = splitAtSeparators(text);
    // A single word ends up here, and so does text of nothing but blanks or quotes, which gives
    // one empty term rather than none.
    if (!terms)
        return SearchTerms{{replaceSearchString(text)}, SearchOperator::Or};
    const bool namesOperator = terms->operatorType == SearchOperator::Or || text.contains(kAndSeparator);
    if (namesOperator && !validSearchStringFromString(text, terms->operatorType))
        return mixedOperatorsError();
    return *terms;
}

SearchTerms splitUnquoted(const QString& text)
{
    // A lone word gets AND here, not OR as in splitIgnoringQuotes, so that `"new york" taxi` asks
    // for both.
    return splitAtSeparators(text).value_or(SearchTerms{cleaned({text}), SearchOperator::And});
}

/// The operator, when that is all that stands between two phrases.
std::optional<SearchOperator> loneOperator(const QString& text)
{
    // Without this, splitUnquoted would find no terms around the operator in " OR " and return the
    // word itself as a term.
    const QString word = text.trimmed().toUpper();
    if (word == "OR" || word == "|")
        return SearchOperator::Or;
    return word == "AND" ? std::optional(SearchOperator::And) : std::nullopt;
}

/// Each quoted phrase is one term. Gives no terms when the text is better split without regard to its quotes.
Result<SearchTerms> matchDoubleQuotSearchStringsFromString(const QString& text)
{
    QStringList pieces = text.split(kQuoteRun); // outside and inside quotes, by turns
    if (pieces.size() == 1)
        return SearchTerms{};
    // A run of quotes is one separator, so even balanced quotes can give an even number of pieces:
    // `a ""b` gives "a " and "b", and "b" counts as quoted.
    const bool endsInsideQuotes = pieces.size() % 2 == 0;
    const QString tail = endsInsideQuotes ? QString() : pieces.takeLast();

    SearchTerms terms = splitUnquoted(pieces.first());
    bool isOperatorChosen = !terms.isEmpty();
    for (qsizetype index = 1; index < pieces.size(); ++index) {
        if (index % 2 == 1) {
            terms.searchStrings += cleaned({pieces[index]});
            continue;
        }
        const auto joiner = loneOperator(pieces[index]);
        const SearchTerms between = joiner ? SearchTerms{{}, *joiner} : splitUnquoted(pieces[index]);
        // Words before the first phrase settle the operator; without them, what stands between the
        // first two phrases does.
        if (joiner && !isOperatorChosen)
            terms.operatorType = *joiner;
        // In `x "a" OR "b"` the x has settled on AND before OR comes up. The empty result makes
        // parseSearchString split the text again.
        if (between.operatorType != terms.operatorType)
            return SearchTerms{};
        terms.searchStrings += between.searchStrings;
        isOperatorChosen = true;
    }

    const SearchTerms last = splitUnquoted(tail);
    // A blank tail has no terms and can't clash. `"new york" OR paris` fails, as a phrase alone
    // leaves the operator at AND.
    if (!last.isEmpty() && last.operatorType != terms.operatorType)
        return mixedOperatorsError();
    // OR may bring one more term after the last phrase: `a OR "b c" OR d` passes, and a further
    // "OR e" fails.
    if (last.operatorType == SearchOperator::Or && last.searchStrings.size() > 1)
        return clientError(ClientError::InvalidSearchString, "search.string.invalid");
    terms.searchStrings += last.searchStrings;
    return terms;
}

} // namespace

Result<SearchTerms> parseSearchString(const QString& text)
{
    if (text.isEmpty())
        return SearchTerms{};
    if (text.count(kQuote) % 2 != 0)
        return clientError(ClientError::UnbalancedQuotes, "search.string.double.quot.invalid");
    const auto terms = matchDoubleQuotSearchStringsFromString(text);
    // An error from the quoted split is returned as it is; only an empty result leads to the
    // second split.
    return terms && terms->isEmpty() ? splitIgnoringQuotes(text) : terms;
}

QString replaceSearchString(const QString& text)
{
    QStringView term = QStringView(text).trimmed();
    while (term.startsWith(kQuote))
        term = term.sliced(1);
    while (term.endsWith(kQuote))
        term.chop(1);

    QString escaped;
    for (const QChar character : term) {
        // "(draft)" becomes "\(draft\)", while "c.d" stays as it is.
        if (QStringView(u"|$^*+()[]").contains(character))
            escaped += u'\\';
        escaped += character;
    }
    return escaped;
}

} // namespace client
