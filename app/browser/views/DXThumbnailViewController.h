#pragma once

#include "app/browser/views/ItemViewController.h"

class DXThumbnailBrowserView;

/// The result page as a grid of thumbnails, whose size follows `preferences::thumbnailZoomValue`.
class DXThumbnailViewController : public ItemViewController {
    Q_OBJECT
public:
    explicit DXThumbnailViewController(ViewOptions options = {}, QWidget* parent = nullptr);

    /// Makes it one line that scrolls sideways, with thumbnails as large as its height allows.
    void setStrip(bool strip);

private:
    DXThumbnailBrowserView* m_browser;
};
