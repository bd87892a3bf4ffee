/*
 * Reads a clock time with a fraction out of text, and divides one such time by another for a share
 * that stays defined when the divisor is zero.
 */
#include "agents/transcode/DXMediaTime.h"

#include <QRegularExpression>

namespace transcode {

DXMediaTime DXMediaTime::mediaTimeWithTimeString(const QString& text)
{
    static const QRegularExpression pattern("([0-9]+):([0-9]+):([0-9]+).([0-9]+)");
    const QRegularExpressionMatch match = pattern.match(text);
    // Without a match every captured text is empty and converts to 0. The fraction's digits go
    // behind "0.", so "5" means 0.5 and "05" means 0.05.
    return {match.captured(1).toLongLong(), match.captured(2).toLongLong(), match.captured(3).toLongLong(),
            QString("0." + match.captured(4)).toDouble()};
}

double DXMediaTime::divideWithTime(const DXMediaTime& whole) const
{
    return whole.floatValue() == 0 ? 1.0 : floatValue() / whole.floatValue();
}

} // namespace transcode
