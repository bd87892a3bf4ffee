#pragma once

#include "app/Utils/Commands.h"
#include "app/Utils/Notifications.h"

#include <QObject>

namespace sharing {

class DXSharingService;

/// The share menu, Open in Frame.io and the upload monitor's command. Whether the selection can be shared depends on
/// its files, so that is looked up in the background whenever it changes.
class ShareCommands : public QObject {
public:
    /// Belongs to the service.
    explicit ShareCommands(DXSharingService& service);

private:
    /// What a selection has for each destination; empty where it can't go.
    struct Offer {
        ThumbnailItemList items;
        QStringList mail;
        QString youTube;
        client::AssetList frameIO;
    };

    static Offer offerFor(const ThumbnailItemList& items);

    template <typename Content, typename Share>
    void bindShare(CommandId id, Content Offer::*content, Share share);
    void bindFrameIOCommands();
    void lookAtSelection();

    DXSharingService& m_service;
    Offer m_offer;
    bool m_isLooking = false;
    bool m_mustLookAgain = false;
};

} // namespace sharing
