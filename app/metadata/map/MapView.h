#pragma once

#include "app/metadata/map/MapTiles.h"

#include <QVariantAnimation>
#include <QWidget>

/// Stored: the values are fixed.
enum class MapType { Standard = 0, Satellite = 1, Hybrid = 2 };

/// A pin.
struct DXMapAnnotation {
    QString id;
    QPointF position; ///< See `Mercator.h`.
    QString title;
    QString subtitle;
};

/// A map with pins, which is dragged and zoomed by pointer or keys. Where there are no tiles it shows coastlines.
class MapView : public QWidget {
    Q_OBJECT

public:
    /// What is in view, in the units of `Mercator.h`.
    struct Region {
        QPointF center{0.5, 0.45};
        double span = 0.6; ///< Across the shorter side.
    };

    MapView();

    MapType mapType() const { return m_type; }
    void setMapType(MapType type);

    const QList<DXMapAnnotation>& annotations() const { return m_pins; }
    void setAnnotations(QList<DXMapAnnotation> pins);

    /// Null when no pin has that ID.
    const DXMapAnnotation* annotationWithID(const QString& id) const;

    /// The selected pin shows its title. An ID that no pin has selects none.
    void selectAnnotation(const QString& id);
    const DXMapAnnotation* selectedAnnotation() const { return annotationWithID(m_selectedID); }

    /// Where the map is, or is gliding to.
    const Region& region() const { return m_target; }
    void centerOn(const QPointF& position) { glideTo({position, m_target.span}); }
    void showBounds(const QRectF& bounds);
    void showAllAnnotations();
    void zoomBy(double factor) { glideTo({m_target.center, m_target.span / factor}); }

    /// Where a place is drawn now.
    QPointF toView(const QPointF& position) const;

signals:
    void annotationClicked(const QString& id);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    double worldSize() const; ///< In points.
    QRectF visibleWorld() const;
    Region zoomedAt(const QPointF& point, double factor) const;
    void jumpTo(const Region& region);
    void glideTo(const Region& region);
    const DXMapAnnotation* annotationAt(const QPointF& point) const;

    void paintCoastlines(QPainter& painter) const;
    bool paintTiles(QPainter& painter, const QString& pattern, QStringList& missing) const;
    void paintCallout(QPainter& painter, const DXMapAnnotation& pin) const;
    void paintCredit(QPainter& painter, const QString& credit) const;

    MapType m_type = MapType::Standard;
    QList<DXMapAnnotation> m_pins;
    QString m_selectedID;
    Region m_shown;
    Region m_start;
    Region m_target;
    QVariantAnimation m_glide;
    MapTiles m_tiles;
    QPointF m_lastPointer;
    bool m_isPanning = false;
};
