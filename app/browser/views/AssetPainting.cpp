#include "app/browser/views/AssetPainting.h"

#include "app/browser/search/AssetPresentation.h"
#include "app/browser/search/DXThumbnailItem.h"
#include "app/browser/views/ViewOptions.h"
#include "catalog-client/core/DXAsset.h"
#include "platform/Texts.h"

using presentation::Online;

namespace views {
namespace {

constexpr int kTileCacheBytes = 48 << 20;
constexpr int kShadeHeight = 34;
constexpr int kLabelSide = 9;
constexpr int kDotSide = 7;
constexpr int kEdgeWidth = kTileRadius + 2; ///< How far a tile's hairline and rounded corners reach in.

QRect centred(const QSize& size, const QRect& rect)
{
    return QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, rect);
}

/// Qt's raster engine splits a fill or a picture taller than about a hundred lines between the threads of its pool,
/// and waits for them. For a tile, handing over costs more than it saves, and much more while other programs keep the
/// processors busy; drawing in lower bands keeps the work on this thread.
constexpr int kBandLines = 64;

void inBands(QPainter& painter, const QRect& area, const std::function<void()>& draw)
{
    const qreal pixelRatio = painter.device()->devicePixelRatioF() * painter.worldTransform().m22();
    const int band = std::max(1, int(kBandLines / std::max(pixelRatio, 1.0)));
    if (area.height() <= band)
        return draw();
    for (int top = area.top(); top <= area.bottom(); top += band) {
        painter.save();
        painter.setClipRect(QRect(area.left(), top, area.width(), band), Qt::IntersectClip);
        draw();
        painter.restore();
    }
}

void drawInBands(QPainter& painter, const QPoint& at, const QImage& image)
{
    inBands(painter, QRect(at, image.deviceIndependentSize().toSize()), [&] { painter.drawImage(at, image); });
}

enum class Layer { Well, Glass, ShadedGlass, Tile, ShadedTile };

struct LayerKey {
    Layer layer;
    qint64 image; ///< The picture's cache key, for a tile.
    QSize size;
    qreal pixelRatio;
    bool operator==(const LayerKey&) const = default;
};

size_t qHash(const LayerKey& key, size_t seed = 0)
{
    return qHashMulti(seed, int(key.layer), key.image, key.size.width(), key.size.height(), key.pixelRatio);
}

/// Tiles that the cache has let go and that nothing else holds, for the next ones of their size. Each screen of new
/// pictures makes tiles of about a hundred kilobytes and drops as many of the oldest: a new image would fault its
/// pages in anew and need a paint engine of its own, which together cost about as much as scaling a picture into it.
constexpr qsizetype kSpareTiles = 16;

QList<QImage>& spareTiles()
{
    static QList<QImage> spares;
    return spares;
}

/// An image of that size in pixels, whose pixels are left as they were.
QImage blankTile(const QSize& pixels)
{
    QList<QImage>& spares = spareTiles();
    for (qsizetype spare = spares.size() - 1; spare >= 0; --spare) {
        if (spares[spare].size() == pixels)
            return spares.takeAt(spare);
    }
    return {pixels, QImage::Format_ARGB32_Premultiplied};
}

/// A layer in the cache, which hands its image back when it is dropped.
struct CachedLayer {
    QImage image;
    ~CachedLayer()
    {
        if (image.isDetached() && spareTiles().size() < kSpareTiles)
            spareTiles().append(std::move(image));
    }
};

/// A picture of a tile's size, which `draw` paints on `ground` the first time that it is asked for. Without a ground,
/// `draw` covers every pixel itself.
QImage cachedLayer(const LayerKey& key, const std::function<void(QPainter&)>& draw,
                   const std::optional<QColor>& ground = QColor(Qt::transparent))
{
    // The spares outlive the cache, which hands them its images as it ends.
    [[maybe_unused]] static const QList<QImage>& spares = spareTiles();
    static QCache<LayerKey, CachedLayer> layers(kTileCacheBytes);
    if (const CachedLayer* known = layers.object(key))
        return known->image;
    QImage layer = blankTile(key.size * key.pixelRatio);
    layer.setDevicePixelRatio(key.pixelRatio);
    if (ground)
        layer.fill(*ground);
    QPainter painter(&layer);
    draw(painter);
    painter.end();
    layers.insert(key, new CachedLayer{layer}, layer.sizeInBytes());
    return layer;
}

QImage wellLayer(const QSize& size, qreal pixelRatio)
{
    return cachedLayer({Layer::Well, 0, size, pixelRatio}, [&](QPainter& painter) {
        look::paintRounded(painter, QRect({}, size), look::colors().raised, {}, kTileRadius);
    });
}

/// What lies over every picture: a hairline, and the shade.
QImage glassLayer(const QSize& size, qreal pixelRatio, bool shaded)
{
    return cachedLayer({shaded ? Layer::ShadedGlass : Layer::Glass, 0, size, pixelRatio}, [&](QPainter& painter) {
        if (shaded) {
            QLinearGradient shade(0, size.height() - kShadeHeight, 0, size.height());
            shade.setStops({{0, QColor(0, 0, 0, 0)}, {1, QColor(0, 0, 0, 170)}});
            painter.fillRect(0, size.height() - kShadeHeight, size.width(), kShadeHeight, shade);
        }
        look::paintRounded(painter, QRect({}, size), {}, look::colors().hover, kTileRadius);
    });
}

/// The painter's own filter is clean down to half the size, so a larger picture is halved first. `QImage::scaled` would
/// make the window thread wait for a thread pool.
void paintScaled(QPainter& painter, const QRect& rect, QImage image)
{
    while (image.width() > 2 * rect.width() * painter.device()->devicePixelRatioF()) {
        QImage half((image.size() / 2).expandedTo({1, 1}), QImage::Format_ARGB32_Premultiplied);
        half.fill(Qt::transparent);
        QPainter halving(&half);
        halving.setRenderHint(QPainter::SmoothPixmapTransform);
        inBands(halving, half.rect(), [&] { halving.drawImage(half.rect(), image); });
        halving.end();
        image = half;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    inBands(painter, rect, [&] { painter.drawImage(rect, image); });
}

/// Draws a picture of the rectangle's size over the parts of it only, in bands.
void drawParts(QPainter& painter, const QImage& image, std::initializer_list<QRect> parts)
{
    for (const QRect& part : parts) {
        painter.save();
        painter.setClipRect(part, Qt::IntersectClip);
        inBands(painter, part, [&] { painter.drawImage(QPoint(), image); });
        painter.restore();
    }
}

/// The size of a picture in a tile of `size`.
QSize fittedSize(const QSize& size, const QImage& image)
{
    const QSize fitted = image.size().scaled(size.boundedTo(image.size()), Qt::KeepAspectRatio).expandedTo({1, 1});
    // A sliver of the well would look like a flaw.
    return (size - fitted).width() + (size - fitted).height() <= 2 ? size : fitted;
}

/// Draws on the colour of the well.
void renderTile(QPainter& painter, const QSize& size, const QImage& image, bool shaded)
{
    const qreal pixelRatio = painter.device()->devicePixelRatioF();
    paintScaled(painter, centred(fittedSize(size, image), QRect({}, size)), image);
    const QImage glass = glassLayer(size, pixelRatio, shaded);
    const QImage well = wellLayer(size, pixelRatio);

    // Away from the edges and the shade, the glass is clear and the well opaque: only the edges change. Their parts
    // meet on whole pixels only at a whole pixel ratio, and a small tile is all edge.
    const int width = size.width();
    const int height = size.height();
    const int lower = std::max(kEdgeWidth, shaded ? kShadeHeight : 0);
    const int side = height - kEdgeWidth - lower;
    if (pixelRatio != std::trunc(pixelRatio) || width <= 2 * kEdgeWidth || side <= 0) {
        drawInBands(painter, {}, glass);
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn); // rounds the corners
        return drawInBands(painter, {}, well);
    }
    drawParts(painter, glass,
              {QRect(0, 0, width, kEdgeWidth), QRect(0, height - lower, width, lower),
               QRect(0, kEdgeWidth, kEdgeWidth, side), QRect(width - kEdgeWidth, kEdgeWidth, kEdgeWidth, side)});
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    const QSize corner(kEdgeWidth, kEdgeWidth);
    drawParts(painter, well,
              {QRect({0, 0}, corner), QRect({width - kEdgeWidth, 0}, corner), QRect({0, height - kEdgeWidth}, corner),
               QRect({width - kEdgeWidth, height - kEdgeWidth}, corner)});
}

/// How many lines of text are kept shaped: a few screens of captions and rows.
constexpr int kMostShapedLines = 2'000;

/// What decides how a line of text is laid out.
struct LineKey {
    QString text;
    QFont font;
    QFont painted; ///< The painter's, which the font is resolved against: a shortened line is measured in it.
    int width;
    int alignment;
    int elide;
    Qt::LayoutDirection direction;
    int dpiX;
    int dpiY;
    bool operator==(const LineKey&) const = default;
};

size_t qHash(const LineKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.text, key.font, key.painted, key.width, key.alignment, key.elide, int(key.direction),
                      key.dpiX, key.dpiY);
}

/// A line shaped for its width: laid out as it is drawn when it fits, else shortened.
struct ShapedLine {
    std::unique_ptr<QTextLayout> layout;
    qreal height = 0;
    bool fits = false;
    QString elided;
};

/// Measuring a text shapes it, and so does drawing it, which costs more than the drawing itself. A caption is painted
/// again with each scroll and each new page that shows its asset, so a line is shaped once for what decides its layout
/// and drawn as it was measured.
const ShapedLine& shapedLine(QPainter& painter, int width, const QString& text, const QFont& font,
                             Qt::Alignment alignment, Qt::TextElideMode elide)
{
    static QCache<LineKey, ShapedLine> lines(kMostShapedLines);
    // A font that was added or removed may change what every line is drawn with.
    [[maybe_unused]] static const QMetaObject::Connection cleared =
        QObject::connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, [] { lines.clear(); });
    QPaintDevice* device = painter.device();
    LineKey key{text,
                font,
                painter.font(),
                width,
                int(alignment & Qt::AlignHorizontal_Mask),
                int(elide),
                painter.layoutDirection(),
                device->logicalDpiX(),
                device->logicalDpiY()};
    if (const ShapedLine* known = lines.object(key))
        return *known;
    auto shaped = std::make_unique<ShapedLine>();
    if (!text.contains('\n') && !text.contains('\r')) {
        auto layout = std::make_unique<QTextLayout>(text, font, device);
        QTextOption option(alignment & Qt::AlignHorizontal_Mask);
        option.setWrapMode(QTextOption::NoWrap);
        option.setTextDirection(painter.layoutDirection());
        layout->setTextOption(option);
        layout->setCacheEnabled(true);
        layout->beginLayout();
        QTextLine line = layout->createLine();
        line.setLineWidth(width);
        layout->endLayout();
        if (line.naturalTextWidth() <= width) {
            shaped->height = line.height();
            shaped->fits = true;
            shaped->layout = std::move(layout);
        }
    }
    if (!shaped->fits)
        shaped->elided = painter.fontMetrics().elidedText(text, elide, width);
    ShapedLine* kept = shaped.release();
    lines.insert(std::move(key), kept);
    return *kept;
}

/// What a disc's picture is drawn from.
struct DiscKey {
    QRgb color;
    int side;
    qreal pixelRatio;
    bool operator==(const DiscKey&) const = default;
};

size_t qHash(const DiscKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.color, key.side, key.pixelRatio);
}

/// A disc of `side` and its colour, centred in the rectangle. The cells draw a few of the same discs each: one is drawn
/// once onto a clear picture, which is then blended where each goes. That gives the same pixels as drawing each disc
/// where it goes, as the disc's edge is covered alike wherever it lands on whole pixels, and blending a colour by that
/// cover is blending the picture that holds it.
void paintDisc(QPainter& painter, const QRect& rect, const QColor& color, int side)
{
    const QRect disc = centred({side, side}, rect);
    const qreal pixelRatio = painter.device()->devicePixelRatioF();
    const QTransform& transform = painter.worldTransform();
    const bool isWhole = pixelRatio == std::trunc(pixelRatio) && transform.type() <= QTransform::TxTranslate &&
                         transform.dx() == std::trunc(transform.dx()) && transform.dy() == std::trunc(transform.dy());
    if (!isWhole || painter.paintEngine()->type() != QPaintEngine::Raster || painter.opacity() != 1 ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return look::paintRounded(painter, disc, color, {}, side / 2.0);
    static QHash<DiscKey, QImage> discs; // the labels' and lights' few colours, at a size or two
    const DiscKey key{color.rgba(), side, pixelRatio};
    auto known = discs.constFind(key);
    if (known == discs.cend()) {
        QImage made(QSize(side, side) * pixelRatio, QImage::Format_ARGB32_Premultiplied);
        made.setDevicePixelRatio(pixelRatio);
        made.fill(Qt::transparent);
        QPainter onDisc(&made);
        look::paintRounded(onDisc, QRect(0, 0, side, side), color, {}, side / 2.0);
        onDisc.end();
        known = discs.insert(key, made);
    }
    painter.drawImage(disc.topLeft(), *known);
}

bool showsPreviewLight(const client::AssetPtr& asset, const ViewOptions& options)
{
    return asset->type() == MediaType::Video && options.isPreviewReady(asset);
}

} // namespace

Duplication duplicationOf(const DXThumbnailItem& item)
{
    if (!item.asset()->isDuplicated())
        return Duplication::None;
    switch (item.asset()->importStatus()) {
    case client::ImportStatus::Running:
        return Duplication::Working;
    case client::ImportStatus::Failed:
        return Duplication::Failed;
    default:
        return Duplication::None;
    }
}

double duplicationProgress(const DXThumbnailItem& item)
{
    return item.duplicateStatus() ? std::clamp(item.duplicateStatus()->progress / 100, 0.0, 1.0) : 0;
}

bool isOffline(const DXThumbnailItem& item)
{
    return presentation::online(item.asset()) == Online::No && duplicationOf(item) == Duplication::None;
}

void paintTile(QPainter& painter, const QRect& rect, const QImage& image, bool shaded)
{
    const qreal pixelRatio = painter.device()->devicePixelRatioF();
    if (image.isNull())
        return drawInBands(painter, rect.topLeft(), wellLayer(rect.size(), pixelRatio));
    const LayerKey key{shaded ? Layer::ShadedTile : Layer::Tile, image.cacheKey(), rect.size(), pixelRatio};
    const auto render = [&](QPainter& onTile) { renderTile(onTile, rect.size(), image, shaded); };
    // An opaque picture that fills the tile on whole pixels leaves none of the well's colour to be seen.
    const bool covers = !image.hasAlphaChannel() && fittedSize(rect.size(), image) == rect.size() &&
                        pixelRatio == std::trunc(pixelRatio);
    const auto ground = covers ? std::nullopt : std::optional(look::colors().raised);
    drawInBands(painter, rect.topLeft(), cachedLayer(key, render, ground));
}

void dimTile(QPainter& painter, const QRect& rect, double strength)
{
    QColor veil = look::colors().content;
    veil.setAlphaF(float(0.7 * strength));
    look::paintRounded(painter, rect, veil, {}, kTileRadius);
}

void paintOffline(QPainter& painter, const QRect& tile)
{
    const QString text = LocalizedString("views.offline");
    const QSize badge = look::badgeSize(text) + QSize(4, 2);
    if (tile.width() >= badge.width() * 2)
        look::paintBadge(painter, centred(badge, tile), text, look::colors().danger.darker(130));
    else
        look::paintIcon(painter, centred({16, 16}, tile), "slash-circle", look::colors().danger);
}

void paintFailure(QPainter& painter, const QRect& tile)
{
    look::paintIcon(painter, centred({20, 20}, tile), "exclamation-triangle-fill", look::colors().warning);
}

void paintStatusLights(QPainter& painter, const QRect& tile, const client::AssetPtr& asset, const ViewOptions& options)
{
    if (!options.isPreviewReady)
        return;
    QList<QColor> lights;
    if (const Online online = presentation::online(asset); online != Online::Unknown)
        lights << (online == Online::Yes ? look::colors().accent : look::colors().danger);
    if (showsPreviewLight(asset, options))
        lights << look::colors().success;

    constexpr int kPitch = 11;
    const QPoint corner = tile.topLeft() + QPoint(3, 3);
    look::paintRounded(painter, QRect(corner, QSize(kPitch, kPitch * int(lights.size()))), QColor(0, 0, 0, 180));
    for (int light = 0; light < lights.size(); ++light)
        paintDot(painter, {corner.x(), corner.y() + light * kPitch, kPitch, kPitch}, lights[light]);
}

QStringList statusLightTexts(const client::AssetPtr& asset, const ViewOptions& options)
{
    if (!options.isPreviewReady)
        return {};
    QStringList texts;
    if (const Online online = presentation::online(asset); online != Online::Unknown)
        texts << LocalizedString(online == Online::Yes ? "meta.check.online" : "meta.check.offline");
    if (asset->type() == MediaType::Video) {
        const bool isReady = showsPreviewLight(asset, options);
        texts << LocalizedString(isReady ? "item.preview.file.ready" : "item.preview.file.not.ready");
    }
    return texts;
}

void paintText(QPainter& painter, const QRect& rect, const QString& text, const QFont& font, const QColor& color,
               Qt::Alignment alignment, Qt::TextElideMode elide)
{
    if (text.isEmpty())
        return;
    painter.setFont(font);
    painter.setPen(color);
    const ShapedLine& shaped = shapedLine(painter, rect.width(), text, font, alignment, elide);
    if (shaped.fits)
        return shaped.layout->draw(&painter, QPointF(rect.x(), rect.y() + (rect.height() - shaped.height) / 2));
    painter.drawText(rect, int(alignment | Qt::AlignVCenter) | Qt::TextSingleLine, shaped.elided);
}

void paintMark(QPainter& painter, const QRect& rect, const QString& icon, const QColor& color)
{
    look::paintIcon(painter, centred({kMarkSide, kMarkSide}, rect), icon, color);
}

void paintFlag(QPainter& painter, const QRect& rect, bool flagged, const QColor& unflaggedColor)
{
    paintMark(painter, rect, flagged ? "flag-fill" : "flag", flagged ? look::colors().danger : unflaggedColor);
}

void paintColorLabel(QPainter& painter, const QRect& rect, const client::AssetPtr& asset)
{
    if (const QColor color = look::colorFromColorType(int(asset->colorType())); color.isValid())
        paintDisc(painter, rect, color, kLabelSide);
}

void paintDot(QPainter& painter, const QRect& rect, const QColor& color)
{
    paintDisc(painter, rect, color, kDotSide);
}

int paintExtension(QPainter& painter, const QRect& rect, const client::AssetPtr& asset, Qt::Alignment side)
{
    const QString text = asset->fileExtension().toUpper();
    if (text.isEmpty())
        return 0;
    const QSize size = look::badgeSize(text).boundedTo(rect.size());
    look::paintBadge(painter, QStyle::alignedRect(Qt::LeftToRight, side | Qt::AlignVCenter, size, rect), text);
    return size.width();
}

void paintLoadMore(QPainter& painter, const QRect& rect, bool highlighted)
{
    const look::Colors& colors = look::colors();
    look::paintRounded(painter, rect, highlighted ? colors.control : colors.window, colors.line, kTileRadius);
    paintText(painter, rect, LocalizedString("views.load.more"), look::font(look::Font::Strong),
              highlighted ? colors.brightText : colors.secondaryText, Qt::AlignHCenter);
}

} // namespace views
