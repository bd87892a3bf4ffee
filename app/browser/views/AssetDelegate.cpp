/*
 * Answers clicks, name editing and tool tips in the cells of a result view. Where the parts of a
 * cell lie is left to subclasses through controls(), and both the clicks and the name editor go by
 * those rectangles. Changes are passed on to the model.
 */
#include "app/browser/views/AssetDelegate.h"

#include "app/Utils/DXAssetUtil.h"
#include "app/browser/search/DXThumbnailItem.h"
#include "app/browser/views/AssetItemModel.h"
#include "app/browser/views/AssetPainting.h"
#include "catalog-client/core/DXAsset.h"
#include "controls/DXSlateRatingView.h"
#include "platform/Texts.h"

// The model is held by reference and has to outlive the delegate.
AssetDelegate::AssetDelegate(AssetItemModel& model, ViewOptions options, QObject* parent)
    : QStyledItemDelegate(parent), m_model(model), m_options(std::move(options))
{}

bool AssetDelegate::click(const QRect& cell, const QModelIndex& index, const QPoint& point) const
{
    // The row for loading more has no item behind it, so a click there is left to the view.
    const ThumbnailItemPtr item = m_model.itemAt(index.row());
    if (!item || !m_options.marksAreClickable)
        return false;
    // A part that the cell lacks is an empty rectangle, which contains no point, so it needs no
    // check of its own.
    const Controls parts = controls(cell, index);
    if (parts.flag.contains(point))
        m_model.toggleFlag(index.row());
    else if (parts.stars.contains(point))
        m_model.setRating(index.row(), DXSlateRatingView::ratingAt(parts.stars, point.x(), item->asset()->rating()));
    else
        return false;
    return true;
}

void AssetDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const
{
    // The editor begins 6 pixels to the left of the name and ends with it, so a name 100 wide gets
    // an editor of 106.
    const QRect name = controls(option.rect, index).name.adjusted(-6, 0, 0, 0);
    editor->setGeometry(
        QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, {name.width(), look::kRowHeight - 2}, name));
}

void AssetDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    // A row is also refreshed when its thumbnail arrives, which must not undo the typing.
    if (!editor->isVisible())
        QStyledItemDelegate::setEditorData(editor, index);
}

QStringList AssetDelegate::toolTip(const QModelIndex& index) const
{
    // The row must have an item, as it is used unchecked. helpEvent() makes sure of that before it
    // calls.
    const DXThumbnailItem& item = *m_model.itemAt(index.row());
    QStringList lines{item.imageTitle(), DXAssetUtil::assetInfo1WithAsset(item.asset()),
                      DXAssetUtil::assetInfo2WithAsset(item.asset())};
    if (views::isOffline(item) && !m_options.isPreviewReady)
        lines << LocalizedString("views.offline.hint");
    return lines + views::statusLightTexts(item.asset(), m_options);
}

bool AssetDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                              const QModelIndex& index)
{
    if (event->type() != QEvent::ToolTip)
        return false;
    // A row without an item gets no lines, and the empty text passed below hides a tip that is
    // still showing.
    QStringList lines = m_model.itemAt(index.row()) ? toolTip(index) : QStringList();
    lines.removeIf([](const QString& line) { return line.isEmpty(); });
    // Tool tips read markup, and a name may look like some.
    const QString text = "<p style='white-space:pre'>" + lines.join('\n').toHtmlEscaped() + "</p>";
    // With the rectangle of the cell, the tip goes away once the pointer leaves that cell.
    QToolTip::showText(event->globalPos(), lines.isEmpty() ? QString() : text, view->viewport(), option.rect);
    return true;
}
