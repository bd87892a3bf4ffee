/*
 * Turns every search into a kind and a subject, sends it as a request and publishes the page that
 * comes back. The public searches meet in start(), which remembers kind, subject and page so that
 * goPage() and refresh() can repeat them, parses the text and calls send(). send() only parks the
 * request in m_unsent; sendUnsent() passes it to DXSearchManager from the event loop, setResult()
 * builds the page and finish() stores and announces it. m_tag links these steps: each request
 * raises it, and a reply that carries an older tag is dropped.
 */
#include "app/browser/search/DXSearchCache.h"

#include "app/Utils/DXAlertBox.h"
#include "app/Utils/DXAppData.h"
#include "app/Utils/DXCacheManager.h"
#include "app/Utils/Preferences.h"
#include "app/browser/search/AssetPresentation.h"
#include "app/browser/search/Geocoder.h"
#include "catalog-client/core/DXAsset.h"
#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/core/DXSearchManager.h"
#include "catalog-client/core/DXUser.h"
#include "catalog-client/core/SearchQueries.h"
#include "platform/Files.h"
#include "platform/Log.h"

using namespace client;

namespace {

constexpr MapRegion kWholeWorld{0, 0, 90, 180};

Predicate equals(const QString& key, const QVariant& value)
{
    return SearchQueries::createPredicateWithKey(key, value);
}

// The delta reaches to each side of the centre and both ends belong to the range: a centre of 10
// with a delta of 2 finds 8 to 12.
Predicate within(const QString& key, double centre, double delta)
{
    return Predicate::allOf({Predicate::compare(key, Predicate::Operator::GreaterOrEqual, centre - delta),
                             Predicate::compare(key, Predicate::Operator::LessOrEqual, centre + delta)});
}

Predicate predicateWithRegion(const MapRegion& region)
{
    return Predicate::allOf({within("latitude", region.latitude, region.latitudeDelta),
                             within("longitude", region.longitude, region.longitudeDelta), equals("haslocation", true),
                             equals("trash", false)});
}

// The test is made at compile time for each type the subject can hold. A type that cannot become a
// category, such as that of an empty subject, gives the empty category, which is how a search
// without a project finds every asset.
search::Category categoryOf(const SearchSubject& subject)
{
    return std::visit(
        [](const auto& held) -> search::Category {
            if constexpr (std::is_constructible_v<search::Category, decltype(held)>)
                return held;
            else
                return {};
        },
        subject);
}

/// The condition, narrowed by the terms and by the type filter.
search::Condition narrowed(const Predicate& predicate, const SearchTerms& terms)
{
    const SearchQueries queries = DXSearchManager::sharedManager().queries();
    std::vector<Predicate> parts;
    if (const auto types = queries.createAssetTypeQuery())
        parts.push_back(*types);
    // The type filter and the text are optional. With neither, the condition is this predicate
    // alone.
    parts.push_back(predicate);
    if (const auto text = queries.createQueryWithSearchStrings(terms))
        parts.push_back(*text);
    return {Predicate::allOf(std::move(parts))};
}

// The kind decides which type is read from the subject, and std::get throws if it holds another,
// so callers of start() must pass a matching pair. The preferences are read at each call, so
// turning a page after switching the recursive mode already uses the new mode.
search::Kind requestKind(SearchKind kind, const SearchSubject& subject, const SearchTerms& terms)
{
    switch (kind) {
    case SearchKind::Project:
    case SearchKind::FCPXLibrary:
        return search::RootCategory{categoryOf(subject), preferences::searchRecursiveMode()};
    case SearchKind::Group:
    case SearchKind::FCPXEvent:
    case SearchKind::FCPXMulticam:
        return search::SubCategory{categoryOf(subject), preferences::searchRecursiveMode()};
    case SearchKind::AssetType:
        return search::OfType{std::get<AssetType>(subject)};
    case SearchKind::LastImport:
        return search::DaysAgo{preferences::searchLastImportDaysAgo()};
    case SearchKind::Trash:
        return search::Trash{};
    case SearchKind::Reviewer:
        return search::Reviewer{std::get<UserPtr>(subject)->id()};
    case SearchKind::Flagged:
        return search::Flagged{};
    case SearchKind::Predicate:
    case SearchKind::WatchFolder:
    case SearchKind::MapAddress:
    case SearchKind::MapRegion:
        return narrowed(std::get<Predicate>(subject), terms);
    case SearchKind::Annotation:
        return search::Annotated{};
    case SearchKind::FCPXAnnotation:
        return search::Annotated{std::get<QStringList>(subject)};
    }
    Q_UNREACHABLE();
}

void applyPreferences(DXSearchManager& manager)
{
    manager.setPageLimit(preferences::searchItemsCountForPage());
    manager.setSortField(preferences::sortFieldName());
    manager.setAscending(preferences::sortAscending());

    // The choices can only add to the fields of a new SearchSettings: a field already listed there
    // stays searched even if its choice is false.
    QStringList fields = SearchSettings().searchFields;
    const QVariantMap choices = preferences::searchFieldKeys();
    for (const auto& [key, isSearched] : choices.asKeyValueRange()) {
        if (isSearched.toBool() && !fields.contains(key))
            fields.append(key);
    }
    manager.setSearchFields(fields);
}

void announceIfChanged(const QString& replied, const QString& loaded, Notification<>& changed)
{
    // An empty hash on either side means there is nothing to compare, so it does not count as a
    // change.
    if (!replied.isEmpty() && !loaded.isEmpty() && replied != loaded)
        changed.postLater();
}

} // namespace

DXSearchCache& DXSearchCache::sharedCache()
{
    static DXSearchCache cache;
    return cache;
}

DXSearchCache::DXSearchCache()
{
    // Either event also outdates a request on its way, because forgetSearch() raises m_tag.
    NOTI_LIBRARY_CONNECTING.observe(this, [this] { forgetSearch(); });
    NOTI_LIBRARY_NO_SELECTION.observe(this, [this] { forgetSearch(); });
}

ThumbnailItemPtr DXSearchCache::createThumbnailItemWithAsset(const AssetPtr& asset)
{
    return std::make_shared<DXThumbnailItem>(asset);
}

template <typename Node>
void DXSearchCache::startIn(SearchKind kind, const Node& node)
{
    // A null node leaves the current search, its page and its tag as they are.
    if (node)
        start(kind, node);
}

void DXSearchCache::searchWithProject(const ProjectPtr& project)
{
    // A null pointer must not go into the subject, where it would count as a project that is held.
    // The empty subject leads categoryOf() to the empty category.
    start(SearchKind::Project, project ? SearchSubject(project) : SearchSubject());
}

void DXSearchCache::searchWithGroup(const ProjectPtr& group)
{
    startIn(SearchKind::Group, group);
}

void DXSearchCache::searchWithLiveFolder(const LiveFolderPtr& folder)
{
    // A live folder is sent as the same kind as a project. Only the pointer type in the subject
    // tells them apart, so code that needs to know must ask subject<T>(), not searchType().
    startIn(SearchKind::Project, folder);
}

void DXSearchCache::searchWithLiveSubFolder(const LiveFolderPtr& folder)
{
    startIn(SearchKind::Group, folder);
}

void DXSearchCache::searchWithFCPXLibrary(const FCPXLibraryPtr& library)
{
    startIn(SearchKind::FCPXLibrary, library);
}

void DXSearchCache::searchWithFCPXEvent(const FCPXEventPtr& event)
{
    startIn(SearchKind::FCPXEvent, event);
}

void DXSearchCache::searchWithFCPXMulticam(const FCPXMulticamPtr& multicam)
{
    startIn(SearchKind::FCPXMulticam, multicam);
}

void DXSearchCache::searchWithReviewer(const UserPtr& reviewer)
{
    startIn(SearchKind::Reviewer, reviewer);
}

void DXSearchCache::searchWithAssetType(AssetType type)
{
    start(SearchKind::AssetType, type);
}

void DXSearchCache::searchWithLastImport()
{
    start(SearchKind::LastImport, {});
}

void DXSearchCache::searchFlagged()
{
    start(SearchKind::Flagged, {});
}

void DXSearchCache::searchTrash()
{
    start(SearchKind::Trash, {});
}

void DXSearchCache::searchWithPredicate(const Predicate& predicate)
{
    start(SearchKind::Predicate, predicate);
}

void DXSearchCache::searchInProjects()
{
    searchWithPredicate(Predicate::allOf({SearchQueries::createQueryInAnyProject(), equals("trash", false)}));
}

void DXSearchCache::searchInLiveFolders()
{
    searchWithPredicate(equals("islivefolder", true));
}

void DXSearchCache::searchInFCPXLibraries()
{
    searchWithPredicate(equals("isfcpxlibrary", true));
}

void DXSearchCache::searchWithWatchFolder()
{
    start(SearchKind::WatchFolder, equals("importer", QStringLiteral("Watch Folder")));
}

void DXSearchCache::searchWithAnnotation(const QString& text)
{
    // Kept apart from m_searchString, so that the ordinary search text survives a search for
    // annotations. checkSearchString() picks the text by the kind.
    m_annotationString = text;
    start(SearchKind::Annotation, {});
}

void DXSearchCache::searchWithFCPXAnnotation(const QString& text, const QStringList& eventIDs)
{
    m_fcpxAnnotationString = text;
    start(SearchKind::FCPXAnnotation, eventIDs);
}

void DXSearchCache::searchWithMapRegion(const MapRegion& region)
{
    m_mapRegion = region;
    start(SearchKind::MapRegion, predicateWithRegion(region));
}

void DXSearchCache::searchWithMapAddress(const QString& address)
{
    m_mapString = address;
    // The second half of the search, run at once for the whole world or after the lookup. Storing
    // the region first lets the observers of the request read it.
    const auto searchRegion = [this](const MapRegion& region) {
        m_mapRegion = region;
        start(SearchKind::MapAddress, predicateWithRegion(region));
    };
    if (address.isEmpty())
        return searchRegion(kWholeWorld);

    // Remembered before the lookup with an empty subject, which marks the address as not yet
    // resolved: goPage() sees this and looks it up again instead of sending a request without a
    // predicate.
    m_kind = SearchKind::MapAddress;
    m_subject = {};
    m_pageNumber = 1;
    // The lookup takes a tag of its own, so any search begun meanwhile outdates it and
    // isSearching() is already true. A region that is found starts the real request, which takes a
    // further tag. An address without a match is no error and completes as an empty page.
    dispatch::run(
        this, [address] { return geocoder::geocodeAddressString(address); },
        [this, searchRegion, tag = beginRequest()](const Result<std::optional<MapRegion>>& region) {
            if (tag != m_tag)
                return;
            // A place that can't be looked up is a failed search, so that the map stays and says why.
            if (!region)
                finish({}, {.error = region.error()});
            else if (*region)
                searchRegion(**region);
            else
                finish({}, {.countForPage = preferences::searchItemsCountForPage(), .elapsedTime = 0});
        });
}

void DXSearchCache::searchWithString(const QString& text, qint64 pageNumber)
{
    // Stored even if goPage() then does nothing because no search has been made yet. The first
    // search will use it.
    m_searchString = text;
    goPage(pageNumber);
}

void DXSearchCache::goPage(qint64 pageNumber)
{
    if (m_options.logsPaging)
        logLine("Search Page:%ld, sort asc:%d sort field:%@", pageNumber, preferences::sortAscending(),
                preferences::sortFieldName());
    // Zero means that this library has had no search, so there is nothing to repeat.
    if (m_pageNumber == 0)
        return;
    // Without a predicate the address has not been resolved, and the search begins again from its
    // first page. Once resolved, paging reuses the predicate and needs no lookup. For the other
    // case, page numbers below 1 become 1, which keeps the page index sent to the server from
    // going negative.
    if (m_kind == SearchKind::MapAddress && !std::holds_alternative<Predicate>(m_subject))
        searchWithMapAddress(m_mapString);
    else
        start(m_kind, m_subject, std::max<qint64>(pageNumber, 1));
}

void DXSearchCache::refresh()
{
    if (m_pageNumber > 0)
        goPage(m_options.refreshesFirstPage ? 1 : m_pageNumber);
}

// The search is remembered before its text is checked. If the text cannot be parsed nothing is
// sent, the earlier page stays in m_result, and a later goPage() tries this search again.
void DXSearchCache::start(SearchKind kind, SearchSubject subject, qint64 pageNumber)
{
    m_kind = kind;
    m_subject = std::move(subject);
    m_pageNumber = pageNumber;
    if (const auto terms = checkSearchString(kind))
        send(*terms, pageNumber);
}

std::optional<SearchTerms> DXSearchCache::checkSearchString(SearchKind kind) const
{
    // These kinds ignore the search text, so text that cannot be parsed does not stop them either.
    if (kind == SearchKind::Reviewer || kind == SearchKind::MapAddress || kind == SearchKind::MapRegion)
        return SearchTerms();
    const QString& text = kind == SearchKind::Annotation       ? m_annotationString
                          : kind == SearchKind::FCPXAnnotation ? m_fcpxAnnotationString
                                                               : m_searchString;
    const Result<SearchTerms> terms = parseSearchString(text);
    if (terms)
        return *terms;
    if (m_options.alertsOnBadText)
        DXAlertBox::showOKAlertBoxWithMessage(terms.error().description);
    // No value means that the text is bad and stops start(). That differs from the empty terms
    // returned above, which search without text.
    return {};
}

// Outdates everything begun earlier, as the replies compare their tag with m_tag. The state is set
// before the notification, so that observers already see the new tag and a running search. It also
// clears m_isRetryingLastPage, which matters for the order in setResult().
qint64 DXSearchCache::beginRequest()
{
    m_isSearching = true;
    m_isRetryingLastPage = false;
    const qint64 tag = ++m_tag;
    NOTI_SEARCH_REQUESTED.post();
    return tag;
}

void DXSearchCache::send(const SearchTerms& terms, qint64 pageNumber)
{
    const LibraryPtr library = DXAppData::sharedData().currentLibrary();
    // Returning before beginRequest() means that no search is announced that could never end.
    if (!library)
        return;
    applyPreferences(DXSearchManager::sharedManager()); // Before the request: its terms use the search fields.
    // Pages count from 1 here and from 0 in the request: page 3 is sent as index 2.
    SearchRequest request{.kind = requestKind(m_kind, m_subject, terms),
                          .terms = terms,
                          .pageIndex = pageNumber - 1,
                          .tag = beginRequest()};
    // A request that a newer one replaces before it has gone costs the server nothing and holds up nobody.
    const bool isQueued = m_unsent.has_value();
    // While a request is parked, a call of sendUnsent() is already queued and will find the newer
    // one here. Three searches in one turn of the event loop may take the tags 5, 6 and 7, but
    // only 7 is sent.
    m_unsent.emplace(library, std::move(request));
    if (!isQueued)
        QMetaObject::invokeMethod(this, &DXSearchCache::sendUnsent, Qt::QueuedConnection);
}

void DXSearchCache::sendUnsent()
{
    // forgetSearch() may have emptied it after the call was queued. If another search followed,
    // two calls are queued, and the second finds nothing.
    if (!m_unsent)
        return;
    const auto [library, request] = std::move(*m_unsent);
    // Emptied before the manager is called, so that a search started from within that call queues
    // a sending of its own.
    m_unsent.reset();
    DXSearchManager& manager = DXSearchManager::sharedManager();
    // Applied once more, since the preferences or the shared manager's settings may have changed
    // after send().
    applyPreferences(manager);
    manager.searchAssetWithLibrary(library, request, this,
                                   [this, tag = request.tag](const auto& reply) { setResult(tag, reply); });
}

void DXSearchCache::setResult(qint64 tag, const Result<DXSearchResponse>& reply)
{
    // A late reply must not replace the page of a newer search.
    if (tag != m_tag)
        return;
    if (!reply)
        return finish({}, {.error = reply.error()});
    compareHashes(*reply);

    DXSearchResult::Facts facts{reply->totalCount, reply->pageIndex + 1, reply->pageLimit, reply->elapsedTime};
    // With 50 to a page, asking for page 5 when 180 assets are left brings an empty page and a
    // total of 180. The page count is then (180 + 49) / 50 = 4, so page 4 is asked for instead.
    if (reply->result.isEmpty() && reply->totalCount > 0 && !m_isRetryingLastPage) {
        // The page lies beyond the end, as after deletions.
        goPage(DXSearchResult({}, facts).pageCount());
        // Set after goPage(), because beginRequest() clears it. If the second reply is empty too,
        // it is accepted, which prevents an endless chain of retries.
        m_isRetryingLastPage = true;
        // The tag has moved on only if goPage() really made a request. If it could not, this empty
        // page is shown, so that the search still ends.
        if (tag != m_tag)
            return;
    }

    // The page keeps its items of the records that have not changed, with what was found out about them, so that
    // the views keep those cells, as when a refresh during an import brings the assets just stored.
    ThumbnailItemList items;
    // Until finish() runs, m_result is still the earlier page, from which items can be taken over.
    items.reserve(reply->result.size());
    for (const AssetPtr& asset : reply->result) {
        const ThumbnailItemPtr earlier = m_result ? m_result->thumbnailItemWithAssetID(asset->id()) : nullptr;
        items.append(earlier && presentation::hasSameRecord(earlier->asset(), asset)
                         ? earlier
                         : createThumbnailItemWithAsset(asset));
    }
    finish(std::move(items), std::move(facts));
}

void DXSearchCache::compareHashes(const DXSearchResponse& reply)
{
    const LibraryPtr library = DXAppData::sharedData().currentLibrary();
    if (!library)
        return;
    announceIfChanged(reply.projectHashValue, library->projectHashValue(), NOTI_PROJECT_CHANGED);
    if (library->isNetwork() || m_options.comparesAllLocalHashes) {
        announceIfChanged(reply.liveFolderHashValue, library->liveFolderHashValue(), NOTI_LIVEFOLDER_CHANGED);
        announceIfChanged(reply.fcpxLibraryHashValue, library->fcpxLibraryHashValue(), NOTI_FCPXLIBRARY_CHANGED);
    }
    // A missing project hash may mean that the library's folder is gone, so the disk is asked. An
    // empty hash alone is not reported as damage.
    if (library->isLocal() && reply.projectHashValue.isEmpty()) {
        dispatch::run(
            this, [library] { return files::exists(library->packageFolder()); },
            [library](bool exists) {
                // Another library may have been opened while the folder was looked for, and the
                // damage would be blamed on that one.
                if (!exists && library == DXAppData::sharedData().currentLibrary())
                    NOTI_LIBRARY_DAMAGED.post();
            });
    }
}

void DXSearchCache::finish(ThumbnailItemList items, DXSearchResult::Facts facts)
{
    // The thumbnails that are still on their way for the assets of this page, as after a refresh, are still wanted.
    DXCacheManager::sharedManager().cancelMediaImageLoads(DXSearchResult::assetsWithItems(items));
    facts.searchType = m_kind;
    const auto page = std::make_shared<DXSearchResult>(std::move(items), std::move(facts));
    // The page is stored and the search marked as ended before anyone is told, so that observers
    // can read the new page or start the next search. A failed search replaces the earlier page as
    // well.
    m_result = page;
    m_isSearching = false;
    if (page->error())
        NOTI_SEARCH_FAILED.post(*page->error());
    else
        NOTI_SEARCH_COMPLETED.post(page);
}

/// A page or a subject of one library must never meet the commands of the next.
void DXSearchCache::forgetSearch()
{
    // Raising the tag makes replies and address lookups still under way go unheard, and page 0
    // keeps goPage() and refresh() idle until the next search. The search text is kept.
    ++m_tag;
    m_unsent.reset();
    m_kind = SearchKind::Project;
    m_subject = {};
    m_pageNumber = 0;
    m_isSearching = false;
    m_result.reset();
}
