/*
 * Builds the thumbnail grid by handing a view, its item model and its cell delegate to the base
 * class, and keeps the grid's zoom equal to the stored preference.
 */
#include "app/browser/views/DXThumbnailViewController.h"

#include "app/Utils/Preferences.h"
#include "app/browser/views/AssetItemModel.h"
#include "app/browser/views/DXThumbnailBrowserView.h"
#include "app/browser/views/DXThumbnailCell.h"

DXThumbnailViewController::DXThumbnailViewController(ViewOptions viewOptions, QWidget* parent)
    : ItemViewController(std::move(viewOptions), parent), m_browser(new DXThumbnailBrowserView)
{
    auto* items = new AssetItemModel(m_browser);
    setUp(m_browser, items, new DXThumbnailCell(*items, options(), m_browser));
    connect(m_browser, &DXThumbnailBrowserView::dragRequested, this, [this] { dragSelection(); });

    const auto zoom = [this] { m_browser->setZoomValue(preferences::thumbnailZoomValue()); };
    preferences::thumbnailZoomValue.changed.observe(this, zoom);
    // Applies the stored zoom at once, without waiting for the preference to change.
    zoom();
}

void DXThumbnailViewController::setStrip(bool strip)
{
    m_browser->setStrip(strip);
}
