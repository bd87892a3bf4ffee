#include "app/interchange/formats/DXFCPXTime.h"

#include <cerrno>
#include <cstdlib>
#include <limits>

namespace interchange {
namespace {

/// Some 136 years: no medium runs that long, so such a time can only be made up, and its count of frames or samples
/// would no longer fit in 64 bits.
constexpr qint64 kLongestSeconds = qint64(1) << 32;

/// The leading integer of a part, where no digits count as 0. Nothing for one beyond 64 bits.
std::optional<qint64> integerOf(const QString& part)
{
    const QByteArray bytes = part.toLatin1();
    char* end = nullptr;
    errno = 0;
    const qint64 number = std::strtoll(bytes.constData(), &end, 10);
    if (errno == ERANGE)
        return std::nullopt;
    return end == bytes.constData() ? 0 : number;
}

} // namespace

std::optional<DXFCPXTime> DXFCPXTime::parse(QString text)
{
    const QStringList parts = text.remove('s').split('/');
    if (parts.size() > 2)
        return std::nullopt;
    const auto value = integerOf(parts[0]);
    const auto scale = parts.size() == 2 ? integerOf(parts[1]) : std::optional<qint64>(1);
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
