#pragma once

#include <QString>

#include <optional>

namespace interchange {

/// A time of FCPXML: a rational number of seconds, which is never reduced.
struct DXFCPXTime {
    qint64 timeValue = 0;
    qint64 timeScale = 1; ///< Units in a second.

    bool operator==(const DXFCPXTime&) const = default;

    /// Reads "10s" or "1001/30000s". Nothing for a part that is not a decimal integer ("abc", ""), for more than two
    /// parts, for a scale below 1 or beyond 32 bits, and for a time of 2^32 seconds (136 years) or more either way.
    static std::optional<DXFCPXTime> parse(QString text);

    /// "0s", "10s" or "1001/30000s".
    QString stringValue() const;

    /// 0 without a usable scale.
    double seconds() const { return timeScale < 1 ? 0 : double(timeValue) / double(timeScale); }

    DXFCPXTime operator*(qint64 count) const { return {timeValue * count, timeScale}; }
};

} // namespace interchange
