#pragma once

#include "app/browser/search/DXAssetViewController.h"

class DXSlateLabel;
class DXThumbnailViewController;
class MapView;

/// The result page as a map, with a pin for each asset that has a position, over a strip of its thumbnails. The strip
/// holds the selection and offers the browser's commands.
class DXMapViewController : public DXAssetViewController {
    Q_OBJECT

public:
    DXMapViewController();

    ThumbnailItemList selectedItems() const override;
    QList<int> selectedRows() const override;
    void selectRow(int row) override;
    void setSearchResult(const SearchResultPtr& result) override;
    void initItems() override;
    void didBecomeCurrent() override { updateRegionMapView(); }

private:
    QWidget* makeBar();
    void setupNotifications();
    void extractAnnotations();
    void updateRegionMapView();

    MapView* m_map;
    DXThumbnailViewController* m_strip;
    DXSlateLabel* m_itemTitle;
    SearchResultPtr m_page;
};
