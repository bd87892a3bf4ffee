#include "app/interchange/formats/DXFCPXTime.h"

#include "platform/Values.h"

#include <limits>

namespace interchange {
namespace {

/// Some 136 years: no medium runs that long, so such a time can only be made up, and its count of frames or samples
/// would no longer fit in 64 bits.
constexpr qint64 kLongestSeconds = qint64(1) << 32;

} // namespace

std::optional<DXFCPXTime> DXFCPXTime::parse(QString text)
{
    const QStringList parts = text.remove('s').split('/');
    if (parts.size() > 2)
        return std::nullopt;
    const auto value = values::integerFrom(parts[0]);
    const auto scale = parts.size() == 2 ? values::integerFrom(parts[1]) : std::optional<qint64>(1);
    if (!value || !scale || *scale < 1 || *scale > std::numeric_limits<qint32>::max())
        return std::nullopt;
    if (const qint64 seconds = *value / *scale; seconds >= kLongestSeconds || seconds <= -kLongestSeconds)
        return std::nullopt;
    return DXFCPXTime{*value, *scale};
}

QString DXFCPXTime::stringValue() const
{
    if (timeValue == 0 || timeScale == 1)
        return QString::number(timeValue) + 's';
    return QStringLiteral("%1/%2s").arg(timeValue).arg(timeScale);
}

} // namespace interchange
