/*
 * Connects the share commands to the selection and to DXSharingService. For a selection, offerFor
 * works out what each target could take, and the result is cached in m_offer with the items it
 * belongs to. Enabling a command reads that cache, while performing it computes a fresh offer
 * first. Selection and search notifications renew the cache through lookAtSelection, which keeps
 * to one look at a time.
 */
#include "app/sharing/ShareCommands.h"

#include "app/Utils/AppProfile.h"
#include "app/browser/common/SelectionCommand.h"
#include "app/browser/search/AssetPresentation.h"
#include "app/browser/search/ContentActions.h"
#include "app/browser/search/DXSearchResult.h"
#include "app/sharing/DXSharingService.h"
#include "app/sharing/frameio/DXFrameIOManager.h"
#include "catalog-client/core/DXAsset.h"

namespace sharing {

ShareCommands::ShareCommands(DXSharingService& service) : QObject(&service), m_service(service)
{
    bindShare(CommandId::ShareMail, &Offer::mail, &DXSharingService::shareMail);
    bindShare(CommandId::ShareYoutube, &Offer::youTube, &DXSharingService::shareYoutube);
    bindShare(CommandId::ShareFrameio, &Offer::frameIO, &DXSharingService::shareFrameio);
    bindFrameIOCommands();

    const auto look = [this] { lookAtSelection(); };
    NOTI_SEARCH_ITEM_SELECTION_CHANGED.observe(this, look);
    NOTI_SEARCH_ITEMS_UPDATED.observe(this, look);
    NOTI_SEARCH_ITEMS_WORKING_STATUS_CHANGED.observe(this, look);
    NOTI_SEARCH_COMPLETED.observe(this, look);
}

ShareCommands::Offer ShareCommands::offerFor(const ThumbnailItemList& items)
{
    // The items are stored with the answer so that it can later be matched against the current
    // selection.
    Offer offer{.items = items};
    const client::AssetList assets = DXSearchResult::assetsWithItems(items);
    const QStringList masters = DXSearchResult::assetFilePathsWithItems(items);
    if (DXSharingService::canShareMail(masters))
        offer.mail = masters;
    // value(0) gives an empty string when there is no path, and an empty field means the command
    // is not offered.
    if (assets.size() == 1 && DXSharingService::canShareYoutube(assets.first()))
        offer.youTube = masters.value(0);
    if (DXSharingService::canShareFrameio(assets))
        offer.frameIO = assets;
    return offer;
}

void ShareCommands::lookAtSelection()
{
    // exchange marks a look as running and returns whether one already was. If calls B and C
    // arrive during look A, both only set m_mustLookAgain, and A's completion starts a single new
    // look at whatever is selected by then.
    m_mustLookAgain = std::exchange(m_isLooking, true);
    if (m_mustLookAgain)
        return;
    dispatch::run(this, std::bind_front(offerFor, content::selectedItems()), [this](const Offer& offer) {
        m_offer = offer;
        // Must be cleared before the repeat call below, which would otherwise take itself for a
        // second caller and return without looking.
        m_isLooking = false;
        if (m_mustLookAgain)
            lookAtSelection();
        commands::revalidate();
    });
}

// One body serves all three targets: content picks the Offer field, share the service method that
// accepts its type. Each field type must have isEmpty().
template <typename Content, typename Share>
void ShareCommands::bindShare(CommandId id, Content Offer::*content, Share share)
{
    // The files are looked at once more: what the menu showed may be out of date.
    const auto perform = [=, this](const ThumbnailItemList& items) {
        dispatch::run(this, std::bind_front(offerFor, items), [=, this](const Offer& offer) {
            m_offer = offer;
            if ((offer.*content).isEmpty())
                browser::alert("share.files.gone");
            else
                (m_service.*share)(offer.*content);
        });
    };
    browser::bindOnSelection(id, this, perform, [=, this](const ThumbnailItemList& items) {
        // An offer for other items says nothing about these, so the command stays disabled until a
        // look at them finishes and revalidates. The m_isLooking test keeps repeated state queries
        // from ordering further looks.
        const bool isKnown = m_offer.items == items;
        if (!isKnown && !m_isLooking)
            lookAtSelection();
        return isKnown && !(m_offer.*content).isEmpty();
    });
}

void ShareCommands::bindFrameIOCommands()
{
    browser::bindOnSelection(
        CommandId::OpenInFrameIO, this,
        [](const ThumbnailItemList& items) {
            // first() relies on the condition below, which enables the command for exactly one
            // item.
            const client::DXAsset& asset = *items.first()->asset();
            DXFrameIOManager::openURLWithID(
                asset.frameioID(), DXAlertBox::errorReporter(LocalizedString("item.file.use.failed", asset.name())));
        },
        [](const ThumbnailItemList& items) {
            return items.size() == 1 && !items.first()->asset()->frameioID().isEmpty();
        });

    // Both callbacks keep this reference, so the service that owns the monitor must outlive the
    // binding.
    DXFrameIOMonitorPopup& monitor = m_service.monitor();
    commands::bind(
        CommandId::ShowFrameioUploadMonitor, this,
        [&monitor] {
            // The command may have no button, in which case the popup is given the main window.
            QWidget* button = commands::buttonFor(CommandId::ShowFrameioUploadMonitor);
            monitor.showFrameIOMonitorPopup(button ? button : appWindow());
        },
        [&monitor] {
            return CommandState().titled(LocalizedString(monitor.isShowFrameIOMonitor()
                                                             ? "menu.hide.frameio.upload.monitor"
                                                             : "menu.show.frameio.upload.monitor"));
        });
}

} // namespace sharing
