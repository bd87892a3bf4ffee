#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>

class QPainter;

/// The colours, fonts, sizes and icons of every window. Plain Qt widgets take them on by themselves.
namespace look {

/// The named colours. A program may install its own set.
struct Colors {
    // Surfaces, from the deepest up.
    QColor content{0x161719}; ///< Behind thumbnails, lists and players.
    QColor panel{0x1d1e21};   ///< The sidebar and the inspector.
    QColor window{0x242529};  ///< Bars, sheets and windows.
    QColor raised{0x2c2e33};  ///< Popovers, menus and cards.

    QColor field{0x18191b};          ///< Inside text fields.
    QColor control{0x393b42};        ///< The face of buttons.
    QColor line{0x34363c};           ///< Dividers and quiet borders.
    QColor border{0x474a52};         ///< Around fields, popovers and sheets.
    QColor hover{255, 255, 255, 16}; ///< Laid over whatever is under the pointer.
    QColor alternateRow{255, 255, 255, 6};

    QColor text{0xdddfe3};
    QColor secondaryText{0x9a9ea7};
    QColor disabledText{0x666a72};
    QColor brightText{0xffffff}; ///< On the accent colour and on selections.

    QColor accent{0x4b8bf5};
    QColor selection{0x2f5ca8};         ///< Selected rows of the view that has the focus.
    QColor inactiveSelection{0x393c44}; ///< Selected rows of other views.
    QColor success{0x56c07a};           ///< Online, done.
    QColor warning{0xf2ae3d};           ///< Working, flagged, rated.
    QColor danger{0xef6461};            ///< Offline, failed.
};

/// Gives the application its style, palette and font. Call it once, before the first widget is made.
void install(const Colors& colors = {});

const Colors& colors();

/// The colour of a label from 1 (red) to 7 (grey); invalid for 0 and any other value.
QColor colorFromColorType(int colorLabel);

/// The colour that stands for an asset type (0 to 4) in charts and usage bars.
QColor assetTypeColor(int assetType);

enum class Font {
    Body,
    Strong,
    Small,    ///< Subtitles, counts and hints.
    Section,  ///< The heading of a group of rows, in small capitals.
    Title,    ///< The heading of a sheet or an empty view.
    Display,  ///< Large figures.
    Timecode, ///< Fixed width.
};

QFont font(Font font);

inline constexpr int kControlHeight = 26;
inline constexpr int kRowHeight = 24;
inline constexpr int kBarHeight = 36; ///< The strips above and below a pane.
inline constexpr int kIconSize = 16;
inline constexpr int kRadius = 5;
inline constexpr int kSpacing = 8;      ///< Between controls.
inline constexpr int kMargin = 12;      ///< Inside panes and popovers.
inline constexpr int kSheetMargin = 20; ///< Inside sheets and windows.

/// A Bootstrap icon by name, such as "film" or "star-fill": sharp at any size. Without a colour it follows the text
/// colours, dimming when disabled and turning to the accent when switched on.
QIcon icon(const QString& name, const QColor& color = {});

/// The same as a square picture of `side` pixels. Any thread.
QImage iconImage(const QString& name, const QColor& color, int side);

/// The name of an icon that carries a smaller one in its lower right corner, such as a kind of file with the place
/// that it comes from. `icon`, `iconImage` and `paintIcon` draw it like any other.
QString badgedIconName(const QString& name, const QString& badge);

/// The names of an icon and of its badge, which is empty for an icon that has none.
std::pair<QString, QString> iconAndBadge(const QString& name);

/// Draws an icon centred in the rectangle, as large as fits. Cached, so fit for item delegates.
void paintIcon(QPainter& painter, const QRect& rect, const QString& name, const QColor& color);

/// Fills a rounded rectangle, with a hairline around it when `border` is valid.
void paintRounded(QPainter& painter, const QRectF& rect, const QColor& fill, const QColor& border = {},
                  qreal radius = kRadius);

/// The size of a badge, and the badge itself: a count in the sidebar, or a file extension on a thumbnail.
QSize badgeSize(const QString& text);
void paintBadge(QPainter& painter, const QRect& rect, const QString& text, const QColor& fill = {});

} // namespace look
