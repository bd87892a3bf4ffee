/*
 * Polls the open library for new assets in the chosen live folders and announces them. On each
 * tick of the timer, poll calls check for each chosen folder, check searches in the background for
 * assets imported after the last date seen, and announce takes the answer on the way back. The
 * choices are stored by library and folder ID, while the dates seen live only in memory, so after
 * a restart each folder is learnt anew before anything is announced.
 */
#include "app/Utils/DXNotificationService.h"

#include "app/Utils/DXAppData.h"
#include "app/Utils/DXNotiManager.h"
#include "app/Utils/Preferences.h"
#include "app/Utils/TextUtilities.h"
#include "catalog-client/core/DXAsset.h"
#include "catalog-client/core/DXCorvixUtil.h"
#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/core/DXLiveFolder.h"
#include "catalog-client/core/DXSearchManager.h"
#include "platform/DateNumber.h"
#include "platform/Log.h"
#include "service-links/request/Vocabulary.h"

using namespace client;

namespace {

/// The newest asset of a folder that was imported after a date, and how many such there are.
SearchRequest arrivalsRequest(const LiveFolderPtr& folder, bool recursive, qint64 after)
{
    search::Kind place = search::RootCategory{folder, recursive};
    if (folder->parent())
        place = search::SubCategory{folder, recursive};
    const auto inFolder = SearchQueries(SearchSettings()).queryText({.kind = place}).valueOr({});
    const auto isNew = Predicate::compare(kDXAssetImportDate, Predicate::Operator::Greater, after);
    const QString query = formatText("(%@) AND %@", inFolder, isNew.predicateFormat());
    // One asset is enough for a page: the notice names at most the newest, and the number of
    // arrivals comes from the response's total count.
    return {.kind = search::QueryText{query, kDXAssetImportDate, false}, .pageLimit = 1};
}

} // namespace

DXNotificationService& DXNotificationService::sharedService()
{
    static auto* service = new DXNotificationService;
    return *service;
}

// The application object is the parent, so it must exist before sharedService is first called.
DXNotificationService::DXNotificationService() : QObject(qApp), m_choices(DXCorvixUtil::notificationPlist())
{
    // A new interval restarts a running timer; a stopped service stays stopped.
    preferences::notificationInterval.changed.observe(this, [this] {
        if (m_timer.isActive())
            startService();
    });
}

void DXNotificationService::startService()
{
    m_timer.every(std::chrono::seconds(preferences::notificationInterval()), [this] { poll(); });
}

void DXNotificationService::stopService()
{
    // A search already under way is not cancelled, but its answer is dropped if the timer is still
    // stopped when it arrives.
    m_timer.stop();
}

void DXNotificationService::addNotiLiveFolder(const LiveFolderPtr& folder, bool recursive)
{
    // Choosing a folder again replaces its entry. As setEntry also forgets the date seen, the next
    // answer only sets the starting point.
    setEntry(folder, QVariantMap{{"path", folder->path()}, {"recursive", recursive}});
    if (m_timer.isActive())
        check(folder);
}

void DXNotificationService::removeNotiLiveFolder(const LiveFolderPtr& folder)
{
    setEntry(folder, {});
}

bool DXNotificationService::isNotiLiveFolder(const LiveFolderPtr& folder) const
{
    return entryOf(folder).isValid();
}

bool DXNotificationService::recursiveOptionWithLiveFolder(const LiveFolderPtr& folder) const
{
    const QVariant entry = entryOf(folder);
    // An entry without the "recursive" key counts as including the sub-folders.
    return entry.isValid() && entry.toMap().value("recursive", true).toBool();
}

bool DXNotificationService::isContainInNotiLiveFolder(const LiveFolderPtr& folder) const
{
    // The nearest chosen ancestor decides, and the search ends there. If A is chosen with
    // sub-folders and A/B without, then A/B/C is not contained, although A alone would have
    // included it.
    for (LiveFolderPtr node = folder; node; node = node->parent()) {
        if (isNotiLiveFolder(node))
            return node == folder || recursiveOptionWithLiveFolder(node);
    }
    return false;
}

QVariant DXNotificationService::entryOf(const LiveFolderPtr& folder) const
{
    return folder ? m_choices.value(folder->dbName()).toMap().value(folder->id()) : QVariant();
}

void DXNotificationService::setEntry(const LiveFolderPtr& folder, const QVariant& entry)
{
    // The folder must not be null here, unlike in entryOf. An invalid entry means removal.
    QVariantMap entries = m_choices.value(folder->dbName()).toMap();
    if (entry.isValid())
        entries.insert(folder->id(), entry);
    else
        entries.remove(folder->id());
    if (const Result<> saved = m_choices.setValue(folder->dbName(), entries.isEmpty() ? QVariant() : entries); !saved)
        logLine("Can't save the notification list : %@", saved.error());
    // Dates belong to the choice: a folder chosen anew, or with another recursive option, must not
    // be measured against the old one.
    m_newestSeen.remove(folder->id());
}

void DXNotificationService::poll()
{
    const LibraryPtr library = DXAppData::sharedData().currentLibrary();
    if (!library)
        return;
    // IDs that the library can't resolve to a folder are passed over, and their entries stay
    // stored.
    for (const QString& id : m_choices.value(library->dbName()).toMap().keys()) {
        if (const LiveFolderPtr folder = library->liveFolderWithID(id))
            check(folder);
    }
}

void DXNotificationService::check(const LiveFolderPtr& folder)
{
    const LibraryPtr library = folder->library();
    // At most one search per folder runs at a time, so a slow answer can't be overtaken by the
    // next tick and announced twice.
    if (!library || m_checking.contains(folder->id()))
        return;
    m_checking << folder->id();
    // A folder not looked at yet has no date, and the search then starts from 0.
    const SearchRequest request =
        arrivalsRequest(folder, recursiveOptionWithLiveFolder(folder), m_newestSeen.value(folder->id()));
    dispatch::run(
        this, [library, request] { return DXSearchManager::sharedManager().searchAssetWithLibrary(library, request); },
        [this, folder](const Result<DXSearchResponse>& page) {
            // Cleared before the result is judged, so that a failed search is tried again at the
            // next tick. The user may have stopped the service or dropped the folder meanwhile,
            // hence the tests that follow.
            m_checking.remove(folder->id());
            if (page && m_timer.isActive() && isNotiLiveFolder(folder))
                announce(folder, page->result.value(0), page->totalCount);
        });
}

void DXNotificationService::announce(const LiveFolderPtr& folder, const AssetPtr& newest, qint64 count)
{
    // The first look only learns where the folder stands, by the server's own clock.
    const bool isFirstLook = !m_newestSeen.contains(folder->id());
    // This inserts 0 for a new folder, so isFirstLook has to be read before it. An empty folder
    // thereby counts as looked at: if three assets arrive later, the next look announces all
    // three.
    qint64& newestSeen = m_newestSeen[folder->id()];
    if (!newest)
        return;
    // The next search asks for dates greater than this one, which keeps the same asset from being
    // announced again.
    newestSeen = datenumber::fromDate(newest->importDate());
    if (isFirstLook)
        return;
    const QString message = count == 1
                                ? LocalizedString("notification.imported.one", newest->name(), folder->name())
                                : LocalizedString("notification.imported.many", decimalString(count), folder->name());
    // The Show button leads to the sub-folder that holds the newest asset, if it has a defined
    // one, and otherwise to the chosen folder.
    const LiveFolderPtr place =
        newest->liveSubFolder() && !newest->liveSubFolder()->isUndefined() ? newest->liveSubFolder() : folder;
    DXNotiManager::showNotificationForImportWithTitle(LocalizedString("notification.imported.title"), message,
                                                      {.liveFolderID = place->id(), .assetID = newest->id()});
}
