#pragma once

#include "app/Utils/Notifications.h"
#include "controls/Look.h"

struct ViewOptions;

/// The parts that the grid, the hybrid rows and the list are drawn from.
namespace views {

inline constexpr int kMarkSide = 13; ///< Of the small icons on thumbnails and in rows.
inline constexpr int kTileRadius = 4;

/// Where the copy of a duplicated asset stands.
enum class Duplication { None, Working, Failed };
Duplication duplicationOf(const DXThumbnailItem& item);
double duplicationProgress(const DXThumbnailItem& item); ///< From 0 to 1.

/// Whether the master is known to be missing. An unfinished duplicate has none yet, and does not count.
bool isOffline(const DXThumbnailItem& item);

/// A rounded well with the picture in it, never larger than its own size. `shaded` darkens the lower edge, for marks
/// to stand on. A null image leaves the well empty.
void paintTile(QPainter& painter, const QRect& rect, const QImage& image, bool shaded = false);

/// Fades a tile, by 0 to 1.
void dimTile(QPainter& painter, const QRect& rect, double strength = 1);

/// What lies over the tile of an asset whose master is missing, and of a duplicate that failed.
void paintOffline(QPainter& painter, const QRect& tile);
void paintFailure(QPainter& painter, const QRect& tile);

/// The lights of `ViewOptions::isPreviewReady`, in the tile's upper left corner, and what they mean in words.
void paintStatusLights(QPainter& painter, const QRect& tile, const client::AssetPtr& asset, const ViewOptions& options);
QStringList statusLightTexts(const client::AssetPtr& asset, const ViewOptions& options);

/// One line, centred in the height and shortened to fit.
void paintText(QPainter& painter, const QRect& rect, const QString& text, const QFont& font, const QColor& color,
               Qt::Alignment alignment = Qt::AlignLeft, Qt::TextElideMode elide = Qt::ElideRight);

// Marks, centred in the rectangle.
void paintMark(QPainter& painter, const QRect& rect, const QString& icon, const QColor& color);
void paintFlag(QPainter& painter, const QRect& rect, bool flagged, const QColor& unflaggedColor);
void paintColorLabel(QPainter& painter, const QRect& rect, const client::AssetPtr& asset);
void paintDot(QPainter& painter, const QRect& rect, const QColor& color);

/// The extension in capitals, at one side of the rectangle. Gives the width that it took.
int paintExtension(QPainter& painter, const QRect& rect, const client::AssetPtr& asset, Qt::Alignment side);

/// The marker that offers the next page.
void paintLoadMore(QPainter& painter, const QRect& rect, bool highlighted);

} // namespace views
