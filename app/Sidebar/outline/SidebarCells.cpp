/*
 * Paints the two kinds of sidebar row into a cell given by the caller: an entry with its icon and
 * title, and a section header with its button. What stands at the right is placed first and takes
 * its share of the room; the title comes last and is elided to what is left.
 */
#include "app/Sidebar/outline/SidebarCells.h"

#include "app/Utils/DXNotificationService.h"
#include "controls/Figures.h"
#include "controls/Look.h"
#include "platform/Texts.h"

namespace {

constexpr int kGap = 6;
constexpr int kBellSize = 12;

/// A box at the right end of `room`, which then ends before it.
QRect takeFromRight(QRect& room, const QSize& size)
{
    // With a room from 0 to 99 and a box 12 wide, the box covers 88 to 99 and the room then ends
    // at 82.
    const QRect box = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignRight | Qt::AlignVCenter, size, room);
    room.setRight(box.left() - kGap);
    return box;
}

void paintText(QPainter& painter, const QRect& room, const QString& text, look::Font font, const QColor& color)
{
    // The font has to be set first, because `fontMetrics` measures the text with the painter's
    // current one.
    painter.setFont(look::font(font));
    painter.setPen(color);
    painter.drawText(room, Qt::AlignVCenter | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(text, Qt::ElideRight, room.width()));
}

} // namespace

QRect DXSidebarCellView::titleRect(const QRect& cell)
{
    // The name editor is placed by this rectangle too, so a change here moves both.
    return cell.adjusted(look::kIconSize + look::kSpacing, 0, -look::kMargin, 0);
}

void DXSidebarCellView::paint(QPainter& painter, const QRect& cell, const SidebarNode& node, bool isSelected)
{
    const look::Colors& colors = look::colors();
    const QColor quiet = isSelected ? colors.brightText : colors.secondaryText;
    const QColor state = node.iconColor();
    const QRect icon = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignLeft | Qt::AlignVCenter,
                                           {look::kIconSize, look::kIconSize}, cell);
    // A colour that the node brings along is kept even in a selected row.
    look::paintIcon(painter, icon.adjusted(1, 1, -1, -1), node.iconName(), state.isValid() ? state : quiet);

    QRect title = titleRect(cell);
    if (const auto event = node.as<DXEventItem>(); event && event->showsCount()) {
        const QString count = decimalString(event->totalSearchCount);
        look::paintBadge(painter, takeFromRight(title, look::badgeSize(count)), count);
    }
    if (const auto folder = node.as<client::DXLiveFolder>();
        folder && DXNotificationService::sharedService().isContainInNotiLiveFolder(folder))
        look::paintIcon(painter, takeFromRight(title, {kBellSize, kBellSize}), "bell-fill", quiet);
    paintText(painter, title, node.name(), look::Font::Body, isSelected ? colors.brightText : colors.text);
}

QRect DXSidebarGroupCellView::showHideButtonRect(const QRect& cell)
{
    const QFontMetrics metrics(look::font(look::Font::Small));
    // Takes the wider of the two words, so the button keeps its size when the label changes. The
    // rectangle runs to the right edge of the cell, past the end of the text, and also serves as
    // the click target in `togglesRow`.
    const int width = std::max(metrics.horizontalAdvance(LocalizedString("sidebar.section.show")),
                               metrics.horizontalAdvance(LocalizedString("sidebar.section.hide")));
    return cell.adjusted(cell.width() - width - look::kMargin - kGap, 0, 0, 0);
}

void DXSidebarGroupCellView::paint(QPainter& painter, const QRect& cell, const QString& title, Button button,
                                   bool isSelected)
{
    const QColor color = isSelected ? look::colors().brightText : look::colors().secondaryText;
    QRect room = cell.adjusted(look::kMargin, 0, -look::kMargin, 0);
    if (button != Button::None) {
        painter.setFont(look::font(look::Font::Small));
        painter.setPen(color);
        painter.drawText(room, Qt::AlignRight | Qt::AlignVCenter,
                         LocalizedString(button == Button::Show ? "sidebar.section.show" : "sidebar.section.hide"));
        // Ends the title before the button; without a button it may use the whole room.
        room.setRight(showHideButtonRect(cell).left());
    }
    paintText(painter, room, title, look::Font::Section, color);
}
