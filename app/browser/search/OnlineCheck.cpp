#include "app/browser/search/OnlineCheck.h"

#include "app/Utils/DXAppData.h"
#include "app/browser/search/AssetPresentation.h"
#include "app/browser/search/DXSearchCache.h"
#include "catalog-client/core/DXAsset.h"
#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/core/ServerAddress.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/VolumeWatcher.h"
#include "platform/http/Client.h"

namespace {

/// About a screenful: the first answers show at once, and the rest don't flood the main loop.
constexpr qsizetype kItemsPerReport = 100;
/// A server that takes longer than this to say whether it has a master is no better than one that hasn't.
constexpr std::chrono::seconds kServerPatience{10};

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

/// Where the server serves each master; an empty address for one that it can't name.
QStringList masterAddresses(const client::DXLibrary& library, const ThumbnailItemList& items)
{
    QVariantList request;
    for (const ThumbnailItemPtr& item : items)
        request << QVariantMap{{"_id", item->asset()->id()}, {"masterpath", item->asset()->masterPath()}};
    QStringList addresses;
    const auto reply = library.postItems("assets/download", request);
    if (reply) {
        for (const QVariant& entry : reply->value("items").toList())
            addresses << entry.toMap().value("url").toString();
    }
    // A server that can't be reached has none of them online; a batch with any item that the server refuses fails
    // whole, and then each is asked for alone.
    if (!reply && reply.error().domain == http::kTransportErrorDomain)
        return QStringList(items.size(), QString());
    if (addresses.size() != items.size()) {
        addresses.clear();
        for (const ThumbnailItemPtr& item : items)
            addresses << item->asset()->downloadURL().toString();
    }
    return addresses;
}

/// In a network library whose package isn't mounted here, a master is online when its server can hand it over.
void lookOnServer(const client::DXLibrary& library, Findings& findings, const CancelToken& cancel)
{
    ThumbnailItemList items;
    for (const Finding& finding : std::as_const(findings)) {
        if (!finding.isOnline && !finding.item->asset()->masterPath().isEmpty())
            items << finding.item;
    }
    if (items.isEmpty())
        return;
    const QStringList addresses = masterAddresses(library, items);
    for (Finding& finding : findings) {
        const qsizetype index = items.indexOf(finding.item);
        if (index < 0 || addresses[index].isEmpty())
            continue;
        const QUrl url = client::urlFromServerAddress(addresses[index]);
        const auto reply = http::send(
            {.url = url.toString(QUrl::FullyEncoded), .method = "HEAD", .timeout = kServerPatience, .cancel = cancel});
        finding.isOnline = reply && reply->isSuccess();
        // Once its server has stopped answering, the others are not waited for.
        if (!reply || cancel.isCancelled())
            return;
    }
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

void check(const ThumbnailItemList& items, bool withPreviews, const client::LibraryPtr& server,
           const dispatch::Recipient& recipient, const CancelToken& cancel, bool isWholePage = true)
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
        if (server && !cancel.isCancelled())
            lookOnServer(*server, findings, cancel);
        onMain([findings] { report(findings); });
    }
    if (isWholePage)
        onMain([] { NOTI_SEARCH_ITEMS_ONLINE_CHECK_COMPLETED.post(); });
}

/// The server that a master is fetched from, for a network library whose package isn't mounted here.
client::LibraryPtr fetchingServer()
{
    const DXAppData& data = DXAppData::sharedData();
    const client::LibraryPtr library = data.currentLibrary();
    return library && library->isNetwork() && !data.isMountedLibrary() ? library : nullptr;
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
            dispatch::background([copied, withPreviews = m_checksPreviews, server = fetchingServer(),
                                  recipient = dispatch::Recipient(this), cancel = m_cancel] {
                check(copied, withPreviews, server, recipient, cancel, false);
            });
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
        dispatch::background([items = page->items(), withPreviews = m_checksPreviews, server = fetchingServer(),
                              recipient = dispatch::Recipient(this),
                              cancel = m_cancel] { check(items, withPreviews, server, recipient, cancel); });
    }
}
