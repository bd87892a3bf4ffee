#pragma once

#include "catalog-client/core/DXSearchResponse.h"

#include <QStringList>
#include <QVariant>

/// What the client's tests and fuzzers compare of two pages of a search, read in different ways.
namespace pages {

/// Whether two values are the same, of the same types all the way down.
bool isSame(const QVariant& one, const QVariant& other);

/// Everything that an asset says of itself, its document, its fields and its tree nodes.
QVariantMap allOf(const client::AssetPtr& asset);

/// What differs between a page and the one expected, a line for each value: nothing where they are the same. With
/// `documentsFirst`, each asset of `read` is asked for its document before its fields.
QStringList differences(const client::DXSearchResponse& read, const client::DXSearchResponse& expected,
                        bool documentsFirst);

} // namespace pages
