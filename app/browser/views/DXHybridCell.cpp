/*
 * Draws each row from a Layout that is computed anew from the cell's rectangle. controls() hands
 * out parts of the same Layout, so the places that react to the pointer are those that are
 * painted. paint() puts down the style's background first, then the thumbnail, the text lines and
 * the marks over it. A row without an item becomes the marker for loading more.
 */
#include "app/browser/views/DXHybridCell.h"

#include "app/Utils/DXAssetUtil.h"
#include "app/browser/search/AssetPresentation.h"
#include "app/browser/search/DXThumbnailItem.h"
#include "app/browser/views/AssetItemModel.h"
#include "app/browser/views/AssetPainting.h"
#include "catalog-client/core/DXAsset.h"
#include "controls/DXSlateRatingView.h"
#include "controls/Indicators.h"
#include "platform/Texts.h"

using namespace views;

namespace {

// Less the padding, 50 pixels remain for the tile, or 35 in a compact row.
constexpr int kRowHeight = 60;
constexpr int kCompactRowHeight = 45;
constexpr int kPadding = 5;
constexpr int kLineHeight = 16;
constexpr int kMarkPitch = 20;

} // namespace

/// The marks take two lines at the right: label, stars and flag above; extension and icons below.
struct DXHybridCell::Layout {
    QRect tile;
    QRect name;
    QRect label;
    QRect stars;
    QRect flag;
    QRect badges;
};

// Places everything from the row's middle and its two ends: the tile at the left, the marks at the
// right, and the name in what is left between. The information lines have no rectangle here, as
// paintLines() derives them from the name's.
DXHybridCell::Layout DXHybridCell::layout(const QRect& cell) const
{
    const QRect row = cell.adjusted(look::kMargin, kPadding, -look::kMargin, -kPadding);
    Layout parts;
    // The height sets the width at 16 to 9: 50 pixels high gives 89 wide, and 35 gives 62.
    parts.tile = {row.topLeft(), QSize(qRound(row.height() * 16.0 / 9), row.height())};

    const int middle = row.top() + row.height() / 2;
    const int starsWidth = DXSlateRatingView::starsSize().width();
    // QRect::right() is the last pixel inside, hence the + 1 to get the edge after it. The marks
    // are placed from right to left, each from the one before.
    parts.flag = {row.right() + 1 - kMarkPitch, middle - kMarkPitch, kMarkPitch, kMarkPitch};
    parts.stars = {parts.flag.left() - 4 - starsWidth, parts.flag.top(), starsWidth, kMarkPitch};
    parts.label = {parts.stars.left() - kMarkSide, parts.flag.top(), kMarkSide, kMarkPitch};
    parts.badges = {QPoint(parts.label.left(), middle), QPoint(row.right(), middle + kMarkPitch - 1)};

    // Centres the block of text: three lines of 16 start 24 above the middle, two start 16 above.
    const int top = middle - (isCompact() ? 2 : 3) * kLineHeight / 2;
    const int left = parts.tile.right() + 1 + look::kMargin;
    // In a narrow row the marks can reach the tile; the name then gets width 0 rather than a
    // negative one.
    parts.name = {left, top, std::max(0, parts.label.left() - look::kSpacing - left), kLineHeight};
    return parts;
}

QSize DXHybridCell::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    // The width is left at 0, as only the height matters to the rows.
    return {0, isCompact() ? kCompactRowHeight : kRowHeight};
}

AssetDelegate::Controls DXHybridCell::controls(const QRect& cell, const QModelIndex&) const
{
    const Layout parts = layout(cell);
    return {parts.flag, parts.stars, parts.name};
}

void DXHybridCell::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const bool hovered = option.state & QStyle::State_MouseOver;
    const ThumbnailItemPtr item = model().itemAt(index.row());
    // Returns before painter->save(), so there is no state to restore on this path.
    if (!item) {
        const QRect button = option.rect.adjusted(look::kMargin, look::kSpacing, -look::kMargin, -look::kSpacing);
        return paintLoadMore(*painter, button, hovered || (option.state & QStyle::State_HasFocus));
    }
    const bool selected = option.state & QStyle::State_Selected;
    const Layout parts = layout(option.rect);
    painter->save();
    option.widget->style()->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, painter, option.widget);
    paintThumbnail(*painter, parts.tile, index.row());
    paintLines(*painter, parts, *item, selected);
    paintMarks(*painter, parts, index.row(), selected);
    painter->restore();
}

// The states exclude each other, and a duplicate's own state goes before the missing master. The
// status lights come last so that dimming does not cover them.
void DXHybridCell::paintThumbnail(QPainter& painter, const QRect& tile, int row) const
{
    const DXThumbnailItem& item = *model().itemAt(row);
    const Duplication duplication = duplicationOf(item);
    paintTile(painter, tile, model().thumbnail(row));
    if (duplication == Duplication::Working) {
        dimTile(painter, tile);
        const QRect ring = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, {24, 24}, tile);
        DXProgressIndicator::paintRing(painter, ring, duplicationProgress(item), look::colors().brightText);
    } else if (duplication == Duplication::Failed) {
        dimTile(painter, tile);
        paintFailure(painter, tile);
    } else if (isOffline(item)) {
        dimTile(painter, tile, 0.85);
        paintOffline(painter, tile);
    }
    paintStatusLights(painter, tile, item.asset(), options());
}

// The title gives way in its middle, the other lines at their end. A selected row uses brighter
// colours for all of them.
void DXHybridCell::paintLines(QPainter& painter, const Layout& parts, const DXThumbnailItem& item, bool selected) const
{
    const look::Colors& colors = look::colors();
    const client::AssetPtr& asset = item.asset();
    paintText(painter, parts.name, item.imageTitle(), look::font(look::Font::Strong),
              selected ? colors.brightText : colors.text, Qt::AlignLeft, Qt::ElideMiddle);

    const QFont small = look::font(look::Font::Small);
    const QColor quiet = selected ? colors.text : colors.secondaryText;
    QRect line = parts.name.translated(0, kLineHeight);
    // The short information is the only second line of a compact row, so the word for a missing
    // master is not written there; the thumbnail still shows that state.
    if (isCompact())
        return paintText(painter, line, options().shortInfo(asset), small, quiet);
    paintText(painter, line, DXAssetUtil::assetInfo1WithAsset(asset), small, quiet);
    line.translate(0, kLineHeight);
    if (isOffline(item)) {
        const QString offline = LocalizedString("views.offline");
        paintText(painter, line, offline, small, selected ? colors.brightText : colors.danger);
        // Moving only the left edge narrows the line, so the information after the word is
        // shortened to what remains.
        line.setLeft(line.left() + QFontMetrics(small).horizontalAdvance(offline) + look::kSpacing);
    }
    paintText(painter, line, DXAssetUtil::assetInfo2WithAsset(asset), small, quiet);
}

void DXHybridCell::paintMarks(QPainter& painter, const Layout& parts, int row, bool selected) const
{
    const look::Colors& colors = look::colors();
    const client::AssetPtr& asset = model().itemAt(row)->asset();
    const QColor quiet = selected ? colors.text : colors.secondaryText;
    paintColorLabel(painter, parts.label, asset);
    // A rating text, when the options supply one, takes the place of the stars. The asset goes in
    // as a list of one.
    if (options().ratingText)
        paintText(painter, parts.stars, options().ratingText({asset}), look::font(look::Font::Small), quiet,
                  Qt::AlignRight);
    else
        DXSlateRatingView::paintStars(painter, parts.stars, asset->rating(), options().marksAreClickable);
    // An unset flag is drawn only where a click could set it.
    if (model().isFlagged(row) || options().marksAreClickable)
        paintFlag(painter, parts.flag, model().isFlagged(row), selected ? colors.text : colors.disabledText);

    // The room shrinks from the right as marks are placed, so an icon that is empty leaves no
    // hole. If the last pixel is 199, the type icon takes 180 to 199; after the gap of 6, an
    // extension 30 wide leaves 141 as the last pixel for the source icon.
    QRect room = parts.badges;
    const auto place = [&](const QString& icon) {
        if (icon.isEmpty())
            return;
        paintMark(painter, {room.right() + 1 - kMarkPitch, room.y(), kMarkPitch, room.height()}, icon, quiet);
        room.setRight(room.right() - kMarkPitch);
    };
    place(presentation::typeIcon(asset));
    room.setRight(room.right() - 6);
    room.setRight(room.right() - paintExtension(painter, room, asset, Qt::AlignRight) - 2);
    place(presentation::sourceIcon(asset));
    place(DXAssetUtil::frameioIconFromAssets({asset}));
}
