/*
 * Paints a fanned stack of prints and lets the whole selection be dragged from it. pictureRect
 * places the top picture for painting, for the press test and for the drag snapshot, so the three
 * agree. A press inside it is kept in m_pressedAt until a release or a long enough move; the move
 * hands it to startDrag, which asks writeToPasteboard for the data and puts the count on a
 * snapshot of the stack. Badge drawing and countBadgeRect both take their geometry from
 * layOutBadge.
 */
#include "controls/DXMultiThumbnailView.h"

#include "controls/Look.h"

namespace {

constexpr QSize kLargestPicture(300, 300);
constexpr QSize kBlankPicture(300, 200);
constexpr int kPrintBorder = 5;

/// Room around the top print for the corners of those below it.
constexpr QMargins kFan(28, 28, 28, 28);

constexpr int kBadgeFontSize = 12;
constexpr double kBadgeRight = 50;  ///< From the text to the right edge of the picture.
constexpr double kBadgeBottom = 30; ///< From the text, less its height, to the bottom.
constexpr double kBadgeLead = 5;    ///< Of the badge before the text.
constexpr double kCornerInset = 4;

} // namespace

DXMultiThumbnailView::DXMultiThumbnailView(QWidget* parent) : QWidget(parent)
{
    setContextMenuPolicy(Qt::CustomContextMenu);
}

void DXMultiThumbnailView::setImage(const QImage& image)
{
    m_image = image;
    update();
}

QSize DXMultiThumbnailView::sizeHint() const
{
    return kLargestPicture.grownBy(kFan);
}

QRect DXMultiThumbnailView::pictureRect() const
{
    const QSize own = m_image.isNull() ? kBlankPicture : m_image.size();
    // Bounding by the picture's own size keeps a small one from being enlarged, and the last step
    // keeps a room of 1 by 1 when the widget is smaller than the fan. A 400 by 300 picture in a
    // 256 by 256 widget has a room of 200 by 200 and is shown at 200 by 150.
    const QSize room = size().shrunkBy(kFan).boundedTo(kLargestPicture).boundedTo(own).expandedTo({1, 1});
    return QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, own.scaled(room, Qt::KeepAspectRatio), rect());
}

void DXMultiThumbnailView::paintStack(QPainter& painter) const
{
    const QRectF picture = pictureRect();
    // For a 300 by 300 picture the print is 310 wide, and turned by 6 degrees its corners reach
    // about 20 beyond the picture, within the 28 of kFan. A wider border or a steeper angle needs
    // a larger fan.
    const QRectF print = picture.adjusted(-kPrintBorder, -kPrintBorder, kPrintBorder, kPrintBorder);
    const look::Colors& colors = look::colors();
    // From the bottom print to the top one, so the straight print must stay last. Each is drawn
    // around the origin after the move to its centre, which makes it turn in place, and the save
    // and restore keep the angles from adding up.
    for (const auto& [degrees, paper] : {std::pair{-6, colors.border}, {4, colors.disabledText}, {0, colors.text}}) {
        painter.save();
        painter.translate(print.center());
        painter.rotate(degrees);
        look::paintRounded(painter, print.translated(-print.center()), paper, colors.content);
        painter.restore();
    }
    // Shows through a transparent picture, and is all there is to see when no image is set.
    painter.fillRect(picture, colors.raised);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(picture, m_image);
}

void DXMultiThumbnailView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintStack(painter);
}

namespace {

struct CountBadge {
    QFont font;
    QString text;
    QRectF textRect;
    QRectF badge;
};

CountBadge layOutBadge(const QSizeF& size, int count, DXMultiThumbnailView::BadgePlace place)
{
    CountBadge layout{look::font(look::Font::Body), QString::number(count), {}, {}};
    layout.font.setPixelSize(kBadgeFontSize);
    layout.font.setWeight(QFont::Medium);
    const QFontMetricsF metrics(layout.font);
    const double width = metrics.horizontalAdvance(layout.text);
    const double height = metrics.height();
    // On a stack, the text's box lies 50 points in from the right edge, its lower edge 30 points plus its height above
    // the bottom. The badge begins 5 points before it and reaches 15 % of its height below it.
    layout.textRect = {size.width() - width - kBadgeRight, size.height() - 2 * height - kBadgeBottom, width, height};
    // The terms cancel out so that the badge, placed from the text below, ends exactly 4 from the
    // right and bottom edges.
    if (place == DXMultiThumbnailView::BadgePlace::Corner)
        layout.textRect.moveTo(size.width() - width - height / 2 + kBadgeLead - kCornerInset,
                               size.height() - 1.15 * height - kCornerInset);
    // On a stack of 300 by 300, a text 20 wide and 16 high lies at 230, 238; its badge starts at
    // 225, 240.4 and measures 28 by 16.
    layout.badge = {layout.textRect.x() - kBadgeLead, layout.textRect.y() + 0.15 * height, width + height / 2, height};
    // A badge narrower than high is widened to a circle: a text 7 wide and 16 high gives 15, so 1
    // is wanting. In a corner the growth would go past the inset, so badge and text move left by
    // the same amount.
    if (const double wanting = height - layout.badge.width(); wanting > 0) {
        layout.textRect.translate(wanting / 2, 0);
        layout.badge.setWidth(height);
        if (place == DXMultiThumbnailView::BadgePlace::Corner) {
            layout.textRect.translate(-wanting, 0);
            layout.badge.translate(-wanting, 0);
        }
    }
    return layout;
}

} // namespace

QRectF DXMultiThumbnailView::countBadgeRect(const QSizeF& image, int count, BadgePlace place)
{
    return layOutBadge(image, count, place).badge;
}

QPixmap DXMultiThumbnailView::imageWithCountBadge(QPixmap image, int count, BadgePlace place)
{
    if (image.isNull())
        return image;
    // The painter works in points on a picture with a pixel ratio, so the layout must too: 600
    // pixels at a ratio of 2 count as 300.
    const CountBadge layout = layOutBadge(image.deviceIndependentSize(), count, place);
    const double radius = layout.badge.height() / 2;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 178));
    // Drawn first and one point lower, so that only a dark lower edge is left showing under the
    // badge.
    painter.drawRoundedRect(layout.badge.translated(0, 1), radius, radius);
    QLinearGradient fill(layout.badge.topLeft(), layout.badge.bottomLeft());
    fill.setColorAt(0, QColor::fromRgbF(0.902f, 0.369f, 0.388f));
    fill.setColorAt(0.5, QColor::fromRgbF(0.902f, 0.0f, 0.078f));
    fill.setColorAt(1, QColor::fromRgbF(0.741f, 0.0f, 0.039f));
    painter.setBrush(fill);
    painter.setPen(QPen(Qt::white, 1.5));
    painter.drawRoundedRect(layout.badge, radius, radius);
    painter.setFont(layout.font);
    painter.drawText(layout.textRect, Qt::AlignCenter, layout.text);
    painter.end();
    return image;
}

void DXMultiThumbnailView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && pictureRect().contains(event->pos()))
        m_pressedAt = event->pos();
}

void DXMultiThumbnailView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_pressedAt && (event->pos() - *m_pressedAt).manhattanLength() >= QApplication::startDragDistance())
        startDrag(*std::exchange(m_pressedAt, std::nullopt));
}

void DXMultiThumbnailView::startDrag(const QPoint& from)
{
    Dragged dragged = writeToPasteboard ? writeToPasteboard() : Dragged();
    if (!dragged.data || dragged.count <= 0)
        return;
    const QRect stack = pictureRect().marginsAdded(kFan);
    // Sized in device pixels and given the ratio before painting, so the stack is sharp and can
    // still be drawn in the widget's points.
    QPixmap snapshot(stack.size() * devicePixelRatioF());
    snapshot.setDevicePixelRatio(devicePixelRatioF());
    snapshot.fill(Qt::transparent);
    QPainter painter(&snapshot);
    painter.translate(-stack.topLeft());
    paintStack(painter);
    painter.end();

    auto* drag = new QDrag(this);
    // The drag takes ownership, so the pointer must be released rather than lent.
    drag->setMimeData(dragged.data.release());
    drag->setPixmap(imageWithCountBadge(snapshot, dragged.count));
    // Measured from the corner of the snapshot, so the stack stays under the pointer where it was
    // pressed.
    drag->setHotSpot(from - stack.topLeft());
    drag->exec(Qt::CopyAction); // a file manager that was allowed a move would carry the files away
}
