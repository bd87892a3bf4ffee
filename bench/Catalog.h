#pragma once

#include "bench/Bench.h"

/// A large made-up catalog, the same on every run, and the floor that is measured on it.
namespace bench {

inline constexpr int kAssetCount = 100'000;

/// One asset in 20 is in the trash.
inline constexpr int kUntrashedCount = 95'000;

/// A word in the names or tags of a few assets, none of them in the trash, and none beyond the first 100,000.
inline const QString kRareTerm = QStringLiteral("kestrel");
inline constexpr int kRareCount = 50;

/// A word that begins the names of a few other assets with a capital: "Osprey".
inline const QString kCapitalisedTerm = QStringLiteral("osprey");
inline constexpr int kCapitalisedCount = 25;

/// The assets of a page, unless said.
inline constexpr int kPageSize = 100;

/// An asset record of about 2 KB. Higher numbers were imported later. Its media files do not exist.
QVariantMap asset(int number);

/// The project tree of a library of `count` such assets in the form of its file: every project and group that they
/// name, under the change hash `hash`.
QVariantMap projectTree(const QString& dbName, const QString& hash, int count = kAssetCount);

/// Fills a library's database folder, which no server may be using, with `count` assets and their indexes.
Result<> installCatalog(const QString& databaseFolder, int count = kAssetCount);

/// The floor `scan`: the seconds that one thread takes to read the same documents from a plain SQLite table, and to
/// look for the rare term in three fields of each.
Result<double> scanFloor();

// The floors of indexed work: the same documents in an SQLite table, with an FTS5 trigram table over name, tags and
// fileext, indexes on (trash, importdate) and on rating, and the number of assets in and out of the trash that
// triggers keep, as an engineer who shows that count on every page would keep it. Each writes to its table before
// each run, as the values' servers are written to.

/// How many assets hold a term, which decides the cheapest correct way to look it up (`Queries.h`).
enum class Matches : uint8_t {
    Few,  ///< by its first and last trigrams in the text table, each match checked for the whole term
    Many, ///< by the phrase of all of its trigrams, less the trash; the page along the index of the newest
};

/// Counts the assets outside the trash whose three fields hold `term`, and reads the newest 100 of them.
Result<Timed> textFloor(const QString& term, int expectedCount, Matches matches = Matches::Few);

/// Counts the assets outside the trash, and reads the `limit` newest of them; among `count` assets, where a million
/// has a table of its own without the text table.
Result<Timed> pageFloor(int limit, int count = kAssetCount);

/// Reads the `limit` newest assets outside the trash and writes them as one JSON array, from the JSON of each that
/// the table keeps beside its BSON, as an engineer who serves JSON would keep it.
Result<Timed> jsonPageFloor(int limit);

/// Counts the assets outside the trash, and reads the 100 of them rated highest.
Result<Timed> ratingFloor();

/// The path of a copy of the floors' table of `count` assets, for a process of its own to read and write: two
/// connections that take turns writing to one file would each drop their page cache at the other's writes.
Result<QString> plainTableCopy(int count = kAssetCount);

} // namespace bench
