#pragma once

#include "document-server/query/Pattern.h"

#include <string>
#include <vector>

/// What a text index holds and how a regular expression is looked up in it. The index keeps every text folded, so that
/// one lookup serves a search with or without regard to case and accents; it only narrows, and the pattern itself
/// decides on each document that it leaves.
namespace docserver::text {

/// The shortest text that the index can look up. Shorter ones are searched for by reading documents.
inline constexpr size_t kShortestLookup = 3;

/// The text without regard to case or accents, character by character: "Café" and "CAFE" both give "cafe". A text
/// that holds another holds it folded too. UTF-8 in and out.
std::string fold(std::string_view text);

/// Folded texts, each at least `kShortestLookup` characters long, that every text that the pattern is found in holds
/// folded. None where the pattern is too free to tell.
std::vector<std::string> requiredTexts(const Pattern& pattern);

/// An FTS5 query that finds the rows whose columns hold all of the folded `texts` between them, and perhaps a few more,
/// for an index of `columnCount` columns.
std::string columnQuery(const std::vector<int>& columns, size_t columnCount, const std::vector<std::string>& texts);

/// An FTS5 query that finds exactly the rows whose folded `text`, of `kShortestLookup` characters or more, lies in one
/// of those columns, unbroken.
std::string phraseQuery(const std::vector<int>& columns, size_t columnCount, const std::string& text);

} // namespace docserver::text
