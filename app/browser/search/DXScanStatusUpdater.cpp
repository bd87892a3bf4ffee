/*
 * Polls the open library's live folders and reloads them while a scan concerns them. Every five
 * seconds a timer looks at the states the registry holds and, if they call for it, has reload()
 * fetch folders and states through dispatch::run and then emit liveFoldersReloaded(). expectScan()
 * takes the same path once, without looking at the states first. Both share m_isLoading, so two
 * loads never overlap.
 */
#include "app/browser/search/DXScanStatusUpdater.h"

#include "app/Utils/DXAppData.h"
#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/core/DXLiveFolder.h"
#include "platform/Log.h"

using namespace client;

namespace {

// Ready counts as well as Scanning, so polling goes on until no folder is in either state. An
// empty registry gives false and causes no reload.
bool checkUpdateScanStatus(DXLibrary& library)
{
    return std::ranges::any_of(library.liveFolderRegistry().allFolders(), [](const LiveFolderPtr& folder) {
        return folder->scanStatus() == ScanStatus::Ready || folder->scanStatus() == ScanStatus::Scanning;
    });
}

Result<> loadFoldersAndStates(DXLibrary& library)
{
    RETURN_IF_FAILED(library.liveFolderRegistry().loadLiveFolders());
    library.liveFolderRegistry().updateScanStausForLiveFolders();
    return {};
}

} // namespace

DXScanStatusUpdater& DXScanStatusUpdater::sharedService()
{
    static DXScanStatusUpdater service;
    return service;
}

void DXScanStatusUpdater::startService()
{
    if (m_cycle.isActive())
        return;
    logLine("ScanStatus Updater Service Started.");
    m_cycle.every(5s, [this] {
        const LibraryPtr library = DXAppData::sharedData().currentLibrary();
        if (library && (library->isNetwork() || m_followsLocalLibraries) && checkUpdateScanStatus(*library))
            reload("Auto update scan status load livefolder error : %@");
    });
}

void DXScanStatusUpdater::stopService()
{
    m_cycle.stop();
    m_expected.stop();
    logLine("ScanStatus Updater Service Stopped.");
}

void DXScanStatusUpdater::expectScan()
{
    m_expected.once(3s, [this] { reload("Manual scan loadLiveFoldersWithError : %@"); });
}

void DXScanStatusUpdater::reload(const QString& failureLogPattern)
{
    const LibraryPtr library = DXAppData::sharedData().currentLibrary();
    // The library is tested first, so that returning without one does not leave m_isLoading set.
    if (!library || std::exchange(m_isLoading, true))
        return;
    dispatch::run(
        this, [library] { return loadFoldersAndStates(*library); },
        [this, library, failureLogPattern](const Result<>& loaded) {
            // Cleared before the error is looked at, or one failed load would block every later
            // one.
            m_isLoading = false;
            if (!loaded)
                return logLine(failureLogPattern, loaded.error());
            logLine("Scan Status Auto Updated");
            // Another library may have been opened during the load, and its sidebar must not react
            // to this one.
            if (library == DXAppData::sharedData().currentLibrary())
                emit liveFoldersReloaded();
        });
}
