/*
 * Draws a cell of the list from the asset in the index's row and the column item at its section.
 * The stars, the flag, the colour label and the extension are painted straight from the asset, and
 * the other columns go through paintWords, which asks listCell for text, icon and warning colour.
 * The column is looked up in the model on each call, so nothing here goes stale when the shown
 * columns are replaced.
 */
#include "app/browser/list/DXListCellView.h"

#include "app/browser/list/ListCells.h"
#include "app/browser/list/ListModel.h"
#include "app/browser/search/DXThumbnailItem.h"
#include "app/browser/views/AssetPainting.h"
#include "catalog-client/core/DXAsset.h"
#include "controls/DXSlateRatingView.h"

using namespace views;

namespace {

constexpr int kRowHeight = 27;
constexpr int kLeadWidth = kMarkSide + 6; ///< An icon before a text, with its gap.

QRect contentOf(const QRect& cell)
{
    return cell.adjusted(look::kSpacing, 0, -look::kSpacing, 0);
}

} // namespace

DXListCellView::DXListCellView(ListModel& model, QObject* parent) : AssetDelegate(model, {}, parent), m_list(model) {}

const DXColumnItem& DXListCellView::columnOf(const QModelIndex& index) const
{
    // The section is not checked, so the index must be valid for the present columns. The
    // reference points into the model's own list and must not be kept across
    // ListModel::setColumns.
    return m_list.columns()[index.column()];
}

AssetDelegate::Controls DXListCellView::controls(const QRect& cell, const QModelIndex& index) const
{
    // For a column without a general value the comparisons below are false, which leaves the three
    // rectangles empty.
    const std::optional<GeneralColumn> column = columnOf(index).general;
    return {column == GeneralColumn::Flag ? cell : QRect(),
            column == GeneralColumn::Rating ? cell.adjusted(2, 0, 0, 0) : QRect(),
            column == GeneralColumn::Name ? contentOf(cell) : QRect()};
}

QSize DXListCellView::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Room for an icon is reserved even when the cell has none, so the hint can be kLeadWidth
    // wider than needed but does not cut a text that follows an icon.
    return {option.fontMetrics.horizontalAdvance(index.data().toString()) + kLeadWidth + 2 * look::kSpacing,
            kRowHeight};
}

void DXListCellView::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const client::AssetPtr& asset = m_list.itemAt(index.row())->asset();
    const std::optional<GeneralColumn> column = columnOf(index).general;
    const bool selected = option.state & QStyle::State_Selected;
    painter->save();
    // The item's background goes down first, because whatever is painted later lies on top of it.
    option.widget->style()->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, painter, option.widget);
    if (column == GeneralColumn::Rating)
        DXSlateRatingView::paintStars(*painter, controls(option.rect, index).stars, asset->rating());
    else if (column == GeneralColumn::Flag)
        paintFlag(*painter, option.rect, m_list.isFlagged(index.row()),
                  selected ? look::colors().text : look::colors().border);
    else if (column == GeneralColumn::Color)
        paintColorLabel(*painter, option.rect, asset);
    else if (column == GeneralColumn::Extension)
        paintExtension(*painter, contentOf(option.rect), asset, Qt::AlignLeft);
    else
        paintWords(*painter, option, index);
    painter->restore();
}

void DXListCellView::paintWords(QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const look::Colors& colors = look::colors();
    const DXColumnItem& column = columnOf(index);
    const ListCell cell = listCell(*m_list.itemAt(index.row()), column);
    const bool isName = column.general == GeneralColumn::Name;
    const bool selected = option.state & QStyle::State_Selected;
    const QColor plain = selected ? colors.brightText : isName ? colors.text : colors.secondaryText;
    // Type and FrameIO cells carry an icon and no text, so the icon gets the whole cell instead of
    // the narrow lead.
    if (cell.text.isEmpty())
        return paintMark(painter, option.rect, cell.icon, plain);

    QRect room = contentOf(option.rect);
    const QRect lead(room.x(), room.y(), kMarkSide, room.height());
    const bool hasLamp = column.general == GeneralColumn::Online;
    // onlineCell sets a colour for the offline state alone, so an invalid colour here means that
    // the lamp takes the success colour.
    if (hasLamp)
        paintDot(painter, lead, cell.color.isValid() ? cell.color : colors.success);
    paintMark(painter, lead, cell.icon, plain);
    if (hasLamp || !cell.icon.isEmpty())
        room.setLeft(room.left() + kLeadWidth);
    // A brighter shade stands out better on a selected row. It is used below only if the cell's
    // colour is valid.
    const QColor warning = selected ? cell.color.lighter(130) : cell.color;
    paintText(painter, room, cell.text, option.font, cell.color.isValid() ? warning : plain, textAlignment(column),
              isName ? Qt::ElideMiddle : Qt::ElideRight);
}
