/*
 * Turns search requests into queries to a library's server, and the replies into pages of assets
 * or lists of annotations. The manager holds the shared settings behind a guard; nearly every
 * search copies them into a `Search` of its own, which builds the request body, posts it and reads
 * the reply. The forms that take a predicate or key values only build a `SearchRequest` and go
 * through the general form. Fetching one asset by its ID needs no settings and asks the server
 * directly. Errors travel back as results, and some forms also announce them by notification.
 */
#include "catalog-client/core/DXSearchManager.h"

#include "catalog-client/core/DXAsset.h"
#include "catalog-client/core/DXCorvixUtil.h"
#include "catalog-client/core/DXLibrary.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "service-links/request/ErrorCodes.h"

using namespace Qt::StringLiterals;

namespace client {
namespace {

// Takes the place of both the request's and the settings' page limit (see `limitFor`).
constexpr qint64 kPossibleDuplicatesLimit = 1000;
// The most annotations that one request asks for. A search over many assets fails when the total
// is more than the reply holds.
constexpr qint64 kAnnotationLimit = 10000;
/// The longest reply of a page that is read once it has come, straight into its assets. A longer one is read into
/// values as it comes, its items past this on helper threads, as every reply is (`json::Reader`).
constexpr qsizetype kMostReadOnce = 256 * 1024;

QVariantMap sortParamWithSortField(const QString& field, bool ascending)
{
    return {{"sortfield", field}, {"ascending", ascending}};
}

/// Passes the outcome on, having announced a failure that the request itself has not.
template <typename T>
Result<T> announcingFailure(Result<T> result)
{
    if (result)
        return result;
    const auto isAnnounced = [&](CorvixErrorCode code) { return isCorvixError(result.error(), code); };
    // One match is enough to keep silent. Either way the caller gets the same error back.
    if (std::ranges::none_of(std::array{ErrorCodeCannotConnect, ErrorCodeAlreadyLogin, ErrorCodeNotMatchVersion},
                             isAnnounced))
        DXCorvixUtil::sendNotificationWithError(result.error());
    return result;
}

/// The requests of one search, with the settings that held when it was asked for.
class Search {
public:
    // Both members come from the same copy of the settings, so the conditions, the order and the
    // limit of a search agree even if the manager's settings change while it runs.
    Search(LibraryPtr library, const SearchSettings& settings)
        : m_library(std::move(library)), m_settings(settings), m_queries(settings)
    {}

    Result<DXSearchResponse> assets(const SearchRequest& request) const
    {
        // A `Search` can be made without a library, so each public method checks for one before it
        // posts.
        if (!m_library)
            return missingParameterError();
        if (request.pageIndex < 0)
            return invalidParameterError();
        // This kind takes two requests, so it leaves before a query text is made; the other kinds
        // are a single query.
        if (const auto* annotated = std::get_if<search::Annotated>(&request.kind))
            return searchAnnotationWithLibrary(*annotated, request);
        const auto query = m_queries.queryText(request);
        if (!query)
            return query.error();
        return page(*query, request);
    }

    Result<AnnotationSearchResponse> annotations(const AssetPtr& asset, const SearchTerms& terms) const
    {
        if (!m_library || !asset)
            return missingParameterError();
        const auto reply = annotationsWhere(SearchQueries::createPredicateWithKey("assetid", asset->id()), terms);
        if (!reply)
            return reply.error();
        // The total is the server's count, not the length of the list: with 12000 matches it can
        // say 12000 while the list stops at the limit of 10000. Items that make no annotation are
        // missing from the list too.
        return AnnotationSearchResponse{extractAnnotationInfo(reply->value("items").toList()),
                                        reply->value("total").toLongLong(), elapsedOf(*reply)};
    }

    Result<QHash<QString, AnnotationSearchResponse>> annotations(const AssetList& assets,
                                                                 const SearchTerms& terms) const
    {
        // One null asset fails the whole call, as the IDs of all are read below.
        if (!m_library || std::ranges::find(assets, nullptr) != assets.end())
            return missingParameterError();
        QVariantList assetIDs;
        for (const AssetPtr& asset : assets) {
            // Assets a, b, a ask for a and b, in the order of their first mention.
            if (!assetIDs.contains(asset->id()))
                assetIDs.append(asset->id());
        }
        const auto reply = annotationsWhere(Predicate::compare("assetid", Predicate::Operator::In, assetIDs), terms);
        if (!reply)
            return reply.error();
        const QVariantList items = reply->value("items").toList();
        // A page that is cut short would leave some assets without annotations that they have.
        if (reply->value("total").toLongLong() > items.size())
            return clientError(ClientError::OperationFailed, "response.error.invalid");

        // Each asset's annotations keep the order of the whole, which is theirs when asked for alone.
        QHash<QString, QVariantList> itemsOfAsset;
        for (const QVariant& item : items)
            itemsOfAsset[item.toMap().value("assetid").toString()].append(item);
        QHash<QString, AnnotationSearchResponse> found;
        // The reply's total covers all the assets, so each one's own items are counted instead:
        // items of a, b, a give 2 for a and 1 for b. The elapsed time is that of the shared
        // request, repeated for each asset.
        for (const auto& [assetID, own] : itemsOfAsset.asKeyValueRange())
            found.insert(assetID, {extractAnnotationInfo(own), own.size(), elapsedOf(*reply)});
        return found;
    }

private:
    /// One reply of the annotations that meet the condition and the terms.
    Result<QVariantMap> annotationsWhere(Predicate query, const SearchTerms& terms) const
    {
        // Terms that give no condition leave the asset condition to stand alone; otherwise both
        // must hold.
        if (const auto matching = SearchQueries::createAnnotationQuery(terms))
            query = Predicate::allOf({*matching, query});
        QVariantMap body{{"limit", kAnnotationLimit}, {"query", query.predicateFormat()}};
        // The setting only switches sorting on. Its field and direction are not used here:
        // annotations go by ascending start frame.
        if (!m_settings.sortField.isEmpty())
            body.insert("sort", sortParamWithSortField("startframe", true));
        return m_library->post("annotations/search", body);
    }

    static double elapsedOf(const QVariantMap& reply)
    {
        return DXCorvixUtil::doubleValueFromObject(reply.value("elapsed"));
    }

    static AnnotationList extractAnnotationInfo(const QVariantList& items)
    {
        AnnotationList annotations;
        for (const QVariant& item : items) {
            // An item that gives no annotation is passed over; the others keep their order.
            if (AnnotationPtr annotation = DXAnnotation::annotationWithDictionary(item.toMap()))
                annotations.append(std::move(annotation));
        }
        return annotations;
    }

    qint64 limitFor(const SearchRequest& request) const
    {
        if (std::holds_alternative<search::PossibleDuplicates>(request.kind))
            return kPossibleDuplicatesLimit;
        // A limit of 0 or less means the setting: a request for 0 with a setting of 50 asks for
        // 50.
        return request.pageLimit > 0 ? request.pageLimit : m_settings.pageLimit;
    }

    Result<DXSearchResponse> page(const QString& query, const SearchRequest& request) const
    {
        QVariantMap body{{"page", request.pageIndex}, {"limit", limitFor(request)}, {"tag", request.tag}};
        // Without a query the body carries no condition at all.
        if (!query.isEmpty())
            body.insert("query", query);
        // Only a `QueryText` brings an order of its own. If its field is empty the page is
        // unsorted; it does not fall back to the setting.
        const auto* ownOrder = std::get_if<search::QueryText>(&request.kind);
        if (const QString field = ownOrder ? ownOrder->sortField : m_settings.sortField; !field.isEmpty())
            body.insert("sort", sortParamWithSortField(field, ownOrder ? ownOrder->ascending : m_settings.ascending));

        // Named once, as the post and the later decoding must speak of the same resource.
        const QString resource = "assets/search";
        // A longer page is decoded as it comes, its items made into assets by helper threads as they come.
        const auto received = m_library->postForBody(resource, body, kMostReadOnce, DXSearchResponse::kReplyPadding,
                                                     {u"items"_s, DXSearchResponse::itemReaders()});
        if (!received)
            return received.error();
        // A page is read once, straight into its assets; any other reply is decoded first, as every reply is.
        Result<QVariantMap> reply = QVariantMap();
        // Bytes come for a reply short enough to be read at once, a map for a longer one.
        if (const auto* bytes = std::get_if<QByteArray>(&*received)) {
            // Gives nothing for a reply that it can't read in one pass, or one that reports a
            // failure; the full decoding then decides what the reply is.
            if (auto read = DXSearchResponse::readSearchReply(m_library, *bytes, request.tag))
                return *std::move(read);
            reply = m_library->decodeReply(resource, *bytes);
        } else {
            reply = std::get<QVariantMap>(*received);
            if (reply) {
                // Gives nothing unless every batch of items was made into assets by the helper
                // threads. The map is then left for the general path at the end.
                if (auto read = DXSearchResponse::readItemsRead(m_library, *reply, request.tag))
                    return *std::move(read);
            }
        }
        if (!reply)
            return reply.error();
        // Read as an empty page, such a reply would pass for "nothing found".
        if (const QVariant items = reply->value("items"); items.isValid() && items.typeId() != QMetaType::QVariantList)
            return clientError(ClientError::OperationFailed, "response.error.invalid");
        // Reached by replies that neither shortcut took. One with no "items" at all gets here too,
        // as the check above refuses only items of another type.
        return DXSearchResponse::syncSearchResponseWithLibrary(m_library, *reply, request.tag);
    }

    /// Annotations lie in a collection of their own: first ask which assets have matching ones, then for a page of
    /// those.
    Result<DXSearchResponse> searchAnnotationWithLibrary(const search::Annotated& kind,
                                                         const SearchRequest& request) const
    {
        // No list means that events don't matter, whereas a list that is there but empty is an
        // error.
        if (kind.fcpxEventIDs && kind.fcpxEventIDs->isEmpty())
            return invalidParameterError();
        std::vector<Predicate> wanted;
        if (kind.fcpxEventIDs)
            wanted.push_back(SearchQueries::createFCPXEventPredicate(*kind.fcpxEventIDs));
        if (const auto matching = SearchQueries::createAnnotationQuery(request.terms))
            wanted.push_back(*matching);
        // Asks for the distinct asset IDs, so the items of this reply are plain texts and not
        // annotation documents.
        QVariantMap body{{"distinct", "assetid"}};
        // With neither events nor terms, an annotation of any kind is enough for its asset to be
        // found.
        if (!wanted.empty())
            body.insert("query", Predicate::allOf(std::move(wanted)).predicateFormat());

        const auto reply = m_library->post("annotations/search", body);
        if (!reply) {
            logLine("error:%@", reply.error());
            return reply.error();
        }
        const QStringList assetIDs = reply->value("items").toStringList();
        // No second request is needed: this reply, having no items, serves as the empty page, with
        // the request's tag unless it names one itself.
        if (assetIDs.isEmpty())
            return DXSearchResponse::syncSearchResponseWithLibrary(m_library, *reply, request.tag);

        // The first request knew only annotations, so what depends on the asset itself, such as
        // being in the trash, is asked here.
        std::vector<Predicate> conditions{SearchQueries::createAssetsPredicate(assetIDs),
                                          SearchQueries::createQueryWithTrash(false)};
        // Applied only when the request wants the filter and the settings give a condition.
        if (const auto types = m_queries.createAssetTypeQuery(); types && request.useTypeFilter)
            conditions.push_back(*types);
        // Page index and limit count assets and apply to this request alone; the IDs are asked for
        // again with each page.
        return page(Predicate::allOf(std::move(conditions)).predicateFormat(), request);
    }

    // Shared, so a copy of the search that waits in the background keeps the library alive.
    LibraryPtr m_library;
    SearchSettings m_settings;
    SearchQueries m_queries;
};

} // namespace

DXSearchManager& DXSearchManager::sharedManager()
{
    // Made on the first call; the language sees to it that threads calling at once get the same,
    // finished object.
    static DXSearchManager manager;
    return manager;
}

SearchSettings DXSearchManager::settings() const
{
    return m_settings.get();
}

void DXSearchManager::setPageLimit(qint64 limit)
{
    // Changes one member in place, as the other setters do. Copying the settings, altering them
    // and putting them back could undo a change made meanwhile on another thread.
    m_settings.set(&SearchSettings::pageLimit, limit);
}

void DXSearchManager::setSearchFields(const QStringList& fields)
{
    m_settings.set(&SearchSettings::searchFields, fields);
}

void DXSearchManager::setSortField(const QString& field)
{
    m_settings.set(&SearchSettings::sortField, field);
}

void DXSearchManager::setAscending(bool ascending)
{
    m_settings.set(&SearchSettings::ascending, ascending);
}

void DXSearchManager::setSearchAssetTypes(const QMap<QString, bool>& types)
{
    m_settings.set(&SearchSettings::searchAssetTypes, types);
}

void DXSearchManager::setSearchAssetTypeKey(const QString& key, bool useSearchField)
{
    // Adds the key or replaces its value and leaves the other types alone, unlike
    // `setSearchAssetTypes`, which replaces the whole map.
    m_settings.with([&](SearchSettings& settings) { settings.searchAssetTypes.insert(key, useSearchField); });
}

Result<DXSearchResponse> DXSearchManager::searchAssetWithLibrary(const LibraryPtr& library,
                                                                 const SearchRequest& request) const
{
    // Returns a failure without announcing it; the background form below adds that.
    return Search(library, settings()).assets(request);
}

void DXSearchManager::searchAssetWithLibrary(const LibraryPtr& library, const SearchRequest& request,
                                             const QObject* context, Completion<DXSearchResponse> completion) const
{
    // The search is made here, on the calling thread, so the settings are those of the call and
    // not those of the moment when the work starts.
    dispatch::run(
        context, [search = Search(library, settings()), request] { return announcingFailure(search.assets(request)); },
        std::move(completion));
}

Result<DXSearchResponse> DXSearchManager::searchAssetWithLibrary(const LibraryPtr& library, const Predicate& predicate,
                                                                 qint64 pageIndex, qint64 pageLimit, qint64 tag) const
{
    return searchAssetWithLibrary(
        library, SearchRequest{
                     .kind = search::Condition{predicate}, .pageIndex = pageIndex, .pageLimit = pageLimit, .tag = tag});
}

Result<DXSearchResponse> DXSearchManager::searchAssetWithLibrary(const LibraryPtr& library,
                                                                 const QVariantMap& searchKeyValues,
                                                                 SearchOperator operatorType, qint64 pageIndex,
                                                                 qint64 pageLimit, qint64 tag) const
{
    std::vector<Predicate> conditions;
    // A map holds each key once, so two values for one key can't be asked for this way.
    for (const auto& [key, value] : searchKeyValues.asKeyValueRange())
        conditions.push_back(SearchQueries::createPredicateWithKey(key, value));
    const Predicate query =
        operatorType == SearchOperator::Or ? Predicate::anyOf(conditions) : Predicate::allOf(conditions);
    return searchAssetWithLibrary(library, query, pageIndex, pageLimit, tag);
}

Result<AssetPtr> DXSearchManager::searchAssetWithLibrary(const LibraryPtr& library, const QString& assetID) const
{
    if (!library || assetID.isEmpty())
        return missingParameterError();
    // Encoded so that the ID stays a single part of the path: "a/b" becomes "a%2Fb".
    const auto reply = library->get("assets/" + QString::fromLatin1(QUrl::toPercentEncoding(assetID)));
    if (!reply)
        return reply.error();
    const AssetList assets = extractAssetInfo(*reply, library);
    // A null asset here is a success, meaning that none was found; callers must tell it from an
    // error. Of several, the last is taken.
    return assets.isEmpty() ? AssetPtr() : assets.last();
}

void DXSearchManager::searchAssetWithLibrary(const LibraryPtr& library, const QString& assetID, const QObject* context,
                                             Completion<AssetPtr> completion) const
{
    // Holding `this` relies on the shared manager living until the program ends. A failure goes to
    // the completion only, with no notification.
    dispatch::run(
        context, [this, library, assetID] { return searchAssetWithLibrary(library, assetID); }, std::move(completion));
}

Result<AnnotationSearchResponse> DXSearchManager::searchAnnotationInAsset(const AssetPtr& asset,
                                                                          const LibraryPtr& library,
                                                                          const SearchTerms& terms) const
{
    // This form waits, yet announces a failure as its background form does.
    return announcingFailure(Search(library, settings()).annotations(asset, terms));
}

Result<QHash<QString, AnnotationSearchResponse>>
DXSearchManager::searchAnnotationsInAssets(const AssetList& assets, const LibraryPtr& library,
                                           const SearchTerms& terms) const
{
    // Not announced, as the caller is expected to go on and ask for each asset by itself.
    return Search(library, settings()).annotations(assets, terms);
}

void DXSearchManager::searchAnnotationInAsset(const AssetPtr& asset, const LibraryPtr& library,
                                              const SearchTerms& terms, const QObject* context,
                                              Completion<AnnotationSearchResponse> completion) const
{
    // Asset, terms and search are copied into the work, so nothing of the caller's has to outlive
    // the call.
    dispatch::run(
        context,
        [search = Search(library, settings()), asset, terms] {
            return announcingFailure(search.annotations(asset, terms));
        },
        std::move(completion));
}

} // namespace client
