#pragma once

#include "document-server/query/Pattern.h"

#include <QtGlobal>

#include <optional>
#include <span>
#include <string>
#include <vector>

struct sqlite3;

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

/// How to find exactly the rows whose folded `text`, of `kShortestLookup` characters or more, lies in one of some
/// columns, unbroken: the rows that hold, in those columns, the trigrams that cover it side by side (and its last),
/// where each of them lies at its own distance from one place in one column.
struct RunLookup {
    std::string query;        ///< An FTS5 query for the rows that hold the trigrams in those columns.
    std::vector<int> offsets; ///< Of each trigram of the query, in its order, from the text's start.
    std::vector<int> columns; ///< Those that the text is looked for in.
    /// Of each trigram, in the query's order, as a phrase that names no columns: for `kRowsWithRunFunction` and
    /// `kRunPlacesFunction`, which keep the columns searched by themselves, where a filter of columns has FTS5 copy the
    /// places of each entry that it walks.
    std::vector<std::string> phrases;

    /// The phrases from `first` up to `last` as an FTS5 query, which every row that holds the text matches.
    std::string walkQuery(size_t first, size_t last) const;
};
RunLookup runLookup(const std::vector<int>& columns, size_t columnCount, const std::string& text);

/// The SQL function that tells, of a row that a `RunLookup`'s query found, whether it holds the text:
/// `holds_run(<table>, <mask of the columns>, <offset>...)`.
inline constexpr const char* kHoldsRunFunction = "holds_run";

/// The SQL function that gives, once for the first row that a `RunLookup`'s query finds, all of the table's rows that
/// hold the text, as a blob of ascending 64-bit row numbers: `rows_with_run(<table>, <columns>, <offset>...)`, the
/// columns as 32-bit numbers. For a text that many rows hold, it costs about half as much as `kHoldsRunFunction` on
/// each of them.
inline constexpr const char* kRowsWithRunFunction = "rows_with_run";

/// The SQL function that gives, as `kRowsWithRunFunction` does, the rows that hold the run of the query's trigrams,
/// each with the places where it would begin: `run_places(<table>, <columns>, <offset>...)`. So the trigrams of a text
/// can be walked in parts, beside each other, and the parts met.
inline constexpr const char* kRunPlacesFunction = "run_places";

/// What `kRunPlacesFunction` gives.
struct RunPlaces {
    std::vector<qint64> rows;   ///< Ascending.
    std::vector<qint64> ends;   ///< Of each row's places in `places`.
    std::vector<qint64> places; ///< Of each row, ascending: its column in the high half, the place in the low.

    /// Nothing for a blob that the function did not make.
    static std::optional<RunPlaces> read(std::span<const char> blob);
};

/// The ascending rows in which both parts of a text's trigrams begin at one place, so that the whole text lies there.
std::vector<qint64> rowsInBoth(const RunPlaces& first, const RunPlaces& second);

/// Adds `kHoldsRunFunction`, `kRowsWithRunFunction` and `kRunPlacesFunction` to a connection's text tables.
Result<> addFunctions(sqlite3* connection);

} // namespace docserver::text
