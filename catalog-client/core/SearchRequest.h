#pragma once

#include "catalog-client/core/AssetTypes.h"
#include "catalog-client/core/Models.h"
#include "catalog-client/core/SearchTerms.h"
#include "platform/predicate/Predicate.h"

#include <QDateTime>

#include <variant>

/// The kinds of asset search. Unless a kind says otherwise, it honours the search terms and leaves out the trash.
namespace client::search {

/// A node of one of the library's trees.
using Category = std::variant<std::monostate, ProjectPtr, LiveFolderPtr, FCPXLibraryPtr, FCPXEventPtr, FCPXMulticamPtr>;

/// Limits a search to an import period, ends included, in place of the terms and the type filter.
struct DateRange {
    QDateTime fromDateTime;
    QDateTime toDateTime;
};

/// Assets whose key has the value. Without a key or a value: every asset, whatever the type filter says.
struct MetaKey {
    QString metaKey;
    QVariant metaValue;
};

/// A project, a top-level live folder or a Final Cut Pro library. Anything else finds every asset.
struct RootCategory {
    Category category;
    bool recursive = false;
    std::optional<DateRange> imported;
};

/// A group, a live sub-folder, an event or a multicam.
struct SubCategory {
    Category category;
    bool recursive = false;
    std::optional<DateRange> imported;
};

/// Assets of one type, whatever the type filter says.
struct OfType {
    AssetType assetType = AssetType::Video;
};

struct Flagged {};

/// Assets that have a position.
struct Map {};

struct Trash {
    bool trash = true;
};

/// Assets imported in the last days.
struct DaysAgo {
    qint64 days = 0;
};

/// Assets that wait for this reviewer, or for anyone when the ID is empty.
struct Reviewer {
    QString reviewerID;
};

struct ReviewState {
    ReviewStatus reviewJobStatus = ReviewStatus::Requested;
};

/// Exactly this condition: no terms, trash or type filter are added.
struct Condition {
    std::optional<Predicate> predicate;
};

/// Exactly this query text, in an order of its own.
struct QueryText {
    QString searchString;
    QString sortField;
    bool ascending = true;
};

/// References that look like copies of one file. Takes no terms.
struct PossibleDuplicates {
    QString fileName;
    qint64 fileSize = 0;
    QDateTime createDate;
};

/// Assets with an annotation whose comment or note matches the terms, optionally of these Final Cut Pro events only.
struct Annotated {
    std::optional<QStringList> fcpxEventIDs;
};

using Kind = std::variant<MetaKey, RootCategory, SubCategory, OfType, Flagged, Map, Trash, DaysAgo, Reviewer,
                          ReviewState, Condition, QueryText, PossibleDuplicates, Annotated>;

} // namespace client::search

namespace client {

/// One page of one search: `{.kind = search::Flagged{}, .terms = terms, .pageIndex = 2, .tag = tag}`.
struct SearchRequest {
    search::Kind kind;
    SearchTerms terms;
    qint64 pageIndex = 0;
    qint64 pageLimit = 0;      ///< Below 1: the manager's.
    qint64 tag = 0;            ///< Comes back with the page, to tell it from the pages of older searches.
    bool useTypeFilter = true; ///< Callers that count or remove assets must see all types: they turn it off.
};

} // namespace client
