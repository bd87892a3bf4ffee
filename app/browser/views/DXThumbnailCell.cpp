/*
 * Draws a cell as a 16 to 9 tile with two caption lines below, and converts between cell and tile
 * sizes for the view that lays the cells out. paint() works from the picture upwards: tile, state,
 * marks, flag, selection ring, caption. State and marks wait for the picture, while the caption
 * does not. A notification about duplicates starts a short fade, whose progress is kept per item
 * in m_fading and read back by paintState().
 */
#include "app/browser/views/DXThumbnailCell.h"

#include "app/Utils/DXAssetUtil.h"
#include "app/browser/search/AssetPresentation.h"
#include "app/browser/search/DXThumbnailItem.h"
#include "app/browser/views/AssetItemModel.h"
#include "app/browser/views/AssetPainting.h"
#include "catalog-client/core/DXAsset.h"
#include "controls/Indicators.h"
#include "platform/Texts.h"

using namespace views;

namespace {

constexpr double kTileAspect = 16.0 / 9;
constexpr int kPadding = 7; ///< Between a cell's edge and its tile.
constexpr int kLineHeight = 15;
constexpr int kCaptionGap = 6;
// Comes to 36 pixels: the gap of 6 and two lines of 15.
constexpr int kCaptionHeight = kCaptionGap + 2 * kLineHeight;
constexpr int kStripHeight = 21;
constexpr int kLeastMarkedSide = 23;
constexpr int kCornerSide = 20; ///< Of the marks in the upper corners.
constexpr int kStarPitch = 11;
constexpr int kFadeMilliseconds = 500;

const QColor kMarkColor(255, 255, 255, 215);

// Insets the tile by 4 and sets a square of 20 into an upper corner. In a tile 160 wide from x =
// 0, the right one covers x = 136 to 155.
QRect cornerOf(const QRect& tile, Qt::Alignment side)
{
    return QStyle::alignedRect(Qt::LeftToRight, side | Qt::AlignTop, {kCornerSide, kCornerSide},
                               tile.adjusted(4, 4, -4, -4));
}

/// Keeps a mark legible on any picture.
void paintBacking(QPainter& painter, const QRect& rect)
{
    look::paintRounded(painter, rect, QColor(0, 0, 0, 150), {}, kTileRadius);
}

// The ring runs 3 pixels outside the tile with a pen 2 wide, so it stays within the cell's padding
// of 7. The radius grows by the same 3 to keep the corners parallel.
void paintSelection(QPainter& painter, const QRect& tile, bool hasFocus)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(hasFocus ? look::colors().accent : look::colors().secondaryText, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(tile).adjusted(-3, -3, 3, 3), kTileRadius + 3, kTileRadius + 3);
}

/// All the stars when they fit, else one with the number, else nothing.
void paintRating(QPainter& painter, const QRect& room, int rating, const QFont& font)
{
    if (rating < 1)
        return;
    // Five stars need 55 pixels. In a room of 40 they become one star and the number 5; under 22
    // there is no space even for that.
    const bool fits = rating * kStarPitch <= room.width();
    if (!fits && room.width() < 2 * kStarPitch)
        return;
    for (int star = 0; star < (fits ? rating : 1); ++star) {
        const QRect place(room.x() + star * kStarPitch, room.y(), kStarPitch - 1, room.height());
        look::paintIcon(painter, place, "star-fill", look::colors().warning);
    }
    if (!fits)
        paintText(painter, room.adjusted(kStarPitch + 1, 0, 0, 0), QString::number(rating), font, kMarkColor);
}

void paintProgress(QPainter& painter, const QRect& tile, double fraction)
{
    // A sixth is left free at each side: in a tile 180 wide the bar takes the middle 120.
    const int inset = tile.width() / 6;
    DXSlateAppProgressBar::paintBar(painter, tile.adjusted(inset, 0, -inset, 0), fraction, look::colors().brightText);
}

} // namespace

DXThumbnailCell::DXThumbnailCell(AssetItemModel& model, ViewOptions options, QObject* parent)
    : AssetDelegate(model, std::move(options), parent), m_titleFont(look::font(look::Font::Body)),
      m_subtitleFont(look::font(look::Font::Small))
{
    NOTI_SEARCH_ITEMS_WORKING_STATUS_CHANGED.observe(
        this, [this](const ThumbnailItemList& items) { fadeInFinishedDuplicates(items); });
}

// A width of 314 leaves a tile of 300 by 169; with caption and padding the cell is 219 high.
QSize DXThumbnailCell::sizeForWidth(int width)
{
    return {width, qRound((width - 2 * kPadding) / kTileAspect) + kCaptionHeight + 2 * kPadding};
}

QSize DXThumbnailCell::sizeForHeight(int height)
{
    // The tile keeps a least height of 21, even where the given height has no room for it.
    // Otherwise the result fits, since the width is rounded down: 219 gives a tile 169 high, 300
    // wide, and so a cell of 314 by 219.
    const int tileHeight = std::max(kStripHeight, height - kCaptionHeight - 2 * kPadding);
    return sizeForWidth(int(tileHeight * kTileAspect) + 2 * kPadding);
}

// Undoes the sums of sizeForWidth(), so padding and caption height must change in both places
// together.
QRect DXThumbnailCell::imageFrame(const QRect& cell)
{
    return cell.adjusted(kPadding, kPadding, -kPadding, -kPadding - kCaptionHeight);
}

QSize DXThumbnailCell::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // The grid is the view's decision, so the widget in the option must be a QListView.
    return static_cast<const QListView*>(option.widget)->gridSize();
}

AssetDelegate::Controls DXThumbnailCell::controls(const QRect& cell, const QModelIndex& index) const
{
    // The flag is there only once the thumbnail is.
    const ThumbnailItemPtr item = model().itemAt(index.row());
    if (!item || item->image().isNull())
        return {};
    // Only the flag has an area; those for stars and name stay empty. paint() takes the flag's
    // place from here too, so both agree.
    return {cornerOf(imageFrame(cell), Qt::AlignRight), {}, {}};
}

void DXThumbnailCell::fadeInFinishedDuplicates(const ThumbnailItemList& items)
{
    for (const ThumbnailItemPtr& item : items) {
        // Leaves out duplicates still at work or failed, and items already fading, so a repeated
        // notification does not start a second animation.
        if (duplicationOf(*item) != Duplication::None || m_fading.contains(item.get()))
            continue;
        auto* fade = new QVariantAnimation(this);
        fade->setStartValue(1.0);
        fade->setEndValue(0.0);
        fade->setDuration(kFadeMilliseconds);
        // Stores how much of the veil is left and has the item painted again. The value falls
        // evenly from 1, so after 250 milliseconds it is 0.5.
        connect(fade, &QVariantAnimation::valueChanged, this, [this, item](const QVariant& left) {
            m_fading.insert(item.get(), left.toDouble());
            model().refresh({item});
        });
        // Removing the entry lets the same item fade again later.
        connect(fade, &QVariantAnimation::finished, this, [this, item] { m_fading.remove(item.get()); });
        // Entered before the start, so that the item already counts as fading if it occurs twice
        // in the list.
        m_fading.insert(item.get(), 1);
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    }
}

void DXThumbnailCell::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QRect tile = imageFrame(option.rect);
    const bool hovered = option.state & QStyle::State_MouseOver;
    const ThumbnailItemPtr item = model().itemAt(index.row());
    if (!item)
        return paintLoadMore(*painter, tile, hovered || (option.state & QStyle::State_HasFocus));

    painter->save();
    const QImage thumbnail = model().thumbnail(index.row());
    paintTile(*painter, tile, thumbnail, true);
    // The marks come with the picture: a tile that waits for it shows only its well.
    if (!thumbnail.isNull()) {
        // On the smallest tiles the marks would cover the picture: only the flag stays.
        if (tile.width() > kLeastMarkedSide && tile.height() > kLeastMarkedSide) {
            paintState(*painter, tile, *item);
            paintMarks(*painter, tile, item->asset());
        }
        // An unset flag shows only under the pointer, and only where marks can be clicked.
        if (const bool flagged = model().isFlagged(index.row()); flagged || (hovered && options().marksAreClickable)) {
            const QRect flag = controls(option.rect, index).flag;
            paintBacking(*painter, flag);
            paintFlag(*painter, flag, flagged, kMarkColor);
        }
    }
    const bool selected = option.state & QStyle::State_Selected;
    // The ring is in the accent colour while the view has the focus, else in a quiet one.
    if (selected)
        paintSelection(*painter, tile, option.widget && option.widget->hasFocus());
    paintCaption(*painter, tile, *item, selected);
    painter->restore();
}

// Shows at most one state. A duplicate that has just finished fades out a full bar before the
// missing master, if any, is shown.
void DXThumbnailCell::paintState(QPainter& painter, const QRect& tile, const DXThumbnailItem& item) const
{
    const Duplication duplication = duplicationOf(item);
    if (duplication == Duplication::Working) {
        dimTile(painter, tile);
        paintProgress(painter, tile, duplicationProgress(item));
    } else if (duplication == Duplication::Failed) {
        dimTile(painter, tile);
        // An item that is not in m_fading gives 0, which skips this branch.
        paintFailure(painter, tile);
    } else if (const double left = m_fading.value(&item); left > 0) {
        painter.setOpacity(left);
        dimTile(painter, tile);
        paintProgress(painter, tile, 1);
        // Put back at once, as the marks are painted next and must not be faded.
        painter.setOpacity(1);
    } else if (isOffline(item)) {
        dimTile(painter, tile, 0.85);
        paintOffline(painter, tile);
    }
}

// Fills the strip along the lower edge from both ends: icons from the right, the colour label from
// the left, and the rating in what remains between. The corner marks come after.
void DXThumbnailCell::paintMarks(QPainter& painter, const QRect& tile, const client::AssetPtr& asset) const
{
    QRect room(tile.x() + 6, tile.bottom() + 1 - kStripHeight, tile.width() - 12, kStripHeight);
    for (const QString& icon : {presentation::typeIcon(asset), presentation::sourceIcon(asset)}) {
        if (icon.isEmpty())
            continue;
        paintMark(painter, {room.right() + 1 - kMarkSide, room.y(), kMarkSide, room.height()}, icon, kMarkColor);
        // Each icon uses 17 pixels with its gap. In a tile 160 wide from x = 0, the first covers
        // 141 to 153 and the room then ends at 136.
        room.setRight(room.right() - kMarkSide - 4);
    }
    // An asset without a colour gives up no room, so its stars begin at the left edge.
    if (look::colorFromColorType(int(asset->colorType())).isValid()) {
        paintColorLabel(painter, {room.x(), room.y(), kStarPitch, room.height()}, asset);
        room.setLeft(room.left() + kStarPitch + 4);
    }
    paintRating(painter, room, asset->rating(), m_subtitleFont);

    paintStatusLights(painter, tile, asset, options());
    const QString frameio = DXAssetUtil::frameioIconFromAssets({asset});
    // At a height of 45 the corner mark ends just where the lower strip begins; on lower tiles
    // they would overlap, so it is left out.
    if (!frameio.isEmpty() && tile.height() >= kCornerSide + kStripHeight + 4) {
        // Moves 13 pixels to the right when there are status lights, which stand in the same
        // corner.
        const QRect corner = cornerOf(tile, Qt::AlignLeft).translated(options().isPreviewReady ? kMarkSide : 0, 0);
        paintBacking(painter, corner);
        paintMark(painter, corner, frameio, kMarkColor);
    }
}

void DXThumbnailCell::paintCaption(QPainter& painter, const QRect& tile, const DXThumbnailItem& item,
                                   bool selected) const
{
    const look::Colors& colors = look::colors();
    // Starts below the gap; with the second line this uses up exactly kCaptionHeight.
    QRect line(tile.x(), tile.bottom() + 1 + kCaptionGap, tile.width(), kLineHeight);
    // Camera files differ at the end of their names, so the middle gives way.
    paintText(painter, line, item.imageTitle(), m_titleFont, selected ? colors.brightText : colors.text,
              Qt::AlignHCenter, Qt::ElideMiddle);
    line.translate(0, kLineHeight);
    const Duplication duplication = duplicationOf(item);
    // While a duplicate is unfinished or has failed, the second line tells that instead of the
    // subtitle.
    if (duplication == Duplication::None)
        return paintText(painter, line, item.imageSubtitle(), m_subtitleFont, colors.secondaryText, Qt::AlignHCenter);
    const bool failed = duplication == Duplication::Failed;
    paintText(painter, line, LocalizedString(failed ? "item.duplicate.failed" : "item.duplicate.working"),
              m_subtitleFont, colors.warning, Qt::AlignHCenter);
}
