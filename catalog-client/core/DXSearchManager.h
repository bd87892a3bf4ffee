#pragma once

#include "catalog-client/core/DXAnnotation.h"
#include "catalog-client/core/DXSearchResponse.h"
#include "catalog-client/core/SearchQueries.h"
#include "platform/Guarded.h"

class QObject;

namespace client {

/// The annotations of one asset that a search found.
struct AnnotationSearchResponse {
    AnnotationList annotations;
    qint64 totalCount = 0;
    double elapsedTime = -1;
};

/// Finds assets and annotations in the catalog of a library.
///
/// Any thread may use it. The forms with a `context` work in the background and complete on the main thread, in any
/// order; the others wait for the server. A search keeps the settings that held when it was called.
class DXSearchManager {
public:
    static DXSearchManager& sharedManager();

    SearchSettings settings() const;
    qint64 pageLimit() const { return settings().pageLimit; }
    QMap<QString, bool> searchAssetTypes() const { return settings().searchAssetTypes; }
    void setPageLimit(qint64 limit);
    void setSearchFields(const QStringList& fields);
    void setSortField(const QString& field);
    void setAscending(bool ascending);
    void setSearchAssetTypes(const QMap<QString, bool>& types);
    void setSearchAssetTypeKey(const QString& key, bool useSearchField);

    /// The condition builders, with the present settings.
    SearchQueries queries() const { return SearchQueries(settings()); }

    /// One page of any kind of search. The background form also announces a failure by the library notifications.
    Result<DXSearchResponse> searchAssetWithLibrary(const LibraryPtr& library, const SearchRequest& request) const;
    void searchAssetWithLibrary(const LibraryPtr& library, const SearchRequest& request, const QObject* context,
                                Completion<DXSearchResponse> completion) const;

    /// One page of the assets that meet exactly this condition.
    Result<DXSearchResponse> searchAssetWithLibrary(const LibraryPtr& library, const Predicate& predicate,
                                                    qint64 pageIndex, qint64 pageLimit, qint64 tag = 0) const;
    /// One page of the assets that have all, or any, of these values.
    Result<DXSearchResponse> searchAssetWithLibrary(const LibraryPtr& library, const QVariantMap& searchKeyValues,
                                                    SearchOperator operatorType, qint64 pageIndex, qint64 pageLimit,
                                                    qint64 tag = 0) const;

    /// One asset by its ID; null when the server answers with none.
    Result<AssetPtr> searchAssetWithLibrary(const LibraryPtr& library, const QString& assetID) const;
    void searchAssetWithLibrary(const LibraryPtr& library, const QString& assetID, const QObject* context,
                                Completion<AssetPtr> completion) const;

    /// The asset's annotations that match the terms; by start frame when a sort field is set.
    Result<AnnotationSearchResponse> searchAnnotationInAsset(const AssetPtr& asset, const LibraryPtr& library,
                                                             const SearchTerms& terms = {}) const;
    void searchAnnotationInAsset(const AssetPtr& asset, const LibraryPtr& library, const SearchTerms& terms,
                                 const QObject* context, Completion<AnnotationSearchResponse> completion) const;

    /// The same for many assets in one request, by asset ID; an asset without annotations has none there. Fails when
    /// the request does, or when they are more than one reply holds, and announces nothing: ask for each asset then,
    /// so that one asset's failure stays its own.
    Result<QHash<QString, AnnotationSearchResponse>>
    searchAnnotationsInAssets(const AssetList& assets, const LibraryPtr& library, const SearchTerms& terms = {}) const;

private:
    DXSearchManager() = default;

    Guarded<SearchSettings> m_settings;
};

} // namespace client
