#pragma once

#include <QString>

#include <optional>

/// Counting frames as timecode. This is the only place that knows which frame labels drop-frame counting skips.
namespace timecode {

/// A frame's label: HH:MM:SS:FF. Hours do not wrap.
struct Fields {
    qint64 hours = 0;
    qint64 minutes = 0;
    qint64 seconds = 0;
    qint64 frames = 0;

    bool operator==(const Fields&) const = default;
};

/// How frames are labelled.
struct Counting {
    int framesPerSecond = 0;  ///< Labels in one second: 30 at 29.97.
    int droppedPerMinute = 0; ///< Labels skipped at the start of nine minutes in ten: 0, 2 or 4.

    /// The counting at a frame rate. Only 29.97 and 59.94 drop anything, whatever `dropFrame` says.
    static Counting forRate(double rate, bool dropFrame);

    /// The counting that a timecode track declares, whatever the rate of its movie.
    static Counting forTrack(int framesPerSecond, bool dropFrame);
};

/// The rate rounded to whole frames: 24 for 23.976.
int nominalRate(double rate);

/// Whether the rate reads 29.97 or 59.94 with two decimals.
bool isDropFrameRate(double rate);

/// The label of a frame. All zero for a negative frame, or when there are no frames in a second.
Fields fieldsOfFrame(qint64 frame, Counting counting);
qint64 frameOfFields(const Fields& fields, Counting counting);

/// How many labels were skipped before this one.
qint64 droppedBefore(const Fields& fields, Counting counting);

/// "01:00:00:00", or "01:00:00;00" in drop frame.
QString format(const Fields& fields, bool dropFrame);

/// The timecode text of a frame at a rate.
QString textOfFrame(qint64 frame, double rate, bool dropFrame);

/// What a timecode text says.
struct Label {
    Fields fields;
    bool dropFrame = false;
};

/// Reads "HH:MM:SS:FF" or "HH:MM:SS;FF".
std::optional<Label> parse(QStringView text);

/// The frame that a timecode text names at a rate; 0 for any other text.
qint64 frameOfText(QStringView text, double rate);

} // namespace timecode

/// "00:01:02.50", the time text of a sound. Hundredths are cut off, not rounded; a negative time reads as 0.
QString timeStringWithSeconds(double seconds);
