#pragma once

#include "platform/timecode/Timecode.h"

/// One instant at a frame rate, seen three ways that are kept in step: a frame number, a time value in a time scale,
/// and a timecode. Unless a drop mode is given, 29.97 and 59.94 count in drop frame.
class DXTimecode {
public:
    /// The view from which `syncronizeBySourceType` works out the others.
    enum class Source { Fields = 1, FrameNumber = 2, TimeValue = 3 };

    DXTimecode() = default;

    static DXTimecode timecodeWithFrameRate(float rate, qint64 frameNumber = 0, std::optional<bool> isDrop = {});
    static DXTimecode fromTimeValue(float rate, qint64 timeScale, qint64 timeValue, std::optional<bool> isDrop = {});

    /// Keeps both as they are given: for a label that a timecode track has counted its own way.
    static DXTimecode fromFields(float rate, qint64 frameNumber, const timecode::Fields& fields);

    /// Reads a clock time as a label; `frameSeconds` is the fraction of its last second. The time value stays 0.
    static DXTimecode fromClockTime(float rate, qint64 hours, qint64 minutes, qint64 seconds, double frameSeconds,
                                    bool isDrop);

    /// A hundred units to a frame: 2997 at 29.97.
    static qint64 defaultTimeScaleForFrameRate(float rate);
    static qint64 calculateIntegerForFrameRate(float rate) { return timecode::nominalRate(rate); }

    float frameRate() const { return m_frameRate; }
    qint64 frameNumber() const { return m_frameNumber; }
    qint64 timeScale() const { return m_timeScale; }
    qint64 timeValue() const { return m_timeValue; }
    const timecode::Fields& fields() const { return m_fields; }
    qint64 hours() const { return m_fields.hours; }
    qint64 minutes() const { return m_fields.minutes; }
    qint64 seconds() const { return m_fields.seconds; }
    qint64 frames() const { return m_fields.frames; }
    double frameSeconds() const { return m_frameSeconds; }
    bool isDrop() const { return m_isDrop.value_or(timecode::isDropFrameRate(m_frameRate)); }

    /// Each of these four brings the other views up to date.
    void setFrameRate(float rate);
    void setFrameNumber(qint64 frameNumber);
    void setTimeScale(qint64 timeScale);
    void setTimeValue(qint64 timeValue);

    /// These store and recompute nothing.
    void setIsDrop(bool isDrop) { m_isDrop = isDrop; }
    void setFrameNumber(qint64 frameNumber, const timecode::Fields& fields);

    void syncronizeBySourceType(Source source);

    /// "01:00:00:00", with ";" before the frames in drop mode.
    QString timeCodeString() const { return timecode::format(m_fields, isDrop()); }

    /// "01:00:00.50": the frames as hundredths of a second.
    QString timeString() const;

private:
    timecode::Counting counting() const { return timecode::Counting::forRate(m_frameRate, isDrop()); }
    void timeValueToFrameNumber();
    void frameNumberToTimeValue();

    float m_frameRate = 0;
    qint64 m_frameNumber = 0;
    qint64 m_timeScale = 0;
    qint64 m_timeValue = 0;
    timecode::Fields m_fields;
    std::optional<bool> m_isDrop;
    double m_frameSeconds = 0;
};
