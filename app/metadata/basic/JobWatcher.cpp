#include "app/metadata/basic/JobWatcher.h"

#include "app/Utils/DXAppData.h"
#include "app/browser/search/AssetPresentation.h"
#include "catalog-client/AssetWorkflows.h"
#include "catalog-client/DXWorkflowGroupManager.h"
#include "catalog-client/core/DXAsset.h"
#include "platform/Files.h"

using namespace client;

namespace {

constexpr auto kPollInterval = 800ms;

JobWatcher::Report inquire(const AssetPtr& asset)
{
    // The jobs first: one that ends meanwhile must not be seen as done without its file.
    JobWatcher::Report report{.jobs = AssetWorkflows(asset).loadWorkflowItems()};
    if (const auto job = DXWorkflowGroupManager::previewWorkflowItem(report.jobs))
        report.preview.job = job->jobStatus;
    report.previewPath = presentation::mountPreviewPath(asset);
    report.preview.fileExists = files::exists(report.previewPath);
    report.preview.hasPreview = asset->hasPreview();
    report.preview.isLocalLibrary = DXAppData::sharedData().isLocalLibrary();
    report.preview.isMountedLibrary = DXAppData::sharedData().isMountedLibrary();
    return report;
}

} // namespace

void JobWatcher::setAsset(const AssetPtr& asset)
{
    if (std::exchange(m_asset, asset) != asset)
        emit assetChanged();
    refresh();
}

void JobWatcher::refresh()
{
    poll(true); // A job that was just asked for may not be listed yet.
}

void JobWatcher::poll(bool mustAskAgain)
{
    m_timer.stop();
    m_polls.clear();
    const int pollCount = ++m_pollCount;
    if (!m_asset)
        return;

    m_polls.run(
        this, [asset = m_asset] { return inquire(asset); },
        [this, pollCount, mustAskAgain](const Report& report) {
            if (pollCount != m_pollCount)
                return;
            // Only ever raised: old jobs are purged, and their previews stay.
            if (report.preview.job == JobStatus::Done)
                m_asset->setHasPreview(true);
            const bool isBusy = !DXWorkflowGroupManager::isFinishedWorkflowItems(report.jobs);
            if (isBusy || mustAskAgain)
                m_timer.once(kPollInterval, [this, isBusy] { poll(isBusy); });
            emit reported(report);
        });
}
