/*
 * Declares a proxy style whose overrides fall into two groups: those that paint and those that
 * tell Qt sizes, hints, rectangles and icons. The groups depend on each other, since the painting
 * code asks `subControlRect` where the parts lie.
 */
#pragma once

#include <QProxyStyle>

/// Draws Qt's own widgets flat and dark, in the colours of `look`. `look::install` puts it in place.
class SlateStyle : public QProxyStyle {
public:
    SlateStyle();

    using QProxyStyle::polish;
    // Runs the base polish first, then adjusts scroll bars and headers. The using-declaration
    // above keeps the palette and application overloads visible, which this override would
    // otherwise hide.
    void polish(QWidget* widget) override;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override;

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contents,
                           const QWidget* widget) const override;
    QRect subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const override;
    // Scroll bars are laid out entirely here; other controls start from the base style's
    // rectangle.
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget) const override;
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const override;
};
