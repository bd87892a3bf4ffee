#include "app/browser/search/OnlineCheck.h"

#include "app/browser/search/AssetPresentation.h"
#include "app/browser/search/DXSearchCache.h"
#include "catalog-client/core/DXAsset.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/VolumeWatcher.h"

namespace {

/// About a screenful: the first answers show at once, and the rest don't flood the main loop.
constexpr qsizetype kItemsPerReport = 100;

struct Finding {
    ThumbnailItemPtr item;
    bool isOnline = false;
    std::optional<bool> isPreviewOnline;
};
using Findings = QList<Finding>;

Finding lookFor(const ThumbnailItemPtr& item, bool withPreview)
{
    const client::AssetPtr& asset = item->asset();
    Finding finding{item, files::exists(presentation::mountMasterPath(asset))};
    if (withPreview && asset->type() == client::AssetType::Video)
        finding.isPreviewOnline = asset->hasPreview() && files::isFile(presentation::mountPreviewPath(asset));
    return finding;
}

void report(const Findings& findings)
{
    for (const auto& [item, isOnline, isPreviewOnline] : findings) {
        presentation::setOnline(item->asset(), isOnline);
        if (isPreviewOnline)
            presentation::setPreviewOnline(item->asset(), *isPreviewOnline);
        NOTI_SEARCH_ITEM_ONLINE_CHECKED.post(item);
    }
}

void check(const ThumbnailItemList& items, bool withPreviews, const dispatch::Recipient& recipient,
           const CancelToken& cancel, bool isWholePage = true)
{
    const auto onMain = [&](dispatch::Task task) {
        recipient.post([cancel, task = std::move(task)] {
            if (!cancel.isCancelled())
                task();
        });
    };
    for (qsizetype first = 0; first < items.size(); first += kItemsPerReport) {
        Findings findings;
        for (const ThumbnailItemPtr& item : items.mid(first, kItemsPerReport)) {
            if (cancel.isCancelled())
                return logLine("breaked while checking media online");
            findings.append(lookFor(item, withPreviews));
        }
        onMain([findings] { report(findings); });
    }
    if (isWholePage)
        onMain([] { NOTI_SEARCH_ITEMS_ONLINE_CHECK_COMPLETED.post(); });
}

} // namespace

OnlineCheck::OnlineCheck(QObject* parent) : QObject(parent)
{
    NOTI_SEARCH_REQUESTED.observe(this, [this] { m_cancel.cancel(); });
    NOTI_LIBRARY_CONNECTING.observe(this, [this] { m_cancel.cancel(); });

    // A duplicate has its master only once its copy ends.
    NOTI_SEARCH_ITEMS_WORKING_STATUS_CHANGED.observe(this, [this](const ThumbnailItemList& changed) {
        ThumbnailItemList copied = changed;
        copied.removeIf([](const ThumbnailItemPtr& item) {
            return item->asset()->importStatus() != client::ImportStatus::Succeeded;
        });
        if (!copied.isEmpty()) {
            dispatch::background([copied, withPreviews = m_checksPreviews, recipient = dispatch::Recipient(this),
                                  cancel = m_cancel] { check(copied, withPreviews, recipient, cancel, false); });
        }
    });

    const auto checkAgain = [this] { checkAssetsOnline(DXSearchCache::sharedCache().searchResult()); };
    auto* volumes = new VolumeWatcher(this);
    volumes->mounted.observe(this, checkAgain);
    volumes->unmounted.observe(this, checkAgain);
}

OnlineCheck::~OnlineCheck()
{
    m_cancel.cancel();
}

void OnlineCheck::checkAssetsOnline(const SearchResultPtr& page)
{
    std::exchange(m_cancel, {}).cancel();
    if (page) {
        dispatch::background([items = page->items(), withPreviews = m_checksPreviews,
                              recipient = dispatch::Recipient(this),
                              cancel = m_cancel] { check(items, withPreviews, recipient, cancel); });
    }
}
