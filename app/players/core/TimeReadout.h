#pragma once

#include <QString>

class DXMoviePlayer;

/// How a player writes its time. Stored: the values are fixed.
enum class TimeDisplayMode { Standard = 0, Timecode = 1, FrameNumber = 2 };

/// The texts of a player's time displays.
struct TimeReadout {
    QString position;
    QString remaining; ///< Or the length, in the modes that count from elsewhere.
    QString timecode;  ///< For the timecode window.

    /// At a position of what the player has loaded. `startSeconds` is the time of day at which a sound was recorded.
    static TimeReadout at(qint64 position, const DXMoviePlayer& player, TimeDisplayMode mode, double startSeconds);

    /// While nothing is loaded.
    static TimeReadout blank(bool isSound, TimeDisplayMode mode);
};
