#pragma once

#include "platform/Result.h"

/// A large made-up catalog, the same on every run, and the floor that is measured on it.
namespace bench {

inline constexpr int kAssetCount = 100'000;

/// One asset in 20 is in the trash.
inline constexpr int kUntrashedCount = 95'000;

/// A word in the names or tags of a few assets, none of them in the trash.
inline const QString kRareTerm = QStringLiteral("kestrel");
inline constexpr int kRareCount = 50;

/// An asset record of about 2 KB. Higher numbers were imported later. Its media files do not exist.
QVariantMap asset(int number);

/// Fills a library's database folder, which no server may be using, with all the assets and their indexes.
Result<> installCatalog(const QString& databaseFolder);

/// The floor `scan`: the seconds that one thread takes to read the same documents from a plain SQLite table, and to
/// look for the rare term in three fields of each.
Result<double> scanFloor();

} // namespace bench
