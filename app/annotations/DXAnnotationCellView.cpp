/*
 * Draws each annotation as a heading with icon, place and length, above its comment and note with
 * the search hits highlighted. `sizeHint` and `paint` both go through `layOut`, so the measured
 * height fits the lines that are drawn. Heights are cached by text for one viewport width.
 * Annotations are looked up by row number, so the list and the model's rows must correspond.
 */
#include "app/annotations/DXAnnotationCellView.h"

#include "app/Utils/TextUtilities.h"
#include "app/annotations/AnnotationRules.h"
#include "app/players/core/DXThinSlider.h"
#include "controls/Look.h"

using namespace client;

namespace {

constexpr int kHeadingHeight = 28;
constexpr int kBottomRoom = 7;
constexpr int kKindIconSize = 12;
constexpr int kClockIconSize = 10;
constexpr int kColorBarWidth = 3;
// Where the heading's text begins after its icon, so the comment lines up under the time.
constexpr int kTextIndent = look::kMargin + kKindIconSize + look::kSpacing;
// Beyond this many, `sizeHint` drops all cached heights at once, which bounds the memory that
// edited or vanished texts take up.
constexpr qsizetype kMostKeptHeights = 20'000;

const QString kNoteLabel = QStringLiteral("NOTE: ");

QFont timeFont()
{
    QFont font = look::font(look::Font::Timecode);
    const QFont small = look::font(look::Font::Small);
    // `QFontInfo` tells the size really in use; `QFont::pixelSize` would give -1 for a font whose
    // size was set in points.
    font.setPixelSize(QFontInfo(small).pixelSize());
    return font;
}

} // namespace

DXAnnotationCellView::DXAnnotationCellView(const AnnotationList& items, QWidget& viewport)
    : QStyledItemDelegate(&viewport), m_items(items), m_viewport(viewport)
{}

void DXAnnotationCellView::setSearchText(const QString& text)
{
    // A blank text means no search. Other texts are kept as typed, including spaces at their ends.
    m_searchText = isBlank(text) ? QString() : text;
}

QList<QTextLayout::FormatRange> DXAnnotationCellView::hitsIn(const QString& text, int offset) const
{
    // Also keeps the loop below finite: an empty text is found everywhere, and `at` would never
    // advance.
    if (m_searchText.isEmpty())
        return {};
    // Sets colours only, so hits don't alter the height of a text, and cached heights stay right
    // when the search changes.
    QTextCharFormat hit;
    hit.setBackground(look::colors().warning);
    hit.setForeground(look::colors().content);
    QList<QTextLayout::FormatRange> hits;
    const int length = int(m_searchText.size());
    // Goes on behind each hit, so hits never overlap: "aa" is found in "aaaa" at 0 and 2.
    for (int at = 0; (at = int(text.indexOf(m_searchText, at, Qt::CaseInsensitive))) >= 0; at += length)
        hits.append({offset + at, length, hit});
    return hits;
}

// Fills the layout and returns its height with the room below, or 0 when there is neither comment
// nor note. `noteColor` has no effect on the height.
int DXAnnotationCellView::layOut(QTextLayout& layout, const DXAnnotation& annotation, const QColor& noteColor) const
{
    static const QRegularExpression comma(", ?");
    // Gives each comma a space after it, where a line can break: "a,b, c" becomes "a, b, c". Hits
    // are sought in the changed text, because their positions must fit what is laid out.
    QString text = QString(annotation.comment).replace(comma, ", ");
    QList<QTextLayout::FormatRange> formats = hitsIn(text, 0);
    if (!annotation.note.isEmpty()) {
        QTextCharFormat note;
        note.setFont(look::font(look::Font::Small));
        note.setForeground(noteColor);
        text += text.isEmpty() ? "" : "\n";
        formats.append({int(text.size()), int(kNoteLabel.size() + annotation.note.size()), note});
        // Only the note is searched, not its label, and positions are shifted past both. With the
        // comment "intro" the note's range starts at 6, its words at 12, and "car" in "red car" is
        // marked at 16.
        formats += hitsIn(annotation.note, int(text.size() + kNoteLabel.size()));
        text += kNoteLabel + annotation.note;
    }
    if (text.isEmpty())
        return 0;

    QTextOption wrapping;
    wrapping.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // `QTextLayout` breaks lines at this separator, not at a newline. One character replaces one,
    // so the ranges gathered above stay valid.
    layout.setText(text.replace('\n', QChar::LineSeparator));
    layout.setFont(look::font(look::Font::Body));
    layout.setTextOption(wrapping);
    layout.setFormats(formats);
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The lower bound keeps the width positive in a very narrow viewport.
        line.setLineWidth(std::max(kTextIndent, m_viewport.width() - kTextIndent - look::kMargin));
        line.setPosition({0, height});
        height += line.height() + 1;
    }
    layout.endLayout();
    // Two lines of 15.3 take 32.6 with their gaps, rounded up to 33; with the room below that
    // makes 40, and 68 with the heading.
    return qCeil(height) + kBottomRoom;
}

QSize DXAnnotationCellView::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    // `exchange` stores the new width while comparing the old one. It must stay on the left of
    // `||`, where it runs every time.
    if (std::exchange(m_measuredWidth, m_viewport.width()) != m_viewport.width() || m_heights.size() > kMostKeptHeights)
        m_heights.clear();
    const DXAnnotation& annotation = *m_items.at(index.row());
    // A new entry starts at 0, which means not yet measured; a real height is at least that of the
    // heading. Edited texts make a new key, so no entry has to be updated.
    int& height = m_heights[{annotation.comment, annotation.note}];
    if (height == 0) {
        QTextLayout layout;
        height = kHeadingHeight + layOut(layout, annotation, {});
    }
    return {kTextIndent, height};
}

void DXAnnotationCellView::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const look::Colors& colors = look::colors();
    const DXAnnotation& annotation = *m_items.at(index.row());
    const bool isSelected = option.state.testFlag(QStyle::State_Selected);
    const QColor quiet = isSelected ? colors.text : colors.secondaryText;
    const QRect row = option.rect;

    painter->save();
    // Comes first, because the style's background would cover anything painted before it.
    option.widget->style()->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, painter, option.widget);
    // An invalid colour means that the annotation has no label, and the bar is left out.
    if (const QColor label = look::colorFromColorType(int(annotation.colorType)); label.isValid())
        look::paintRounded(*painter, QRect(row.x() + 3, row.y() + 5, kColorBarWidth, row.height() - 10), label, {},
                           1.5);
    paintHeading(*painter, {row.x() + look::kMargin, row.y(), row.width() - 2 * look::kMargin, kHeadingHeight},
                 annotation, quiet);

    QTextLayout layout;
    if (layOut(layout, annotation, quiet) > 0) {
        painter->setPen(isSelected ? colors.brightText : colors.text);
        layout.draw(painter, QPointF(row.x() + kTextIndent, row.y() + kHeadingHeight - 2));
    }
    painter->restore();
}

QString DXAnnotationCellView::placeText(const DXAnnotation& annotation) const
{
    // Prefers the text from the callback, and falls back on the stored timecode when no callback
    // is set or it returns nothing.
    const auto written = [&](qint64 position, const QString& stored) {
        const QString text = m_timeTexts.place ? m_timeTexts.place(position) : QString();
        return text.isEmpty() ? stored : text;
    };
    const QString start = written(annotation.startFrame, annotation.startTimecode);
    if (annotation.markerType == MarkerType::Marker)
        return start;
    // The end is the start plus the duration: 100 with a duration of 50 is written as 100 to 150.
    return formatText("%@ - %@", start, written(annotation.startFrame + annotation.duration, annotation.endTimecode));
}

QString DXAnnotationCellView::lengthText(const DXAnnotation& annotation) const
{
    const QString text = m_timeTexts.length ? m_timeTexts.length(annotation.duration) : QString();
    return text.isEmpty() ? annotation.durationTimecode : text;
}

void DXAnnotationCellView::paintHeading(QPainter& painter, QRect line, const DXAnnotation& annotation,
                                        const QColor& color) const
{
    const MarkerType kind = annotation.markerType;
    look::paintIcon(painter, {line.topLeft(), QSize(kKindIconSize, line.height())}, AnnotationKind::of(annotation).icon,
                    markColor(annotation));
    line.setLeft(line.left() + kKindIconSize + look::kSpacing);
    painter.setFont(timeFont());
    painter.setPen(color);
    if (kind == MarkerType::Marker)
        return painter.drawText(line, Qt::AlignVCenter, placeText(annotation));

    // Taken after `setFont`, so that it measures the time font.
    const QFontMetrics metrics = painter.fontMetrics();
    const QString length = lengthText(annotation);
    // Works from the right, so the range gets what is left. With the right edge at 299 and a
    // length 60 wide, the clock starts at 226; a range starting at 30 is then cut off at a width
    // of 194.
    const int clockLeft = line.right() - metrics.horizontalAdvance(length) - kClockIconSize - 3;
    painter.drawText(line, Qt::AlignVCenter | Qt::AlignRight, length);
    look::paintIcon(painter, {clockLeft, line.top(), kClockIconSize, line.height()}, "stopwatch", color);

    const QString range = placeText(annotation);
    painter.drawText(line, Qt::AlignVCenter, metrics.elidedText(range, Qt::ElideRight, clockLeft - line.left() - 2));
}
