/*
 * Paints each row of a list as a strong title over a smaller line of detail, with a remark at the
 * right of either, and builds the list view that uses it. The style first draws the row with its
 * text taken out, then paint() puts the two lines into the rectangle that the style keeps for
 * text. The title is the item's ordinary text, and the other three strings come from the model
 * through the delegate's own roles.
 */
#include "controls/TwoLineDelegate.h"

#include "controls/DXSlateOutlineView.h"

namespace {

/// The remark takes what it needs, and the text what is left.
void paintLine(QPainter& painter, QRect line, const QString& text, look::Font font, const QColor& color,
               const QString& remark, const QColor& remarkColor)
{
    painter.setFont(look::font(look::Font::Small));
    painter.setPen(remarkColor);
    painter.drawText(line, Qt::AlignRight | Qt::AlignVCenter, remark);
    // Measured while the small font is still set, since the remark was drawn in it. The rectangle
    // is a copy, so narrowing it leaves the caller's line alone. A remark 40 wide takes 40 plus
    // look::kSpacing, and an empty one still takes the spacing.
    line.setRight(line.right() - painter.fontMetrics().horizontalAdvance(remark) - look::kSpacing);

    painter.setFont(look::font(font));
    painter.setPen(color);
    painter.drawText(line, Qt::AlignVCenter, painter.fontMetrics().elidedText(text, Qt::ElideRight, line.width()));
}

} // namespace

DXSlateOutlineView* TwoLineDelegate::makeList(QAbstractItemModel* model, const QString& accessibleName)
{
    auto* list = new DXSlateOutlineView;
    list->setAccessibleName(accessibleName);
    list->setRootIsDecorated(false);
    list->setAlternatingRowColors(true);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setIconSize({20, 20});
    list->setItemDelegate(new TwoLineDelegate(list));
    list->setModel(model);
    return list;
}

void TwoLineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem row = option;
    initStyleOption(&row, index);
    const QStyle* style = row.widget->style();
    const QRect area =
        style->subElementRect(QStyle::SE_ItemViewItemText, &row, row.widget).adjusted(6, 0, -look::kSpacing, 0);
    // Taken out only after the text rectangle is known, because a style may lay that out by the
    // text. Left in, the title would be drawn by drawControl() and again below.
    const QString title = std::exchange(row.text, {});
    style->drawControl(QStyle::CE_ItemViewItem, &row, painter, row.widget);

    const look::Colors& colors = look::colors();
    const QColor dim = row.state & QStyle::State_Selected ? colors.text : colors.secondaryText;
    const int lineHeight = row.fontMetrics.height();
    const QString detail = index.data(DetailRole).toString();
    const QString detailRemark = index.data(DetailRemarkRole).toString();
    // A row with nothing below its title shows the title in the middle.
    const bool isOneLine = detail.isEmpty() && detailRemark.isEmpty();
    // The lines are set around the row's middle. In a row from y 0 that is 42 high, center().y()
    // is 20, so with a line height of 16 two lines start at 5 and 21, and a lone title at 13.
    const QRect upper(area.x(), option.rect.center().y() + 1 - (isOneLine ? lineHeight / 2 : lineHeight), area.width(),
                      lineHeight);
    painter->save();
    paintLine(*painter, upper, title, look::Font::Strong, row.state & QStyle::State_Enabled ? colors.text : dim,
              index.data(RemarkRole).toString(), dim);
    if (!isOneLine)
        paintLine(*painter, upper.translated(0, lineHeight), detail, look::Font::Small, dim, detailRemark, dim);
    painter->restore();
}
