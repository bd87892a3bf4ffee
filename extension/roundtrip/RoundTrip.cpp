/*
 * Plugs the drop zone, preview downloads, copies and live folder status into the plugin window.
 * The window gets functions rather than finished objects for the lists and services, so it decides
 * when they are made, started and stopped. The copy queue exists from the start, while the
 * download service lives just between its start and stop calls.
 */
#include "extension/roundtrip/RoundTrip.h"

#include "app/Sidebar/model/SidebarHooks.h"
#include "app/browser/search/DXScanStatusUpdater.h"
#include "app/downloads/queue/DXDownloadViewController.h"
#include "app/live-folders/info/DXLiveFolderInfoPopup.h"
#include "extension/host/PluginWindow.h"
#include "extension/roundtrip/DXCopyListViewController.h"
#include "extension/roundtrip/DXDownloadService.h"
#include "extension/roundtrip/DropZoneViewController.h"
#include "extension/roundtrip/LiveFolderDrops.h"

namespace extension {

namespace {

void addDownloads(PluginWindow& window)
{
    // Both functions share this slot: starting builds a service in it, and stopping destroys that
    // service, which ends its runner and saves the queue.
    const auto service = std::make_shared<std::optional<DXDownloadService>>();
    window.addService([service] { service->emplace(); }, [service] { service->reset(); });
    window.setDownloadList([] { return new DXDownloadViewController; });
}

void addCopies(PluginWindow& window)
{
    auto* queue = new DXCopyManager(window.owner());
    // As a child of the queue, it is deleted together with the queue it refers to.
    auto* drops = new LiveFolderDrops(*queue, queue);
    window.addService([] {}, [queue] { queue->stopService(); });
    window.setCopyList([queue] { return new DXCopyListViewController(*queue); });
    window.setDropHandler(std::bind_front(&LiveFolderDrops::take, drops));
    queue->changed.observe(window.owner(), [&window, queue] {
        // No progress value means that the indicator is hidden and not updated.
        window.showCopyProgress(queue->progress().has_value());
        if (const std::optional<double> fraction = queue->progress())
            window.updateCopyProgress(*fraction);
    });
}

void addLiveFolderStatus(PluginWindow& window)
{
    DXScanStatusUpdater::sharedService().followLocalLibraries();
    sidebar::showLiveFolderInfo.provide(window.owner(), livefolders::DXLiveFolderInfoPopup::popOverWithRelativeView);
}

} // namespace

void addRoundTrip(PluginWindow& window)
{
    window.setDropZone(new DropZoneViewController);
    addDownloads(window);
    addCopies(window);
    addLiveFolderStatus(window);
}

} // namespace extension
