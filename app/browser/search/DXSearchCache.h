#pragma once

#include "app/browser/search/DXSearchResult.h"
#include "catalog-client/core/DXSearchResponse.h"
#include "catalog-client/core/SearchRequest.h"

#include <QObject>

/// Runs the program's one current search, in the open library, and keeps its page. Main thread. Pages count from 1.
///
/// Every search posts NOTI_SEARCH_REQUESTED and later NOTI_SEARCH_COMPLETED or NOTI_SEARCH_FAILED, unless a newer one
/// overtakes it. Searches asked for before the program turns back to its events, as keys typed faster than they are
/// handled, go out as one: the last of them. The sort order, the page size and the search fields come from the
/// preferences.
class DXSearchCache : public QObject {
public:
    /// Where a program differs from the desktop application.
    struct Options {
        bool refreshesFirstPage = false;
        bool alertsOnBadText = true;
        bool comparesAllLocalHashes = false; ///< For a program that does not write a local library's trees itself.
        bool logsPaging = false;
    };

    static DXSearchCache& sharedCache();

    void setOptions(const Options& options) { m_options = options; }

    // New searches, from their first page. A null project finds every asset; any other null subject does nothing.
    void searchWithProject(const client::ProjectPtr& project);
    void searchWithGroup(const client::ProjectPtr& group);
    void searchWithLiveFolder(const client::LiveFolderPtr& folder);
    void searchWithLiveSubFolder(const client::LiveFolderPtr& folder);
    void searchWithFCPXLibrary(const client::FCPXLibraryPtr& library);
    void searchWithFCPXEvent(const client::FCPXEventPtr& event);
    void searchWithFCPXMulticam(const client::FCPXMulticamPtr& multicam);
    void searchWithReviewer(const client::UserPtr& reviewer);
    void searchWithAssetType(client::AssetType type);
    void searchWithLastImport();
    void searchFlagged();
    void searchTrash();
    void searchWithPredicate(const Predicate& predicate);
    void searchInProjects();
    void searchInLiveFolders();
    void searchInFCPXLibraries();
    void searchWithWatchFolder();
    void searchWithAnnotation(const QString& text);
    void searchWithFCPXAnnotation(const QString& text, const QStringList& eventIDs);
    void searchWithMapRegion(const MapRegion& region);
    void searchWithMapAddress(const QString& address); ///< Empty: the whole world.

    // The same search again. They do nothing before the first one in a library.
    void searchWithString(const QString& text, qint64 pageNumber = 1);
    void goPage(qint64 pageNumber);
    void refresh();

    /// The text for the searches that follow; it starts none.
    void setSearchString(const QString& text) { m_searchString = text; }

    /// Null until the first reply, and again after the library has changed.
    const SearchResultPtr& searchResult() const { return m_result; }
    bool isSearching() const { return m_isSearching; }
    /// The latest request has not gone to the server yet, so its reply holds whatever the catalog has stored by now.
    bool isRequestUnsent() const { return m_unsent.has_value(); }

    SearchKind searchType() const { return m_kind; }
    const SearchSubject& objectForSearch() const { return m_subject; }
    const QString& searchString() const { return m_searchString; }
    const QString& searchMapString() const { return m_mapString; }
    const QString& searchAnnotationString() const { return m_annotationString; }
    const QString& searchFCPXAnnotationString() const { return m_fcpxAnnotationString; }
    const MapRegion& searchMapRegion() const { return m_mapRegion; }

    /// The subject when it is of that type, else an empty value: `subject<client::ProjectPtr>()`.
    template <typename T>
    T subject() const
    {
        const T* held = std::get_if<T>(&m_subject);
        return held ? *held : T();
    }

    /// Grows with every request, so work on a page can tell that it is out of date. Any thread.
    qint64 searchTagIndex() const { return m_tag; }

    /// Takes the reply to the request with that tag, unless a newer one has been made.
    void setResult(qint64 tag, const Result<client::DXSearchResponse>& reply);

    static ThumbnailItemPtr createThumbnailItemWithAsset(const client::AssetPtr& asset);

private:
    DXSearchCache();

    void start(SearchKind kind, SearchSubject subject, qint64 pageNumber = 1);
    template <typename Node>
    void startIn(SearchKind kind, const Node& node);
    std::optional<client::SearchTerms> checkSearchString(SearchKind kind) const;
    qint64 beginRequest();
    void send(const client::SearchTerms& terms, qint64 pageNumber);
    void sendUnsent();
    void compareHashes(const client::DXSearchResponse& reply);
    void finish(ThumbnailItemList items, DXSearchResult::Facts facts);
    void forgetSearch();

    Options m_options;
    std::atomic<qint64> m_tag = 0;
    SearchKind m_kind = SearchKind::Project;
    SearchSubject m_subject;
    qint64 m_pageNumber = 0; ///< The one asked for last; 0 before the first search.
    bool m_isSearching = false;
    bool m_isRetryingLastPage = false;
    QString m_searchString;
    QString m_mapString;
    QString m_annotationString;
    QString m_fcpxAnnotationString;
    MapRegion m_mapRegion;
    SearchResultPtr m_result;
    /// The latest request, until the event loop comes round to sending it.
    std::optional<std::pair<client::LibraryPtr, client::SearchRequest>> m_unsent;
};
