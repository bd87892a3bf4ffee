/*
 * Shows the items of a search result as pins on a map, above a strip of their thumbnails. The
 * strip holds the selection: a click on a pin selects a row there, and the notice of a changed
 * selection leads to updateRegionMapView(), which names the item and marks its pin. m_page is the
 * result on show, and extractAnnotations() rebuilds the pins from it when it is set, cleared or
 * changed.
 */
#include "app/metadata/map/DXMapViewController.h"

#include "app/Utils/Preferences.h"
#include "app/Utils/TextUtilities.h"
#include "app/browser/search/DXSearchCache.h"
#include "app/browser/search/DXThumbnailItem.h"
#include "app/browser/views/DXThumbnailViewController.h"
#include "app/metadata/map/MapView.h"
#include "app/metadata/map/Mercator.h"
#include "catalog-client/core/DXAsset.h"
#include "controls/DXSlateColorView.h"
#include "controls/DXSlateLabel.h"
#include "controls/DXSlateRokButton.h"
#include "controls/SegmentedControl.h"
#include "platform/Texts.h"

namespace {

constexpr int kStripHeight = 170;
constexpr double kZoomStep = 2;

// The deltas reach to each side of the centre: latitude 50 with a delta of 2 spans 48 to 52. The
// north-west corner comes first, as the rectangle's top left.
QRectF boundsOf(const MapRegion& region)
{
    return {mercator::project(region.latitude + region.latitudeDelta, region.longitude - region.longitudeDelta),
            mercator::project(region.latitude - region.latitudeDelta, region.longitude + region.longitudeDelta)};
}

} // namespace

DXMapViewController::DXMapViewController()
    : m_map(new MapView), m_strip(new DXThumbnailViewController), m_itemTitle(new DXSlateLabel({}, look::Font::Strong))
{
    m_strip->setStrip(true);
    m_strip->setFixedHeight(kStripHeight);
    setFocusProxy(m_strip);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins({});
    column->setSpacing(0);
    column->addWidget(m_map, 1);
    column->addWidget(makeBar());
    column->addWidget(m_strip);

    connect(m_map, &MapView::annotationClicked, this, [this](const QString& assetID) {
        // Pins are made only from m_page, so there is a page when one is clicked. An asset no
        // longer on it gives a negative row and is passed over.
        if (const int row = m_page->indexOfAssetID(assetID); row >= 0)
            selectRow(row);
    });
    setupNotifications();
}

QWidget* DXMapViewController::makeBar()
{
    auto* types = new SegmentedControl;
    types->addTitle(static_cast<int>(MapType::Standard), LocalizedString("map.standard"));
    types->addTitle(static_cast<int>(MapType::Hybrid), LocalizedString("map.hybrid"));
    types->addTitle(static_cast<int>(MapType::Satellite), LocalizedString("map.satelite"));
    // A stored number that matches no segment is ignored. The map then keeps its own type, and the
    // control is set from the map so that the two agree.
    if (types->segment(preferences::mapType()))
        m_map->setMapType(static_cast<MapType>(preferences::mapType()));
    types->setCurrent(static_cast<int>(m_map->mapType()));
    connect(types, &SegmentedControl::chosen, this, [this](int type) {
        m_map->setMapType(static_cast<MapType>(type));
        preferences::mapType.set(type);
    });

    auto* zoomOut = new DXSlateRokButton("zoom-out", LocalizedString("map.zoom.out"));
    auto* zoomIn = new DXSlateRokButton("zoom-in", LocalizedString("map.zoom.in"));
    // The inverse of zooming in, 0.5 against 2, so one step each way cancels out.
    connect(zoomOut, &QAbstractButton::clicked, this, [this] { m_map->zoomBy(1 / kZoomStep); });
    connect(zoomIn, &QAbstractButton::clicked, this, [this] { m_map->zoomBy(kZoomStep); });

    auto* bar = new ControlBar(Qt::TopEdge);
    bar->row()->addWidget(m_itemTitle, 1);
    bar->row()->addWidget(zoomOut);
    bar->row()->addWidget(zoomIn);
    bar->row()->addWidget(types);
    return bar;
}

/// The strip observes these too, and has had its turn by the time they arrive here.
void DXMapViewController::setupNotifications()
{
    NOTI_SEARCH_ITEM_SELECTION_CHANGED.observe(this, [this] {
        // While the view is hidden, a changed selection neither moves the map nor changes the
        // title.
        if (isVisible())
            updateRegionMapView();
    });

    const auto followPage = [this] { extractAnnotations(); };
    NOTI_SEARCH_ITEMS_UPDATED.observe(this, followPage);
    NOTI_SEARCH_ITEMS_DELETED.observe(this, followPage);
    NOTI_SEARCH_ITEMS_ADDED.observe(this, followPage);
    NOTI_SEARCH_ITEMS_DUPLICATED.observe(this, followPage);
    // Only the pins go. m_page is kept, so the next notice about items brings them back.
    NOTI_LIBRARY_SYNCING.observe(this, [this] { m_map->setAnnotations({}); });
}

ThumbnailItemList DXMapViewController::selectedItems() const
{
    return m_strip->selectedItems();
}

QList<int> DXMapViewController::selectedRows() const
{
    return m_strip->selectedRows();
}

void DXMapViewController::selectRow(int row)
{
    m_strip->selectRow(row);
}

void DXMapViewController::initItems()
{
    // Reset before extractAnnotations(), which finds no page and so clears the pins.
    m_page.reset();
    m_strip->initItems();
    m_itemTitle->clear();
    extractAnnotations();
}

// The result must not be null, since its error is read below; initItems() is the way to show
// nothing. The pins are set before the map is moved, because the choice of what to show depends on
// whether there are any.
void DXMapViewController::setSearchResult(const SearchResultPtr& result)
{
    m_page = result;
    m_strip->setSearchResult(result);
    extractAnnotations();
    // A search that failed, as for a place that could not be looked up, leaves the map where the user had it.
    if (result->error())
        return;

    const DXSearchCache& search = DXSearchCache::sharedCache();
    // An address search without pins still shows the place that was looked up. With pins, or for
    // another kind of search, the map is fitted to the pins.
    if (m_map->annotations().isEmpty() && search.searchType() == SearchKind::MapAddress)
        m_map->showBounds(boundsOf(search.searchMapRegion()));
    else
        m_map->showAllAnnotations();
}

void DXMapViewController::extractAnnotations()
{
    QList<DXMapAnnotation> pins;
    for (const ThumbnailItemPtr& item : m_page ? m_page->items() : ThumbnailItemList()) {
        // Items without a location get no pin but stay in the strip: five items of which two have
        // none give three pins.
        if (const client::DXAsset& asset = *item->asset(); asset.hasLocation()) {
            pins.append({asset.id(), mercator::project(asset.latitude(), asset.longitude()), asset.name(),
                         absoluteStringFromDate(asset.createDate())});
        }
    }
    m_map->setAnnotations(pins);
}

void DXMapViewController::updateRegionMapView()
{
    const ThumbnailItemList items = selectedItems();
    // Null unless exactly one item is selected, which then empties the title and passes an empty
    // ID to the map.
    const client::AssetPtr single = items.size() == 1 ? items.first()->asset() : nullptr;
    m_itemTitle->setText(single ? single->name() : QString());
    m_map->selectAnnotation(single ? single->id() : QString());

    // Can be null even with one item selected, since an item without a location has no pin; the
    // map then stays put.
    const DXMapAnnotation* pin = m_map->selectedAnnotation();
    if (items.size() > 1)
        m_map->showAllAnnotations();
    else if (pin && DXSearchCache::sharedCache().searchType() != SearchKind::MapRegion)
        m_map->centerOn(pin->position);
}
