/*
 * Projects geographic positions onto the unit square of web maps, and reads the embedded
 * coastlines into paths in that same projection. The shapefile is parsed record by record at the
 * first call of landMasses and then kept.
 */
#include "app/metadata/map/Mercator.h"

#include "platform/Files.h"

#include <cmath>
#include <numbers>

namespace mercator {
namespace {

constexpr double kFarthestLatitude = 85.0511;

/// One record of a polygon shapefile: its shape type and box, the starts of its rings, and its points.
QPainterPath readPolygon(const QByteArray& record)
{
    constexpr int kTypeAndBoxBytes = 36;
    QDataStream stream(record);
    // The contents of a record are little-endian, unlike the record headers, which readShapefile
    // reads in the stream's big-endian default.
    stream.setByteOrder(QDataStream::LittleEndian);
    stream.skipRawData(kTypeAndBoxBytes);
    qint32 ringCount = 0;
    qint32 pointCount = 0;
    stream >> ringCount >> pointCount;
    QList<qint32> ringStarts(ringCount);
    for (qint32& start : ringStarts)
        stream >> start;

    QPainterPath outline;
    for (qint32 index = 0; index < pointCount; ++index) {
        double longitude = 0;
        double latitude = 0;
        stream >> longitude >> latitude;
        // A ring start lifts the pen, so that no line joins one ring to the next.
        if (ringStarts.contains(index))
            outline.moveTo(project(latitude, longitude));
        else
            outline.lineTo(project(latitude, longitude));
    }
    return outline;
}

QList<QPainterPath> readShapefile(const QByteArray& file)
{
    constexpr int kHeaderBytes = 100;
    QDataStream stream(file);
    stream.skipRawData(kHeaderBytes);
    QList<QPainterPath> outlines;
    while (!stream.atEnd()) {
        qint32 number = 0;
        qint32 wordCount = 0;
        stream >> number >> wordCount;
        // Record lengths count 16-bit words, hence the factor of 2.
        outlines << readPolygon(stream.device()->read(2LL * wordCount));
    }
    return outlines;
}

} // namespace

QPointF project(double latitude, double longitude)
{
    // The projection runs to infinity at the poles. This limit makes the world a square, with y
    // from 0 to 1.
    const double radians = qDegreesToRadians(std::clamp(latitude, -kFarthestLatitude, kFarthestLatitude));
    return {0.5 + longitude / 360, 0.5 - std::asinh(std::tan(radians)) / (2 * std::numbers::pi)};
}

QRectF boundsOf(QList<QPointF> points)
{
    // The box begins after the widest stretch of longitudes without a point.
    std::ranges::sort(points, {}, &QPointF::x);
    qsizetype westmost = 0;
    // The first gap tried is the one across the date line. For x 0.05 and 0.95 it is 0.1, but the
    // inner gap is 0.9, so the box starts at 0.95 and the other point moves to 1.05.
    double widestGap = points.isEmpty() ? 0 : points.first().x() + 1 - points.last().x();
    for (qsizetype index = 1; index < points.size(); ++index) {
        if (const double gap = points[index].x() - points[index - 1].x(); gap > widestGap) {
            widestGap = gap;
            westmost = index;
        }
    }
    for (qsizetype index = 0; index < westmost; ++index)
        points[index].rx() += 1;
    return QPolygonF(points).boundingRect();
}

const QList<QPainterPath>& landMasses()
{
    // A failed read leaves an empty list, and the map then has no land to draw.
    static const QList<QPainterPath> outlines = readShapefile(files::read(":/map/GSHHS_c_L1.shp").valueOr({}));
    return outlines;
}

} // namespace mercator
