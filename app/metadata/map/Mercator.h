#pragma once

#include <QPainterPath>
#include <QPointF>

/// The projection of web maps. The world is a square from (0, 0) in the north-west to (1, 1), and repeats sideways.
namespace mercator {

QPointF project(double latitude, double longitude);

/// The smallest box around the points, which may reach over the date line and so beyond 1.
QRectF boundsOf(QList<QPointF> points);

/// The outlines of the continents and larger islands, from the embedded coastlines.
const QList<QPainterPath>& landMasses();

} // namespace mercator
