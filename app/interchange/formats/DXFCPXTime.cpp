#include "app/interchange/formats/DXFCPXTime.h"

#include "platform/Values.h"

namespace interchange {

std::optional<DXFCPXTime> DXFCPXTime::parse(QString text)
{
    const QStringList parts = text.remove('s').split('/');
    if (parts.size() > 2)
        return std::nullopt;
    return DXFCPXTime{values::toInteger(parts[0]), parts.size() == 2 ? values::toInteger(parts[1]) : 1};
}

QString DXFCPXTime::stringValue() const
{
    if (timeValue == 0 || timeScale == 1)
        return QString::number(timeValue) + 's';
    return QStringLiteral("%1/%2s").arg(timeValue).arg(timeScale);
}

} // namespace interchange
