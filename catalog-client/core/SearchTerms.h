#pragma once

#include "platform/Result.h"

#include <QStringList>

namespace client {

enum class SearchOperator { And = 0, Or = 1 };

/// What the user typed, split into terms that are ready for a query. No terms match everything.
struct SearchTerms {
    QStringList searchStrings;
    SearchOperator operatorType = SearchOperator::Or;

    bool isEmpty() const { return searchStrings.isEmpty(); }
    bool operator==(const SearchTerms&) const = default;
};

/// Splits a search text. Blanks or AND ask for all terms, OR or "|" for any, and double quotes keep a phrase together.
/// Fails on an unpaired quote and on mixed operators.
Result<SearchTerms> parseSearchString(const QString& text);

/// A text as CONTAINS wants it: without outer blanks and quotes, and with a backslash before each of |$^*+()[].
QString replaceSearchString(const QString& text);

} // namespace client
