#include "app/browser/views/AssetItemModel.h"

#include "app/Utils/TextUtilities.h"
#include "app/browser/search/AssetChanges.h"
#include "app/browser/search/DXThumbnailItem.h"
#include "catalog-client/core/DXAsset.h"

namespace {

/// No queue builds up behind these, so rows that were only scrolled past never delay those on screen.
constexpr int kMostLoads = 48;

/// Beyond this many runs of new rows, one reset costs the views less than an insertion for each.
constexpr int kMostInsertedRuns = 8;

} // namespace

void AssetItemModel::setItems(const ThumbnailItemList& items, bool withLoadMoreMarker)
{
    m_awaitedFlags.clear();
    if (items == m_items && withLoadMoreMarker == m_hasMarker)
        return refreshRows(0, rowCount() - 1);
    // Rows are numbered anew either way, and the new ones are laid out and painted a turn later.
    m_turnedAway.clear();
    m_unpainted.clear();
    m_isPagePainted = false;
    if (withLoadMoreMarker == m_hasMarker && insertAmong(items))
        return;

    beginResetModel();
    m_items = items;
    m_hasMarker = withLoadMoreMarker;
    indexRows();
    endResetModel();
}

bool AssetItemModel::insertAmong(const ThumbnailItemList& items)
{
    if (m_items.isEmpty() || items.size() <= m_items.size())
        return false;
    // The runs of new items, each at its row in `items`, when the rows already shown come in them in their order.
    QList<std::pair<int, int>> runs;
    qsizetype kept = 0;
    for (int row = 0; row < items.size(); ++row) {
        if (kept < m_items.size() && items[row] == m_items[kept]) {
            ++kept;
        } else if (!runs.isEmpty() && runs.last().second == row) {
            ++runs.last().second;
        } else {
            runs.append({row, row + 1});
        }
    }
    if (kept < m_items.size() || runs.size() > kMostInsertedRuns)
        return false;
    for (const auto& [first, end] : runs) {
        beginInsertRows({}, first, end - 1);
        m_items.insert(first, end - first, {});
        std::copy(items.begin() + first, items.begin() + end, m_items.begin() + first);
        indexRows();
        endInsertRows();
    }
    return true;
}

void AssetItemModel::indexRows()
{
    m_rows.clear();
    m_rows.reserve(m_items.size());
    m_rowsOfItems.clear();
    m_rowsOfItems.reserve(m_items.size());
    for (int row = 0; row < m_items.size(); ++row) {
        m_rows.insert(m_items[row]->asset()->id(), row);
        m_rowsOfItems.insert(m_items[row].get(), row);
    }
}

int AssetItemModel::rowOf(const ThumbnailItemPtr& item) const
{
    if (!item)
        return -1;
    // Another item of the same asset, as from an earlier page, is found by the asset's ID.
    const auto listed = m_rowsOfItems.constFind(item.get());
    return listed != m_rowsOfItems.cend() ? *listed : m_rows.value(item->asset()->id(), -1);
}

QList<int> AssetItemModel::rowsOf(const ThumbnailItemList& items) const
{
    QList<int> rows;
    rows.reserve(items.size());
    // Items mostly come in the order of the rows, and looking an item up by its ID costs far more than one look.
    int next = 0;
    for (const ThumbnailItemPtr& item : items) {
        const bool isNext = item && next < m_items.size() && m_items[next] == item;
        if (const int row = isNext ? next : rowOf(item); row >= 0) {
            rows << row;
            next = row + 1;
        }
    }
    if (!std::is_sorted(rows.begin(), rows.end()))
        std::sort(rows.begin(), rows.end());
    return rows;
}

void AssetItemModel::refresh(const ThumbnailItemList& items)
{
    for (const int row : rowsOf(items))
        refreshRows(row, row);
}

void AssetItemModel::refreshRows(int first, int last)
{
    if (first <= last && columnCount() > 0)
        emit dataChanged(index(first, 0), index(last, columnCount() - 1), {Qt::DecorationRole});
}

QImage AssetItemModel::thumbnail(int row)
{
    const ThumbnailItemPtr item = itemAt(row);
    QImage image = item->image();
    m_unpainted.remove(row);
    m_isPagePainted = true;
    if (!image.isNull() && m_hasLoadedSinceNotice)
        noticeDrawing();
    if (image.isNull())
        load(row, item);
    return image;
}

void AssetItemModel::loadThumbnails(const QList<int>& rows)
{
    for (const int row : rows) {
        if (const ThumbnailItemPtr item = itemAt(row); item && item->image().isNull())
            load(row, item);
    }
}

void AssetItemModel::load(int row, const ThumbnailItemPtr& item)
{
    if (m_loading.contains(item.get()))
        return;
    if (m_loading.size() >= kMostLoads) {
        m_turnedAway << row;
        return;
    }
    m_loading << item.get();
    item->requestImage(this, [this, item](const QImage&) { thumbnailArrived(item); });
}

void AssetItemModel::thumbnailArrived(const ThumbnailItemPtr& item)
{
    m_loading.remove(item.get());
    m_hasLoadedSinceNotice = true;
    // Its row is painted later. Until then it shows nothing, and if the thumbnail came too late for the cache, or
    // the load was cancelled, it has still to ask again.
    for (const int row : rowsOf({item})) {
        m_unpainted << row;
        refreshRows(row, row);
    }
    if (m_loading.size() <= kMostLoads / 2) {
        // Those still on screen are painted, and so ask again.
        for (const int row : std::exchange(m_turnedAway, {})) {
            m_unpainted << row;
            refreshRows(row, row);
        }
    }
    // The last rows may have been scrolled away, and then nothing is painted.
    noticeDrawing();
}

void AssetItemModel::noticeDrawing()
{
    if (std::exchange(m_isNoticePending, true))
        return;
    // After the rest of this painting, in which every row on screen asks for its thumbnail.
    QTimer::singleShot(0, this, [this] {
        m_isNoticePending = false;
        // A row that has been scrolled away is not painted again; one on screen that has not been yet will be.
        m_unpainted.removeIf([this](int row) { return !m_isShown || !m_isShown(row); });
        if (m_isPagePainted && m_loading.isEmpty() && m_turnedAway.isEmpty() && m_unpainted.isEmpty() &&
            std::exchange(m_hasLoadedSinceNotice, false))
            emit thumbnailsDrawn();
    });
}

bool AssetItemModel::isFlagged(int row) const
{
    return m_awaitedFlags.value(row, m_items[row]->asset()->flagged());
}

void AssetItemModel::toggleFlag(int row)
{
    if (!changes::checkEditable("meta.flag.permission.deny"))
        return;
    const ThumbnailItemPtr item = itemAt(row);
    m_awaitedFlags.insert(row, !item->asset()->flagged());
    refreshRows(row, row);
    changes::toggleFlag({item});
}

void AssetItemModel::setRating(int row, int rating)
{
    if (const ThumbnailItemPtr item = itemAt(row); item->asset()->rating() != rating)
        changes::setRating({item}, rating);
}

bool AssetItemModel::setData(const QModelIndex& index, const QVariant& name, int role)
{
    const ThumbnailItemPtr item = itemAt(index.row());
    const QString text = name.toString();
    if (role != Qt::EditRole || !item || isBlank(text) || text == item->asset()->name())
        return false;
    if (!changes::checkEditable("meta.title.permission.deny"))
        return false;
    changes::rename({item}, {text});
    return true;
}

int AssetItemModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_items.size()) + (m_hasMarker ? 1 : 0);
}

QVariant AssetItemModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const ThumbnailItemPtr item = itemAt(index.row());
    return item ? item->imageTitle() : LocalizedString("views.load.more");
}

Qt::ItemFlags AssetItemModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return {};
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    if (index.row() >= m_items.size())
        return flags;
    flags |= Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
    // The name of a live folder's or an editor library's asset is that of a file which is not ours.
    const client::DXAsset& asset = *m_items[index.row()]->asset();
    return flags.setFlag(Qt::ItemIsEditable, m_namesAreEditable && index.column() == nameColumn() &&
                                                 !asset.isLiveFolder() && !asset.isFCPXLibrary());
}
