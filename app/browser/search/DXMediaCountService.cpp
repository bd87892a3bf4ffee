/*
 * Counts the library's assets by kind and reports each total through `counted`. A count is a
 * search for a page of one item, of which only the total is used. The update calls wait a second
 * on a timer per kind, so that a burst leads to one count. Beside them `watch` compares the
 * catalog's totals with those last reported, and asks for a full count when they differ.
 */
#include "app/browser/search/DXMediaCountService.h"

#include "app/Utils/DXAppData.h"
#include "catalog-client/core/DXSearchManager.h"
#include "platform/Log.h"

using namespace client;

namespace {

/// How soon the sidebar shows what other users imported or deleted.
constexpr auto kWatchInterval = 3s;

/// A stream of calls must not put the count off for ever, so a waiting timer is left alone.
void runSoon(Timer& timer, std::function<void()> count)
{
    if (!timer.isActive())
        timer.once(1s, std::move(count));
}

} // namespace

DXMediaCountService& DXMediaCountService::sharedService()
{
    static DXMediaCountService service;
    return service;
}

void DXMediaCountService::startService()
{
    // A second start must not put off the first count or begin another watch.
    if (std::exchange(m_isWorking, true))
        return;
    logLine("MediaCount Service Started.");
    m_firstCount.once(300s, [this] { check(); });
    watch();
}

void DXMediaCountService::stopService()
{
    m_isWorking = false;
    // Stops what is waiting, not what has been sent: replies to searches under way still arrive.
    for (Timer* timer : {&m_firstCount, &m_allTimer, &m_flagTimer, &m_trashTimer, &m_watchTimer})
        timer->stop();
    logLine("MediaCount Service Stopped.");
}

void DXMediaCountService::updateAll()
{
    runSoon(m_allTimer, [this] { check(); });
}

void DXMediaCountService::updateFlag()
{
    runSoon(m_flagTimer, [this] { updateCount(EventType::Flagged, search::Flagged{}); });
}

void DXMediaCountService::updateTrash()
{
    runSoon(m_trashTimer, [this] { updateCount(EventType::Trash, search::Trash{}); });
}

void DXMediaCountService::watch()
{
    m_watchTimer.once(kWatchInterval, [this] {
        const LibraryPtr library = DXAppData::sharedData().currentLibrary();
        // Goes on waiting for a library to be opened. No look at `m_isWorking` is needed, since
        // stopping the service stops this timer.
        if (!library)
            return watch();
        // Quietly: a server that has gone is told of by the searches that the user makes.
        const auto total = [library](search::Kind kind) {
            // Without the type filter, so that the total doesn't depend on which types the user
            // has chosen to see.
            const SearchRequest request{.kind = std::move(kind), .pageLimit = 1, .useTypeFilter = false};
            const Result<DXSearchResponse> reply =
                DXSearchManager::sharedManager().searchAssetWithLibrary(library, request);
            // -1 marks a failed search, because 0 is the true total of an empty library.
            return reply ? reply->totalCount : qint64(-1);
        };
        // These searches block until the reply is there, so they run in the background, and the
        // comparison follows in the second function.
        dispatch::run(
            this, [total] { return std::pair(total(search::RootCategory{}), total(search::Trash{})); },
            [this, library](const std::pair<qint64, qint64>& counts) {
                // Only counts that were shown are compared: what the sidebar has not counted yet, it counts itself.
                const auto differs = [](qint64 now, qint64 shown) { return now >= 0 && shown >= 0 && now != shown; };
                const bool isSame = library == DXAppData::sharedData().currentLibrary();
                // With 120 shown and 121 now, everything is counted again; with -1 now, the
                // failure is passed over. After a change of library the totals belong to the old
                // one and say nothing about the new.
                if (isSame && (differs(counts.first, m_allCount) || differs(counts.second, m_trashCount)))
                    updateAll();
                // The timer isn't running during the searches, so a stop in that time takes effect
                // only here. Setting it again after the reply also keeps slow searches from
                // overlapping.
                if (m_isWorking)
                    watch();
            });
    });
}

void DXMediaCountService::check()
{
    // The total of all media goes first as a trial: if it fails, or the library changes meanwhile,
    // the other searches are not sent. They don't wait for each other, and one that fails leaves
    // the rest alone.
    updateCount(EventType::AllMedia, search::RootCategory{}, [this](qint64 all) {
        if (all < 0)
            return;
        updateCount(EventType::Video, search::OfType{AssetType::Video});
        updateCount(EventType::Audio, search::OfType{AssetType::Audio});
        updateCount(EventType::Image, search::OfType{AssetType::Image});
        updateCount(EventType::Document, search::OfType{AssetType::Document});
        updateCount(EventType::Extra, search::OfType{AssetType::Extra});
        updateCount(EventType::Flagged, search::Flagged{});
        updateCount(EventType::Trash, search::Trash{});
    });
}

// `then` is called on every way out, with -1 when there is no count to give.
void DXMediaCountService::updateCount(EventType type, search::Kind kind, std::function<void(qint64)> then)
{
    const LibraryPtr library = DXAppData::sharedData().currentLibrary();
    if (!library) {
        if (then)
            then(-1);
        return;
    }
    const SearchRequest request{.kind = std::move(kind), .pageLimit = 1, .useTypeFilter = false};
    DXSearchManager::sharedManager().searchAssetWithLibrary(
        library, request, this, [this, library, type, then](const Result<DXSearchResponse>& reply) {
            // A late reply for a library that is no longer open must not be shown as the count of
            // the present one.
            if (!reply || library != DXAppData::sharedData().currentLibrary()) {
                if (then)
                    then(-1);
                return;
            }
            // Kept for `watch`, which compares just these two totals.
            if (type == EventType::AllMedia)
                m_allCount = reply->totalCount;
            else if (type == EventType::Trash)
                m_trashCount = reply->totalCount;
            emit counted(type, reply->totalCount);
            if (then)
                then(reply->totalCount);
        });
}
