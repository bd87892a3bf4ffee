/*
 * Paints and measures Qt's widgets in one flat look on top of Fusion, which still handles whatever
 * is not claimed here. The measuring methods give sizes and rectangles; the draw methods cast the
 * style option to its concrete type and hand it to a painter in the unnamed namespace. Those
 * painters keep no state: colours come from `look` at the time of the call, and the rest from the
 * option's state flags. Painting and measuring share constants and `subControlRect`, so a gap
 * changed on one side has to be matched on the other.
 */
#include "controls/SlateStyle.h"

#include "controls/Indicators.h"
#include "controls/Look.h"

using look::colors;
using look::paintRounded;

namespace {

constexpr int kIndicatorSide = 14;
// `paintMenuItem` starts the title this far in and `sizeFromContents` adds the same width to the
// row. If the two differed, long titles would be cut short or rows would be too wide.
constexpr int kMenuGutter = 28;
constexpr int kScrollBarExtent = 10;
constexpr int kIconGap = 6; ///< Between an icon and the title beside it.

bool isEnabled(const QStyleOption& option)
{
    return option.state & QStyle::State_Enabled;
}

// A disabled control does not count as hovered, so callers can ask this alone before lightening a
// face.
bool isHovered(const QStyleOption& option)
{
    return isEnabled(option) && (option.state & QStyle::State_MouseOver);
}

// Qt sets `State_KeyboardFocusChange` when the focus moved by keyboard, so a control focused by a
// click gets no ring.
bool hasKeyboardFocus(const QStyleOption& option)
{
    return (option.state & QStyle::State_HasFocus) && (option.state & QStyle::State_KeyboardFocusChange);
}

QColor glyphColor(const QStyleOption& option)
{
    return isEnabled(option) ? colors().secondaryText : colors().disabledText;
}

// The points are relative to `centre`, which lets one shape serve any place. Saving and restoring
// the painter keeps the pen and the antialiasing from leaking into what the caller draws next.
void paintStroke(QPainter& painter, const QPointF& centre, const QPolygonF& points, const QColor& color, qreal width)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(points.translated(centre));
    painter.restore();
}

void paintChevron(QPainter& painter, const QRectF& rect, Qt::ArrowType direction, const QColor& color)
{
    // The shape points down and is turned clockwise, since Qt's y axis runs downwards. At 90
    // degrees a point (x, y) becomes (-y, x), so the tip (0, 1.6) lands on (-1.6, 0) and points
    // left.
    const int angle = direction == Qt::DownArrow   ? 0
                      : direction == Qt::LeftArrow ? 90
                      : direction == Qt::UpArrow   ? 180
                                                   : 270;
    const QPolygonF down({QPointF(-3.2, -1.6), QPointF(0, 1.6), QPointF(3.2, -1.6)});
    paintStroke(painter, rect.center(), QTransform().rotate(angle).map(down), color, 1.4);
}

void paintTick(QPainter& painter, const QRectF& rect, const QColor& color)
{
    paintStroke(painter, rect.center(), QPolygonF({QPointF(-3.2, 0.2), QPointF(-1, 2.6), QPointF(3.3, -2.6)}), color,
                1.7);
}

void paintButtonFace(QPainter& painter, const QStyleOption& option, bool isMain)
{
    QColor face = isMain ? colors().accent.darker(112) : colors().control;
    // The order decides which state wins: disabled beats pressed, and pressed beats hovered. A
    // pressed button is normally under the pointer too, so testing hover first would hide the
    // press.
    if (!isEnabled(option))
        face = colors().control.darker(120);
    else if (option.state & QStyle::State_Sunken)
        face = face.darker(115);
    else if (isHovered(option))
        face = face.lighter(112);
    paintRounded(painter, option.rect, face, hasKeyboardFocus(option) ? colors().accent.lighter(135) : QColor());
}

void paintField(QPainter& painter, const QStyleOption& option)
{
    // Unlike buttons, a field shows its focus after a click as well, because the border tells
    // where typing goes. A read-only field keeps the plain border even when it has the focus.
    const bool editing = (option.state & QStyle::State_HasFocus) && !(option.state & QStyle::State_ReadOnly);
    const QColor border = editing ? colors().accent : isEnabled(option) ? colors().border.darker(115) : colors().line;
    paintRounded(painter, option.rect, isEnabled(option) ? colors().field : colors().panel, border);
}

void paintIndicator(QPainter& painter, const QStyleOption& option, bool isRound)
{
    // The box keeps its 14 pixels and is centred in whatever rectangle it is given, so a larger
    // option rectangle does not stretch it.
    const QRectF box =
        QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, {kIndicatorSide, kIndicatorSide}, option.rect);
    const qreal radius = isRound ? kIndicatorSide / 2.0 : 3.5;
    const QColor ring = hasKeyboardFocus(option) ? colors().accent.lighter(135) : QColor();
    // Neither on nor partly checked means an empty box. It has one border to spend, so the focus
    // ring replaces the normal border, and hovering shows just while there is no ring.
    if (!(option.state & (QStyle::State_On | QStyle::State_NoChange))) {
        const QColor border =
            isEnabled(option) ? colors().border.lighter(isHovered(option) ? 160 : 130) : colors().line;
        return paintRounded(painter, box, colors().field, ring.isValid() ? ring : border, radius);
    }
    paintRounded(painter, box, isEnabled(option) ? colors().accent.darker(108) : colors().control, ring, radius);
    const QColor mark = isEnabled(option) ? colors().brightText : colors().disabledText;
    // Taking 4 pixels off each side of the 14-pixel box leaves a 6-pixel square, which a radius of
    // 3 turns into a full dot. A partly checked box gets a dash in place of the tick.
    if (isRound)
        paintRounded(painter, box.adjusted(4, 4, -4, -4), mark, {}, 3);
    else if (option.state & QStyle::State_NoChange)
        paintStroke(painter, box.center(), QPolygonF({QPointF(-3, 0), QPointF(3, 0)}), mark, 1.7);
    else
        paintTick(painter, box, mark);
}

void paintToolFace(QPainter& painter, const QStyleOption& option)
{
    // The face stays an invalid colour when the button is idle. Pressed and switched-on buttons
    // get a faint white veil, so the surface behind still shows through.
    QColor face;
    if (option.state & (QStyle::State_Sunken | QStyle::State_On))
        face = QColor(255, 255, 255, isEnabled(option) ? 28 : 12);
    else if (isHovered(option))
        face = colors().hover;
    paintRounded(painter, option.rect, face, hasKeyboardFocus(option) ? colors().accent : QColor());
}

void paintRow(QPainter& painter, const QStyleOptionViewItem& item, const QWidget* view)
{
    if (item.state & QStyle::State_Selected) {
        // The strong selection colour marks the view that has the keyboard. A view in a popup,
        // such as a combo box's list, counts as focused even if the focus is elsewhere, and so
        // does a row drawn without a view.
        const bool focused =
            isEnabled(item) && (!view || view->hasFocus() || view->window()->windowType() == Qt::Popup);
        // The selection comes before the item's own background brush, so a coloured item still
        // shows that it is selected.
        painter.fillRect(item.rect, focused ? colors().selection : colors().inactiveSelection);
    } else if (item.backgroundBrush.style() != Qt::NoBrush) {
        painter.fillRect(item.rect, item.backgroundBrush);
    }
}

void paintMenuItem(QPainter& painter, const QStyleOptionMenuItem& item)
{
    const QRect rect = item.rect;
    // The whole row is filled first, because the rounded selection below leaves its corners and 3
    // pixels at either side uncovered.
    painter.fillRect(rect, colors().raised);
    if (item.menuItemType == QStyleOptionMenuItem::Separator) {
        // A separator without text is a thin line; one with text becomes a section heading.
        // `sizeFromContents` makes the same distinction when it picks the height.
        if (item.text.isEmpty())
            return painter.fillRect(rect.x() + 8, rect.center().y(), rect.width() - 16, 1, colors().border.darker(110));
        painter.setFont(look::font(look::Font::Section));
        painter.setPen(colors().secondaryText);
        return painter.drawText(rect.adjusted(10, 2, 0, 0), Qt::AlignVCenter, item.text);
    }
    // A disabled item can still be the current one, but it is drawn without the highlight.
    const bool selected = isEnabled(item) && (item.state & QStyle::State_Selected);
    if (selected)
        paintRounded(painter, rect.adjusted(3, 0, -3, 0), colors().selection, {}, 4);
    const QColor color = selected ? colors().brightText : isEnabled(item) ? colors().text : colors().disabledText;

    if (item.checked)
        paintTick(painter, QRect(rect.x() + 4, rect.y(), kMenuGutter - 6, rect.height()), color);
    // The title runs from the gutter to 12 pixels before the right edge. The shortcut is later
    // aligned to the right within the same rectangle.
    QRect textRect = rect.adjusted(kMenuGutter, 0, -12, 0);
    if (!item.icon.isNull()) {
        // Where the gutter may hold a tick, the icon stands before the title.
        const int x = item.menuHasCheckableItems ? textRect.x() : rect.x() + 9;
        item.icon.paint(&painter, QRect(x, rect.y(), 14, rect.height()), Qt::AlignCenter,
                        selected          ? QIcon::Selected
                        : isEnabled(item) ? QIcon::Normal
                                          : QIcon::Disabled);
        // The title moves right only if the icon needs it. In a menu without checkable items the
        // icon starts at 9, so the title starts at max(28, 9 + 20) = 29; with checkable items the
        // icon starts at 28 and the title at 48.
        textRect.setLeft(std::max(textRect.x(), x + 20));
    }
    painter.setFont(item.font);
    painter.setPen(color);
    // Qt puts the shortcut behind a tab in the item's text. The part before the tab is the title,
    // and the part after it is drawn separately at the right.
    painter.drawText(textRect, Qt::AlignVCenter | Qt::TextHideMnemonic, item.text.section('\t', 0, 0));
    if (isEnabled(item) && !selected)
        painter.setPen(colors().secondaryText);
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignRight, item.text.section('\t', 1));
    // The chevron reuses the pen left by the shortcut, so it is dimmed on a plain item, bright on
    // a selected one and grey on a disabled one. It must therefore come after the pen is set.
    if (item.menuItemType == QStyleOptionMenuItem::SubMenu)
        paintChevron(painter, QRect(rect.right() - 22, rect.y(), 16, rect.height()), Qt::RightArrow,
                     painter.pen().color());
}

void paintMenuBarItem(QPainter& painter, const QStyleOptionMenuItem& item)
{
    painter.fillRect(item.rect, colors().window);
    if (item.state & QStyle::State_Selected)
        paintRounded(painter, item.rect.adjusted(0, 2, 0, -1), colors().control, {}, 4);
    painter.setPen(isEnabled(item) ? colors().text : colors().disabledText);
    painter.drawText(item.rect, Qt::AlignCenter | Qt::TextHideMnemonic, item.text);
}

void paintHeaderSection(QPainter& painter, const QRect& rect, bool divided)
{
    painter.fillRect(rect, colors().panel);
    painter.fillRect(rect.x(), rect.bottom(), rect.width(), 1, colors().line);
    // The divider keeps 5 pixels clear at both ends. In a section 24 pixels high it covers rows 5
    // to 17, and row 23 holds the bottom line.
    if (divided)
        painter.fillRect(rect.right(), rect.y() + 5, 1, rect.height() - 11, colors().line);
}

void paintScrollBar(QPainter& painter, const QStyleOptionSlider& bar, const QRect& handle, const QWidget* widget)
{
    // The track takes the colour of what it scrolls.
    const QWidget* container = widget ? widget->parentWidget() : nullptr;
    // Qt places a scroll area's bars inside a container widget, so the area is the bar's
    // grandparent. For a bar that stands elsewhere the cast gives null and the track stays
    // unpainted.
    const auto* area = qobject_cast<const QAbstractScrollArea*>(container ? container->parentWidget() : nullptr);
    if (area && area->viewport()->autoFillBackground())
        painter.fillRect(bar.rect, area->viewport()->palette().brush(area->viewport()->backgroundRole()));
    // With nothing to scroll there is no handle, just the track.
    if (bar.maximum > bar.minimum) {
        const int alpha = bar.state & QStyle::State_Sunken ? 120 : isHovered(bar) ? 90 : 50;
        // Insetting the 10-pixel bar by 2 on both sides leaves a handle 6 pixels thick, and the
        // radius of 3 rounds its ends fully.
        paintRounded(painter, handle.adjusted(2, 2, -2, -2), QColor(255, 255, 255, alpha), {}, 3);
    }
}

void paintSlider(QPainter& painter, const QStyleOptionSlider& slider, const QRectF& handle)
{
    const QPointF centre = handle.center();
    const QRectF bounds = slider.rect;
    const bool horizontal = slider.orientation == Qt::Horizontal;
    const QRectF track = horizontal ? QRectF(bounds.left() + 2, centre.y() - 1.5, bounds.width() - 4, 3)
                                    : QRectF(centre.x() - 1.5, bounds.top() + 2, 3, bounds.height() - 4);
    QRectF filled = track;
    // A horizontal slider is filled from the left edge to the handle. For a vertical one `setTop`
    // keeps the bottom edge, so the fill rises from the bottom.
    horizontal ? filled.setRight(centre.x()) : filled.setTop(centre.y());
    paintRounded(painter, track, colors().border, {}, 1.5);
    paintRounded(painter, filled, isEnabled(slider) ? colors().accent : colors().disabledText, {}, 1.5);
    // Only the centre of the handle's rectangle is used. The knob is a disc 12 pixels across,
    // whatever size the base style gives the handle.
    paintRounded(painter, QRectF(centre - QPointF(6, 6), QSizeF(12, 12)),
                 isEnabled(slider) ? colors().text : colors().disabledText,
                 hasKeyboardFocus(slider) ? colors().accent : QColor(), 6);
}

/// A button that opens a menu reads like a pop-up field: its title stands at the left. The bevel draws the chevron.
void paintMenuButtonLabel(QPainter& painter, const QStyleOptionButton& button)
{
    constexpr int kArrowWidth = 20;
    QRect text = button.rect.adjusted(10, 0, -kArrowWidth, 0);
    if (!button.icon.isNull()) {
        const QRect place(text.x(), text.y(), button.iconSize.width(), text.height());
        button.icon.paint(&painter, place, Qt::AlignCenter, isEnabled(button) ? QIcon::Normal : QIcon::Disabled);
        // `QRect::right` is the last pixel inside, hence the extra 1. With a 16-pixel icon
        // starting at 10, `right` is 25 and the title starts at 25 + 1 + 6 = 32.
        text.setLeft(place.right() + 1 + kIconGap);
    }
    painter.setPen(
        button.palette.color(isEnabled(button) ? QPalette::Normal : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextHideMnemonic,
                     button.fontMetrics.elidedText(button.text, Qt::ElideRight, text.width()));
}

// Combo boxes and spin boxes paint the field themselves and place a line edit in it.
// `drawPrimitive` asks this to avoid filling that inner editor over the parent's face. A null
// widget gives false.
bool isPartOfAnotherField(const QWidget* widget)
{
    const QWidget* parent = widget ? widget->parentWidget() : nullptr;
    return qobject_cast<const QComboBox*>(parent) || qobject_cast<const QAbstractSpinBox*>(parent);
}

} // namespace

// Fusion is the base style, so what the overrides pass on looks the same on every platform.
SlateStyle::SlateStyle() : QProxyStyle("Fusion") {}

void SlateStyle::polish(QWidget* widget)
{
    QProxyStyle::polish(widget);
    // `paintScrollBar` may leave the track unpainted, but `QScrollBar` declares itself opaque.
    // Without this Qt would not repaint what lies behind, and old handle positions could stay
    // visible.
    if (qobject_cast<QScrollBar*>(widget))
        widget->setAttribute(Qt::WA_OpaquePaintEvent, false);
    if (auto* header = qobject_cast<QHeaderView*>(widget)) {
        header->setFont(look::font(look::Font::Small));
        header->setHighlightSections(false);
    }
}

void SlateStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const
{
    switch (element) {
    case PE_PanelButtonCommand: {
        // The cast gives null for an option of another type. The button is then painted as an
        // ordinary one instead of being skipped.
        const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
        if (button && (button->features & QStyleOptionButton::Flat))
            return paintToolFace(*painter, *option);
        // The accent face serves both the dialog's default button and a checkable button that is
        // switched on.
        const bool isDefault = button && (button->features & QStyleOptionButton::DefaultButton);
        return paintButtonFace(*painter, *option, isDefault || (option->state & State_On));
    }
    case PE_PanelButtonTool:
        return paintToolFace(*painter, *option);
    case PE_PanelLineEdit: {
        const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
        // A line width above 0 means the editor has its own frame and gets the full field. A
        // frameless editor gets a plain base fill, unless it sits in a combo box or spin box.
        if (frame && frame->lineWidth > 0)
            paintField(*painter, *option);
        else if (!isPartOfAnotherField(widget))
            painter->fillRect(option->rect, option->palette.base());
        return;
    }
    case PE_IndicatorCheckBox:
    case PE_IndicatorItemViewItemCheck:
        return paintIndicator(*painter, *option, false);
    case PE_IndicatorRadioButton:
        return paintIndicator(*painter, *option, true);
    case PE_IndicatorBranch:
        // Branch cells without children stay empty: no connecting lines are drawn.
        if (option->state & State_Children)
            paintChevron(*painter, option->rect, option->state & State_Open ? Qt::DownArrow : Qt::RightArrow,
                         glyphColor(*option));
        return;
    case PE_IndicatorArrowDown:
        return paintChevron(*painter, option->rect, Qt::DownArrow, glyphColor(*option));
    case PE_IndicatorArrowUp:
        return paintChevron(*painter, option->rect, Qt::UpArrow, glyphColor(*option));
    case PE_IndicatorArrowLeft:
        return paintChevron(*painter, option->rect, Qt::LeftArrow, glyphColor(*option));
    case PE_IndicatorArrowRight:
        return paintChevron(*painter, option->rect, Qt::RightArrow, glyphColor(*option));
    case PE_IndicatorHeaderArrow:
        // Qt calls an ascending column "sort down".
        if (const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option)) {
            const bool ascending = header->sortIndicator == QStyleOptionHeader::SortDown;
            paintChevron(*painter, option->rect, ascending ? Qt::UpArrow : Qt::DownArrow, colors().text);
        }
        return;
    case PE_PanelItemViewRow:
    case PE_PanelItemViewItem:
        if (const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(option)) {
            // The stripe belongs to the row and goes down first, so that the selection or the
            // item's own background is painted over it.
            if (element == PE_PanelItemViewRow && (item->features & QStyleOptionViewItem::Alternate))
                painter->fillRect(item->rect, colors().alternateRow);
            paintRow(*painter, *item, widget);
        }
        return;
    case PE_IndicatorItemViewItemDrop:
        if (option->rect.height() == 0)
            return painter->fillRect(option->rect.x(), option->rect.y() - 1, option->rect.width(), 2, colors().accent);
        return paintRounded(*painter, option->rect, {}, colors().accent, 4);
    case PE_PanelMenu:
    case PE_PanelTipLabel:
        // Menus and tooltips are filled here and then fall through for the border. `PE_FrameMenu`
        // asks for the border alone and must not cover the content.
        painter->fillRect(option->rect, colors().raised);
        [[fallthrough]];
    case PE_FrameMenu:
        return paintRounded(*painter, option->rect, {}, colors().border, 0);
    case PE_Frame:
    case PE_FrameTabWidget:
        return paintRounded(*painter, option->rect, {}, colors().line, 0);
    case PE_FrameGroupBox:
        return paintRounded(*painter, option->rect, colors().alternateRow, colors().line);
    case PE_FrameFocusRect: // Each control shows the focus in its own border.
    case PE_FrameDefaultButton:
    case PE_FrameLineEdit:
    case PE_FrameTabBarBase:
    case PE_PanelMenuBar:
        return;
    default:
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
}

void SlateStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const
{
    // Each cast gives null unless the option has that type. The branches below test the pointer
    // along with the element, and a mismatch goes on to the base style.
    const auto* menuItem = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option);
    const auto* progress = qstyleoption_cast<const QStyleOptionProgressBar*>(option);
    const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
    const QRect rect = option->rect;

    // The painters change the pen and font freely, so the state is saved here. A branch must not
    // return early, or the matching `restore` would be skipped.
    painter->save();
    if (element == CE_RubberBand) {
        paintRounded(*painter, rect, colors().hover, colors().accent, 2);
    } else if (element == CE_MenuItem && menuItem) {
        paintMenuItem(*painter, *menuItem);
    } else if (element == CE_MenuBarItem && menuItem) {
        paintMenuBarItem(*painter, *menuItem);
    } else if (element == CE_MenuBarEmptyArea) {
        painter->fillRect(rect, colors().window);
    } else if (element == CE_HeaderSection || element == CE_HeaderEmptyArea) {
        // Positions are ordered beginning, middle, end, only one. Sections before the end get a
        // divider; the last, a lone section and the empty area, which may come without header
        // data, get none.
        paintHeaderSection(*painter, rect, header && header->position < QStyleOptionHeader::End);
    } else if (element == CE_HeaderLabel && header) {
        // The option is const, so the dimmed text colour goes into a copy. The sorted column keeps
        // its normal colour. Calling `QCommonStyle` directly passes over Fusion's own drawing of
        // the label.
        QStyleOptionHeader label = *header;
        if (header->sortIndicator == QStyleOptionHeader::None)
            label.palette.setColor(QPalette::ButtonText, colors().secondaryText);
        QCommonStyle::drawControl(element, &label, painter, widget);
    } else if (element == CE_ComboBoxLabel && combo && !combo->editable && !combo->currentIcon.isNull()) {
        // Qt leaves only 2 pixels between the icon and the title.
        const QRect field = subControlRect(CC_ComboBox, combo, SC_ComboBoxEditField, widget);
        const QRect place(field.x(), field.y(), combo->iconSize.width(), field.height());
        combo->currentIcon.paint(painter, place, Qt::AlignCenter, isEnabled(*combo) ? QIcon::Normal : QIcon::Disabled);
        // The icon is already painted, so the copy drops it and the base style draws the title
        // alone. Its left edge moves by the icon's width and the gap: 16 + 6 = 22 pixels for a
        // 16-pixel icon.
        QStyleOptionComboBox label = *combo;
        label.currentIcon = QIcon();
        label.rect.setLeft(label.rect.left() + place.width() + kIconGap);
        QProxyStyle::drawControl(element, &label, painter, widget);
    } else if (element == CE_PushButtonLabel && button && (button->features & QStyleOptionButton::HasMenu)) {
        paintMenuButtonLabel(*painter, *button);
    } else if (element == CE_ProgressBar && progress) {
        // Converting to double before subtracting keeps a very wide range from overflowing. From 0
        // to 200, a progress of 50 gives 0.25; a range of zero gives 0 instead of a division by
        // zero.
        const double span = double(progress->maximum) - progress->minimum;
        DXSlateAppProgressBar::paintBar(*painter, rect, span > 0 ? (progress->progress - progress->minimum) / span : 0);
    } else if (element == CE_Splitter) {
        painter->fillRect(rect, colors().line);
    } else if (element == CE_TabBarTabShape) {
        // Only the selected tab has a shape: a stripe on its last two pixel rows. Other tabs show
        // just their label.
        if (option->state & State_Selected)
            painter->fillRect(rect.x() + 6, rect.bottom() - 1, rect.width() - 12, 2, colors().accent);
    } else if (element == CE_ShapedFrame && frame && frame->frameShape == QFrame::HLine) {
        painter->fillRect(rect.x(), rect.center().y(), rect.width(), 1, colors().line);
    } else if (element == CE_ShapedFrame && frame && frame->frameShape == QFrame::VLine) {
        painter->fillRect(rect.center().x(), rect.y(), 1, rect.height(), colors().line);
    } else {
        QProxyStyle::drawControl(element, option, painter, widget);
    }
    painter->restore();
}

void SlateStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                    const QWidget* widget) const
{
    // Parts are looked up through the virtual `subControlRect`, so painting uses the same geometry
    // that Qt asks for when it handles the mouse.
    const auto part = [&](SubControl which) { return subControlRect(control, option, which, widget); };
    if (const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option)) {
        // An editable combo box looks like a text field, and a fixed one like a button. The chosen
        // title is drawn separately, as `CE_ComboBoxLabel`.
        combo->editable ? paintField(*painter, *option) : paintButtonFace(*painter, *option, false);
        paintChevron(*painter, part(SC_ComboBoxArrow), Qt::DownArrow, glyphColor(*option));
    } else if (const auto* spin = qstyleoption_cast<const QStyleOptionSpinBox*>(option)) {
        paintField(*painter, *option);
        if (spin->buttonSymbols != QAbstractSpinBox::NoButtons) {
            // The two chevrons move one pixel towards each other, so they read as a pair.
            paintChevron(*painter, part(SC_SpinBoxUp).translated(0, 1), Qt::UpArrow, glyphColor(*option));
            paintChevron(*painter, part(SC_SpinBoxDown).translated(0, -1), Qt::DownArrow, glyphColor(*option));
        }
    } else if (const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
               slider && control != CC_Dial) {
        // Scroll bars and sliders share one option type, so the control tells them apart. Dials
        // use it too, but the condition above leaves them to the base style.
        if (control == CC_ScrollBar)
            paintScrollBar(*painter, *slider, part(SC_ScrollBarSlider), widget);
        else
            paintSlider(*painter, *slider, part(SC_SliderHandle));
    } else {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }
}

int SlateStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    switch (metric) {
    case PM_ScrollBarExtent:
        return kScrollBarExtent;
    // `subControlRect` reads this as the shortest handle, so that very long content still leaves
    // something to grab.
    case PM_ScrollBarSliderMin:
        return 32;
    // A menu's panel width matches the one-pixel border that `drawPrimitive` paints around it.
    case PM_SplitterWidth:
    case PM_MenuPanelWidth:
        return 1;
    case PM_MenuVMargin:
    case PM_MenuBarHMargin:
    case PM_ToolTipLabelFrameWidth:
    case PM_FocusFrameHMargin: // Also the padding of item views' cells.
        return 4;
    case PM_HeaderMargin:
        return 5;
    case PM_TreeViewIndentation:
    case PM_ListViewIconSize:
        return look::kIconSize;
    case PM_ButtonIconSize:
    case PM_SmallIconSize:
        return look::kIconSize - 2;
    case PM_CheckBoxLabelSpacing:
    case PM_RadioButtonLabelSpacing:
        return 7;
    case PM_LayoutHorizontalSpacing:
    case PM_LayoutVerticalSpacing:
        return look::kSpacing;
    case PM_LayoutLeftMargin:
    case PM_LayoutTopMargin:
    case PM_LayoutRightMargin:
    case PM_LayoutBottomMargin:
        return look::kMargin;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

int SlateStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                          QStyleHintReturn* returned) const
{
    switch (hint) {
    case SH_DialogButtonBox_ButtonsHaveIcons:
    case SH_EtchDisabledText:
    case SH_ItemView_ActivateItemOnSingleClick:
    case SH_UnderlineShortcut:
        return false;
    case SH_DialogButtonLayout:
        return QDialogButtonBox::GnomeLayout;
    case SH_FormLayoutLabelAlignment:
        return Qt::AlignRight | Qt::AlignVCenter;
    // A left click on a slider's groove moves the handle straight to the pointer instead of by a
    // page.
    case SH_Slider_AbsoluteSetButtons:
        return Qt::LeftButton;
    case SH_ItemView_ScrollMode:
        return QAbstractItemView::ScrollPerPixel;
    // A style hint can return just an int, so the colour travels as its packed ARGB value.
    case SH_Table_GridLineColor:
        return int(colors().line.rgba());
    default:
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
}

QSize SlateStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contents,
                                   const QWidget* widget) const
{
    const QSize size = QProxyStyle::sizeFromContents(type, option, contents, widget);
    switch (type) {
    case CT_PushButton:
        // Push buttons are sized from their contents, not from Fusion's result. A title 40 pixels
        // wide gives max(76, 68) = 76, and one 60 wide gives 88.
        return {std::max(76, contents.width() + 28), std::max(look::kControlHeight, contents.height() + 6)};
    case CT_LineEdit:
        return {size.width() + 12, std::max(look::kControlHeight, contents.height() + 4)};
    case CT_ComboBox: {
        const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
        // `drawControl` widens the space between icon and title, so the box grows by the same gap.
        // Otherwise the longest title could be cut.
        const int iconRoom = combo && !combo->currentIcon.isNull() ? kIconGap : 0;
        return {size.width() + 12 + iconRoom, std::max(look::kControlHeight, contents.height() + 4)};
    }
    case CT_SpinBox:
        return {size.width() + 12, look::kControlHeight};
    case CT_ItemViewItem:
    case CT_HeaderSection:
        // The width of 0 leaves the base width as it is; just the height is raised to the common
        // row height.
        return size.expandedTo({0, look::kRowHeight});
    case CT_MenuBarItem:
        return {contents.width() + 18, look::kControlHeight};
    case CT_MenuItem:
        if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
            // At 9 pixels high, the separator's line falls on the middle row with 4 clear pixels
            // on either side.
            if (item->menuItemType == QStyleOptionMenuItem::Separator && item->text.isEmpty())
                return {contents.width(), 9};
            // Besides the gutter, the extra width covers the right margin and the submenu chevron,
            // and 16 pixels more when there is an icon. Separators with text also get a full row.
            return {contents.width() + kMenuGutter + (item->icon.isNull() ? 36 : 52), look::kRowHeight};
        }
        return size;
    default:
        return size;
    }
}

QRect SlateStyle::subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const
{
    const QRect rect = QProxyStyle::subElementRect(element, option, widget);
    const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
    // Framed editors keep their text 4 pixels off the border. Frameless ones keep the base
    // rectangle, since the field around them sets its own inset.
    if (element == SE_LineEditContents && frame && frame->lineWidth > 0)
        return rect.adjusted(4, 0, -4, 0);
    return rect;
}

QRect SlateStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                                 const QWidget* widget) const
{
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_ScrollBar || !bar) {
        const QRect rect = QProxyStyle::subControlRect(control, option, part, widget);
        const bool isText = (control == CC_ComboBox && part == SC_ComboBoxEditField) ||
                            (control == CC_SpinBox && part == SC_SpinBoxEditField);
        return isText ? rect.adjusted(4, 0, 0, 0) : rect;
    }

    // A scroll bar is all track: it has no arrows.
    const bool horizontal = bar->orientation == Qt::Horizontal;
    const int length = horizontal ? bar->rect.width() : bar->rect.height();
    // The 64-bit sum holds even the widest int range. The floor of 1 avoids dividing by zero when
    // both the range and the page step are 0.
    const qint64 whole = std::max<qint64>(1, qint64(bar->maximum) - bar->minimum + bar->pageStep);
    // The handle's share of the bar is the page's share of the whole. For 200 pixels, a range of 0
    // to 900 and a page of 100, that is 200 * 100 / 1000 = 20, raised to 32. A bar shorter than
    // the minimum is filled by its handle, so the free length below cannot turn negative.
    const int handle = std::min(length, std::max(pixelMetric(PM_ScrollBarSliderMin, option, widget),
                                                 int(qint64(length) * bar->pageStep / whole)));
    // The handle travels over the free length. In the example that is 200 - 32 = 168, so position
    // 450 of 900 starts it at 84, with 84 pixels left after it.
    const int start =
        sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition, length - handle, bar->upsideDown);
    const auto span = [&](int from, int extent) {
        return horizontal ? QRect(from, 0, extent, bar->rect.height()) : QRect(0, from, bar->rect.width(), extent);
    };
    switch (part) {
    case SC_ScrollBarGroove:
        return span(0, length);
    case SC_ScrollBarSlider:
        return span(start, handle);
    case SC_ScrollBarSubPage:
        return span(0, start);
    case SC_ScrollBarAddPage:
        return span(start + handle, length - start - handle);
    // The arrow parts get an empty rectangle, so they take no room and no click can land on them.
    default:
        return {};
    }
}

QIcon SlateStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const
{
    // The table is built once, on the first call, and shared by later ones. A pixmap not listed
    // here keeps the base style's icon.
    static const std::map<StandardPixmap, const char*> names{
        {SP_LineEditClearButton, "x-circle-fill"},
        {SP_DirIcon, "folder"},
        {SP_DirHomeIcon, "house"},
        {SP_FileIcon, "file-earmark"},
        {SP_ComputerIcon, "pc-display"},
        {SP_DriveHDIcon, "hdd"},
        {SP_ArrowBack, "chevron-left"},
        {SP_ArrowForward, "chevron-right"},
        {SP_ArrowLeft, "chevron-left"},
        {SP_ArrowRight, "chevron-right"},
        {SP_FileDialogToParent, "arrow-up"},
        {SP_FileDialogNewFolder, "folder-plus"},
        {SP_FileDialogListView, "grid"},
        {SP_FileDialogDetailedView, "list-ul"},
    };
    const auto found = names.find(icon);
    return found != names.end() ? look::icon(found->second) : QProxyStyle::standardIcon(icon, option, widget);
}
