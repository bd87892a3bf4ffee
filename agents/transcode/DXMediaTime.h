#pragma once

#include <QString>

namespace transcode {

/// A time as ffmpeg prints it: "01:02:03.45".
struct DXMediaTime {
    qint64 hour = 0;
    qint64 minute = 0;
    qint64 second = 0;
    double fraction = 0;

    /// The first time in the text; zero when there is none.
    static DXMediaTime mediaTimeWithTimeString(const QString& text);

    /// Seconds.
    double floatValue() const { return double(hour) * 3600 + double(minute) * 60 + double(second) + fraction; }

    /// How much of `whole` this is; all of it, when that is zero.
    double divideWithTime(const DXMediaTime& whole) const;
};

} // namespace transcode
