#pragma once

#include "catalog-client/core/SearchRequest.h"

#include <QMap>

namespace client {

/// The user's choices that shape every search.
struct SearchSettings {
    bool ascending = true;
    qint64 pageLimit = 100;
    /// The keys that a term is looked for in.
    QStringList searchFields{"name", "tags", "fileext"};
    /// The type filter, by `searchKeyFromAssetType`.
    QMap<QString, bool> searchAssetTypes{
        {"video", true}, {"audio", true}, {"image", true}, {"document", true}, {"extra", true}};
    QString sortField; ///< Empty: the server's order, newest import first.
};

/// "video", "audio", "image", "document" or "extra".
QString searchKeyFromAssetType(AssetType type);
AssetType assetTypeFromSearchKey(const QString& key);

/// Turns searches into conditions on catalog documents. It sends nothing.
class SearchQueries {
public:
    explicit SearchQueries(SearchSettings settings) : m_settings(std::move(settings)) {}

    /// The text that a request sends as its query; empty for none. `search::Annotated` has no query of its own.
    Result<QString> queryText(const SearchRequest& request) const;

    static Predicate createPredicateWithKey(const QString& key, const QVariant& value,
                                            Predicate::Operator operatorType = Predicate::Operator::Equal);
    /// Whether any of the search fields contains the term, without regard to letter case or diacritics.
    Predicate createQueryWithSearchString(const QString& term) const;
    /// That for all terms or any; nothing without terms.
    std::optional<Predicate> createQueryWithSearchStrings(const SearchTerms& terms) const;
    /// The type filter; nothing when all types or none are enabled.
    std::optional<Predicate> createAssetTypeQuery() const;

    static Predicate createQueryWithTrash(bool trash);
    /// Assets that are in some project: a record without a project, or with "" or nil, is in none.
    static Predicate createQueryInAnyProject();
    static Predicate createQueryWithWantReview();
    static Predicate createQueryWithReviewerID(const QString& reviewerID);
    static Predicate createQueryWithReviewStatus(ReviewStatus status);
    static Predicate createQueryWithDays(qint64 days);
    static Predicate createQueryFromDate(const QDateTime& from, const QDateTime& to);
    /// Whether the key holds any of the IDs.
    static Predicate createQueryWithGroup(const QStringList& ids, const QString& metaKey);

    /// The node's ID and those of all nodes below it, depth first.
    static QStringList groupIDs(const ProjectPtr& group);

    /// Annotations whose comment, or whose note, matches the terms; nothing without terms.
    static std::optional<Predicate> createAnnotationQuery(const SearchTerms& terms);
    static Predicate createFCPXEventPredicate(const QStringList& eventIDs);
    static Predicate createAssetsPredicate(const QStringList& assetIDs);

private:
    SearchSettings m_settings;
};

} // namespace client
