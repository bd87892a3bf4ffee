/*
 * Refreshes the shown search page as an import stores items, without piling up searches. An
 * arrival refreshes at once when no search is running; otherwise its target waits until the
 * running one completes, and then a single refresh covers all that came meanwhile. Whether the
 * target concerns the page is asked at both moments, since the page, the library or the selection
 * may have changed in between.
 */
#include "app/import/model/ArrivalsOnPage.h"

#include "app/Utils/DXAppData.h"
#include "app/Utils/Notifications.h"
#include "app/browser/search/ContentActions.h"
#include "app/browser/search/DXSearchCache.h"
#include "catalog-client/core/DXProject.h"

ArrivalsOnPage::ArrivalsOnPage(QObject* parent) : QObject(parent)
{
    NOTI_IMPORT_ITEM_STORED.observe(this, [this](const client::ProjectPtr& target) { arrived(target); });
    NOTI_SEARCH_COMPLETED.observe(this, [this] { searched(); });
    // A failed search isn't repeated from here; the next arrival asks anew.
    NOTI_SEARCH_FAILED.observe(this, [this] { m_waiting.reset(); });
}

void ArrivalsOnPage::arrived(const client::ProjectPtr& target)
{
    DXSearchCache& search = DXSearchCache::sharedCache();
    // A request that has not gone yet finds this item too, as it was stored before it was announced.
    if (!showsArrivalsOf(target) || search.isRequestUnsent())
        return;
    if (search.isSearching())
        m_waiting = target;
    else
        search.refresh();
}

void ArrivalsOnPage::searched()
{
    // The slot is emptied before the refresh, because that search also completes here and would
    // otherwise start another without end.
    if (const client::ProjectPtr target = std::exchange(m_waiting, nullptr); target && showsArrivalsOf(target))
        DXSearchCache::sharedCache().refresh();
}

bool ArrivalsOnPage::showsArrivalsOf(const client::ProjectPtr& target)
{
    const DXSearchCache& search = DXSearchCache::sharedCache();
    const SearchResultPtr& page = search.searchResult();
    if (!target || !page || page->pageCount() > 1 || page->items().size() > kMostShownItems ||
        target->library() != DXAppData::sharedData().currentLibrary() || !content::selectedItems().isEmpty())
        return false;
    const SearchKind kind = search.searchType();
    if (kind == SearchKind::LastImport)
        return true;
    if (kind != SearchKind::Project && kind != SearchKind::Group)
        return false;
    const client::ProjectPtr shown = search.subject<client::ProjectPtr>();
    if (!shown)
        return kind == SearchKind::Project; // every asset
    // Walks up from the target, so an import into a project inside a group shows on the pages of
    // both, while one into the group doesn't show on the project's page.
    for (client::ProjectPtr project = target; project; project = project->parent()) {
        if (project == shown)
            return true;
    }
    return false;
}
