#include "app/browser/search/DXMediaCountService.h"

#include "app/Utils/DXAppData.h"
#include "catalog-client/core/DXSearchManager.h"
#include "platform/Log.h"

using namespace client;

namespace {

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
    if (std::exchange(m_isWorking, true))
        return;
    logLine("MediaCount Service Started.");
    m_firstCount.once(300s, [this] { check(); });
}

void DXMediaCountService::stopService()
{
    m_isWorking = false;
    for (Timer* timer : {&m_firstCount, &m_allTimer, &m_flagTimer, &m_trashTimer})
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

void DXMediaCountService::check()
{
    updateCount(EventType::AllMedia, search::RootCategory{}, [this] {
        updateCount(EventType::Video, search::OfType{AssetType::Video});
        updateCount(EventType::Audio, search::OfType{AssetType::Audio});
        updateCount(EventType::Image, search::OfType{AssetType::Image});
        updateCount(EventType::Document, search::OfType{AssetType::Document});
        updateCount(EventType::Extra, search::OfType{AssetType::Extra});
        updateCount(EventType::Flagged, search::Flagged{});
        updateCount(EventType::Trash, search::Trash{});
    });
}

void DXMediaCountService::updateCount(EventType type, search::Kind kind, std::function<void()> then)
{
    const LibraryPtr library = DXAppData::sharedData().currentLibrary();
    if (!library)
        return;
    const SearchRequest request{.kind = std::move(kind), .pageLimit = 1, .useTypeFilter = false};
    DXSearchManager::sharedManager().searchAssetWithLibrary(
        library, request, this, [this, library, type, then](const Result<DXSearchResponse>& reply) {
            if (!reply || library != DXAppData::sharedData().currentLibrary())
                return;
            emit counted(type, reply->totalCount);
            if (then)
                then();
        });
}
