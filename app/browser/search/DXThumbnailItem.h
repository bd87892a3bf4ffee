#pragma once

#include "app/Utils/Notifications.h"
#include "catalog-client/core/DXDuplicateStatusItem.h"

#include <QImage>

/// One asset of a result page, as the views show it. Main thread.
///
/// It owns no picture: the image cache does, and views ask for those on screen. So a page of thousands stays small.
class DXThumbnailItem {
public:
    explicit DXThumbnailItem(client::AssetPtr asset) : m_asset(std::move(asset)) {}

    const client::AssetPtr& asset() const { return m_asset; }

    QString imageTitle() const;    ///< The asset's name.
    QString imageSubtitle() const; ///< Its duration, its image size or its kind of file.

    /// The thumbnail if memory holds it, else a null image. Cheap enough for painting.
    QImage image() const;

    /// Loads the thumbnail. `loaded` gets it at once or later, or a null image when a new page cancelled the load.
    void requestImage(const QObject* context, std::function<void(const QImage&)> loaded) const;

    /// How far the copy of a duplicate's media has come; nothing when none was seen running.
    const std::optional<client::DXDuplicateStatusItem>& duplicateStatus() const { return m_duplicateStatus; }
    void setDuplicateStatus(const client::DXDuplicateStatusItem& status) { m_duplicateStatus = status; }

private:
    const client::AssetPtr m_asset;
    std::optional<client::DXDuplicateStatusItem> m_duplicateStatus;
};
