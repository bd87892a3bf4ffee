/*
 * Keeps a frame number, a time value and a timecode in step at one frame rate. A setter stores
 * what it is given and names a source view, from which syncronizeBySourceType derives the others
 * by way of the frame number. The drop mode and the rate are set first, because the counting
 * behind the labels depends on both. Only the setFrameNumber that takes fields skips this step and
 * leaves the time value as it was.
 */
#include "platform/timecode/DXTimecode.h"

#include <algorithm>
#include <cmath>

DXTimecode DXTimecode::timecodeWithFrameRate(float rate, qint64 frameNumber, std::optional<bool> isDrop)
{
    DXTimecode result;
    result.m_isDrop = isDrop;
    result.setFrameRate(rate);
    result.setFrameNumber(frameNumber);
    return result;
}

DXTimecode DXTimecode::fromTimeValue(float rate, qint64 timeScale, qint64 timeValue, std::optional<bool> isDrop)
{
    DXTimecode result = timecodeWithFrameRate(rate, 0, isDrop);
    result.setTimeScale(timeScale);
    result.setTimeValue(timeValue);
    return result;
}

DXTimecode DXTimecode::fromFields(float rate, qint64 frameNumber, const timecode::Fields& fields)
{
    DXTimecode result = timecodeWithFrameRate(rate);
    result.setFrameNumber(frameNumber, fields);
    return result;
}

DXTimecode DXTimecode::fromClockTime(float rate, qint64 hours, qint64 minutes, qint64 seconds, double frameSeconds,
                                     bool isDrop)
{
    DXTimecode result = timecodeWithFrameRate(rate, 0, isDrop);
    // Cut, not rounded, so that a fraction below 1 stays within its second: 0.5 at 29.97 gives
    // frame 15 of 30.
    const auto frames = static_cast<qint64>(timecode::nominalRate(rate) * frameSeconds);
    const timecode::Fields fields{hours, minutes, seconds, frames};
    result.setFrameNumber(timecode::frameOfFields(fields, result.counting()), fields);
    result.m_frameSeconds = frameSeconds;
    return result;
}

qint64 DXTimecode::defaultTimeScaleForFrameRate(float rate)
{
    return static_cast<qint64>(std::ceil(rate * 100.0F));
}

void DXTimecode::setFrameRate(float rate)
{
    m_frameRate = rate;
    if (m_timeScale < 1)
        m_timeScale = defaultTimeScaleForFrameRate(rate);
    // A rate that rounds to 0 has no labels to count, so the other views stay as they are.
    if (timecode::nominalRate(rate) >= 1)
        syncronizeBySourceType(Source::FrameNumber);
}

void DXTimecode::setFrameNumber(qint64 frameNumber)
{
    m_frameNumber = frameNumber;
    syncronizeBySourceType(Source::FrameNumber);
}

void DXTimecode::setFrameNumber(qint64 frameNumber, const timecode::Fields& fields)
{
    m_frameNumber = frameNumber;
    m_fields = fields;
}

void DXTimecode::setTimeScale(qint64 timeScale)
{
    m_timeScale = timeScale;
    syncronizeBySourceType(Source::TimeValue);
}

void DXTimecode::setTimeValue(qint64 timeValue)
{
    m_timeValue = timeValue;
    syncronizeBySourceType(Source::TimeValue);
}

void DXTimecode::syncronizeBySourceType(Source source)
{
    if (source == Source::Fields)
        m_frameNumber = timecode::frameOfFields(m_fields, counting());
    if (source == Source::TimeValue)
        timeValueToFrameNumber();
    else
        frameNumberToTimeValue();
    if (source != Source::Fields)
        m_fields = timecode::fieldsOfFrame(m_frameNumber, counting());
}

void DXTimecode::timeValueToFrameNumber()
{
    // Rounding matters: 1001 in a scale of 30000 is 0.999999 frames at 29.97 and must become frame
    // 1. Without a time scale the frame number stays.
    if (m_timeScale > 0)
        m_frameNumber = m_timeValue < 1 ? 0 : std::llround(double(m_timeValue) / double(m_timeScale) * m_frameRate);
}

void DXTimecode::frameNumberToTimeValue()
{
    // A float holds 29.97 only roughly, and 23.976 becomes 23.98 here.
    const double twoDecimalRate = std::floor(double(m_frameRate) * 100 + 0.5) / 100;
    if (m_timeScale > 0 && twoDecimalRate > 0)
        m_timeValue = static_cast<qint64>(double(m_timeScale) * (double(m_frameNumber) / twoDecimalRate));
}

QString DXTimecode::timeString() const
{
    // 239 frames at 240 come to 99.58 hundredths, which rounds to 100; the limit of 99 below keeps
    // two digits.
    const qint64 hundredths = m_frameRate > 0 ? std::llround(double(frames()) * 100 / m_frameRate) : 0;
    return QString::asprintf("%02lld:%02lld:%02lld.%02lld", hours(), minutes(), seconds(),
                             std::min<qint64>(hundredths, 99));
}
