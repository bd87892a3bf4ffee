/*
 * Holds the installed colours and makes what is drawn from them: the palette, the fonts, tinted
 * icons and small painted shapes. `install` comes first, as `colors()` gives a default-constructed
 * set until then. An icon asked for by name goes through `iconPixmap`, which looks in a cache and
 * on a miss has `iconImage` render the SVG and tint it. The cache has no lock and holds pixmaps,
 * so icons are painted from the GUI thread.
 */
#include "controls/Look.h"

#include "controls/SlateStyle.h"
#include "platform/Log.h"

#include <QSvgRenderer>

namespace look {
namespace {

Colors installedColors;

QPalette makePalette(const Colors& c)
{
    // Qt derives the remaining roles from these two colours; the calls below replace those that
    // need a colour of their own.
    QPalette palette(c.control, c.window);
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::ToolTipText}) {
        // Without a group this sets the role for all groups, so the disabled colour has to come
        // after it.
        palette.setColor(role, c.text);
        palette.setColor(QPalette::Disabled, role, c.disabledText);
    }
    palette.setColor(QPalette::Base, c.field);
    palette.setColor(QPalette::AlternateBase, c.alternateRow);
    palette.setColor(QPalette::PlaceholderText, c.disabledText.lighter(115));
    palette.setColor(QPalette::Highlight, c.selection);
    palette.setColor(QPalette::Disabled, QPalette::Highlight, c.inactiveSelection);
    palette.setColor(QPalette::HighlightedText, c.brightText);
    palette.setColor(QPalette::BrightText, c.brightText);
    palette.setColor(QPalette::ToolTipBase, c.raised);
    palette.setColor(QPalette::Link, c.accent.lighter(115));
    palette.setColor(QPalette::LinkVisited, c.accent.lighter(115));
    palette.setColor(QPalette::Light, c.border);
    palette.setColor(QPalette::Mid, c.line);
    palette.setColor(QPalette::Dark, c.content);
    return palette;
}

/// What an icon's pixmap is drawn from.
struct IconKey {
    QString name;
    QRgb color;
    int side;
    bool operator==(const IconKey&) const = default;
};

size_t qHash(const IconKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.name, key.color, key.side);
}

/// The icons' pixmaps made so far, up to this many bytes.
constexpr qsizetype kIconCacheBytes = 8 << 20;

QPixmap iconPixmap(const QString& name, const QColor& color, int side)
{
    // Each mark of each cell is an icon, so they are found by a key of their own: a key of text, made for each, cost
    // more than drawing the icon.
    static QCache<IconKey, QPixmap> pixmaps(kIconCacheBytes);
    // Pixmaps belong to the application, and go before it.
    [[maybe_unused]] static const bool cleared = [] {
        // Runs when the application object is destroyed. The static initialiser makes sure that it
        // is registered once.
        qAddPostRoutine([] { pixmaps.clear(); });
        return true;
    }();
    IconKey key{name, color.rgba(), side};
    // The cache owns the pixmap and may drop it on a later insert, so a copy is returned, which
    // shares its data.
    if (const QPixmap* known = pixmaps.object(key))
        return *known;
    const QPixmap made = QPixmap::fromImage(iconImage(name, color, side));
    // The cost is the size in bytes at four per pixel: an icon of 16 by 16 costs 1024, and 8192 of
    // those fill the cache. `insert` takes ownership and deletes at once what costs more than the
    // whole cache, so `made` is returned and not the stored pointer.
    pixmaps.insert(std::move(key), new QPixmap(made),
                   std::max<qsizetype>(1, qsizetype(made.width()) * made.height() * 4));
    return made;
}

/// Draws an icon afresh for each size and state.
class TintedIcon : public QIconEngine {
public:
    TintedIcon(QString name, const QColor& color) : m_name(std::move(name)), m_color(color) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        paintIcon(*painter, rect, m_name, colorFor(mode, state));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return iconPixmap(m_name, colorFor(mode, state), std::min(size.width(), size.height()));
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        // The largest square that fits, to match `pixmap`, which takes the shorter side.
        return QSize(1, 1).scaled(size, Qt::KeepAspectRatio);
    }

    QString iconName() override { return m_name; }
    QIconEngine* clone() const override { return new TintedIcon(m_name, m_color); }

private:
    // The order decides: disabled overrides even the icon's own colour, and that colour overrides
    // selected, on and hovered. The colours are looked up at each call, so icons made earlier
    // follow a new `install`.
    QColor colorFor(QIcon::Mode mode, QIcon::State state) const
    {
        if (mode == QIcon::Disabled)
            return colors().disabledText;
        if (m_color.isValid())
            return m_color;
        if (mode == QIcon::Selected)
            return colors().brightText;
        if (state == QIcon::On)
            return colors().accent.lighter(115);
        return mode == QIcon::Active ? colors().brightText : colors().text.darker(115);
    }

    QString m_name;
    QColor m_color;
};

/// Joins an icon's name to its badge's: Bootstrap's names are made of lower-case letters, digits and hyphens.
constexpr QChar kBadgeSeparator = u'+';
/// Of the side of a badged icon: what the icon keeps, what its badge takes, and the gap between them.
constexpr qreal kBadgedIconShare = 0.8;
// Together the icon and badge shares exceed 1, so the two overlap and the gap is cut out of the
// icon. At a side of 100 the icon spans 0 to 80 and the badge 44 to 100, and the cut starts at 37.
constexpr qreal kBadgeShare = 0.56;
constexpr qreal kBadgeGapShare = 0.07;

QFont badgeFont()
{
    QFont badge = font(Font::Strong);
    badge.setPixelSize(10);
    return badge;
}

} // namespace

void install(const Colors& colors)
{
    // Stored before the rest, so that whatever asks for `colors()` during the calls below gets the
    // new set.
    installedColors = colors;
    QApplication::setStyle(new SlateStyle);
    QApplication::setPalette(makePalette(colors));
    QApplication::setFont(font(Font::Body));
    // Tooltips keep a palette and font of their own and have to be set apart from the
    // application's.
    QToolTip::setPalette(QApplication::palette());
    QToolTip::setFont(font(Font::Small));
}

const Colors& colors()
{
    return installedColors;
}

QColor colorFromColorType(int colorLabel)
{
    static constexpr std::array<QRgb, 7> labels{0xf25f5c, 0xf59a3c, 0xf2cf4a, 0x5cc26e, 0x4b9bf5, 0xb57be8, 0x9a9ea7};
    // Labels count from 1, so 1 takes the first entry. Anything outside 1 to 7 gives an invalid
    // colour, which callers can test with `isValid`.
    return colorLabel >= 1 && colorLabel <= 7 ? QColor(labels[colorLabel - 1]) : QColor();
}

QColor assetTypeColor(int assetType)
{
    static constexpr std::array<QRgb, 5> types{0x5b93f0, 0x56c07a, 0xf2ae3d, 0xb57be8, 0x8a8f99};
    // Types 0 to 3 have their own colour; any other number, negative ones included, takes the last
    // entry.
    return types[assetType >= 0 && assetType < 4 ? assetType : 4];
}

QFont font(Font font)
{
    const auto make = [](int pixels, QFont::Weight weight, const QString& family = "Inter") {
        QFont made(family);
        made.setPixelSize(pixels);
        made.setWeight(weight);
        made.setHintingPreference(QFont::PreferVerticalHinting);
        return made;
    };
    switch (font) {
    case Font::Strong:
        return make(12, QFont::DemiBold);
    case Font::Small:
        return make(11, QFont::Normal);
    case Font::Section: {
        QFont section = make(10, QFont::DemiBold);
        section.setCapitalization(QFont::AllUppercase);
        section.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
        return section;
    }
    case Font::Title:
        return make(15, QFont::DemiBold);
    case Font::Display:
        return make(22, QFont::Medium);
    case Font::Timecode:
        return make(12, QFont::Normal, "JetBrains Mono");
    // Leaves the switch for the return below, which also serves as the fallback.
    case Font::Body:
        break;
    }
    return make(12, QFont::Normal);
}

QIcon icon(const QString& name, const QColor& color)
{
    return name.isEmpty() ? QIcon() : QIcon(new TintedIcon(name, color));
}

QImage iconImage(const QString& name, const QColor& color, int side)
{
    // At least one pixel, since an image of no size is null and can't be painted on.
    QImage image(std::max(side, 1), std::max(side, 1), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const auto [plain, badge] = iconAndBadge(name);
    QSvgRenderer renderer(":/icons/" + plain + ".svg");
    QSvgRenderer badgeRenderer;
    // The badge is loaded inside the condition, and only when there is one. A missing file yields
    // the transparent image, which `iconPixmap` caches like any other, so the message isn't
    // repeated while that entry lasts.
    if (!renderer.isValid() || (!badge.isEmpty() && !badgeRenderer.load(":/icons/" + badge + ".svg"))) {
        logLine("There is no icon named %@", name);
        return image;
    }
    QPainter painter(&image);
    if (badge.isEmpty()) {
        renderer.render(&painter);
    } else {
        // The icon gives up its corner to the badge, with a gap around it that keeps the two apart.
        const QRectF whole = image.rect();
        renderer.render(&painter, QRectF(whole.topLeft(), whole.size() * kBadgedIconShare));
        const QSizeF badgeSize = whole.size() * kBadgeShare;
        const QRectF corner(whole.bottomRight() - QPointF(badgeSize.width(), badgeSize.height()), badgeSize);
        const qreal gap = whole.width() * kBadgeGapShare;
        painter.setRenderHint(QPainter::Antialiasing);
        // Clear wipes whatever the shape covers, whatever the brush's colour; the brush is there
        // only so that the inside is filled.
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawRoundedRect(corner.adjusted(-gap, -gap, gap, gap), 2 * gap, 2 * gap);
        // Back to normal drawing, or the badge would be wiped out as well.
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        badgeRenderer.render(&painter, corner);
    }
    // Keeps the alpha of what has been drawn and takes the colour from the fill, so the SVG's own
    // colours don't matter and soft edges stay soft. It comes last, to tint the icon and badge
    // together.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), color);
    return image;
}

QString badgedIconName(const QString& name, const QString& badge)
{
    return badge.isEmpty() ? name : name + kBadgeSeparator + badge;
}

std::pair<QString, QString> iconAndBadge(const QString& name)
{
    // Undoes `badgedIconName`: "a+b" gives "a" and "b", and a name without the separator comes
    // back whole with an empty badge.
    const qsizetype separator = name.indexOf(kBadgeSeparator);
    return separator < 0 ? std::pair(name, QString()) : std::pair(name.left(separator), name.mid(separator + 1));
}

void paintIcon(QPainter& painter, const QRect& rect, const QString& name, const QColor& color)
{
    const int side = std::min(rect.width(), rect.height());
    if (name.isEmpty() || side <= 0)
        return;
    const QRect square = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, {side, side}, rect);
    // The pixmap is made in device pixels and drawn into logical ones: a side of 16 at a ratio of
    // 2 uses a pixmap of 32, which stays sharp.
    painter.drawPixmap(square, iconPixmap(name, color, qRound(side * painter.device()->devicePixelRatioF())));
}

void paintRounded(QPainter& painter, const QRectF& rect, const QColor& fill, const QColor& border, qreal radius)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(fill.isValid() ? QBrush(fill) : QBrush());
    painter.setPen(border.isValid() ? QPen(border) : QPen(Qt::NoPen));
    // A one-pixel pen is centred on its path, so moving in by half a pixel puts the border on
    // whole pixels and inside `rect`. Without a border the fill takes the full rectangle.
    painter.drawRoundedRect(border.isValid() ? rect.adjusted(0.5, 0.5, -0.5, -0.5) : rect, radius, radius);
    painter.restore();
}

QSize badgeSize(const QString& text)
{
    // Six pixels of room on either side of the text, and at least 18 in all: a text 30 wide gives
    // 42, one 4 wide gives 18. It measures with the font that `paintBadge` draws with, so the two
    // have to stay the same.
    return {std::max(18, QFontMetrics(badgeFont()).horizontalAdvance(text) + 12), 16};
}

void paintBadge(QPainter& painter, const QRect& rect, const QString& text, const QColor& fill)
{
    // Half the height as the radius makes the ends round. Without a valid fill the badge is a
    // faint white, and its text takes the normal colour and not the bright one.
    paintRounded(painter, rect, fill.isValid() ? fill : QColor(255, 255, 255, 26), {}, rect.height() / 2.0);
    painter.save();
    painter.setFont(badgeFont());
    painter.setPen(fill.isValid() ? colors().brightText : colors().text);
    painter.drawText(rect, Qt::AlignCenter, text);
    painter.restore();
}

} // namespace look
