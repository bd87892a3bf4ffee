/*
 * Writes a position as three texts in the chosen mode, the last of which is the same in each mode,
 * and gives zeros while nothing is loaded.
 */
#include "app/players/core/TimeReadout.h"

#include "controls/Figures.h"
#include "platform/playback/DXMoviePlayer.h"

TimeReadout TimeReadout::at(qint64 position, const DXMoviePlayer& player, TimeDisplayMode mode, double startSeconds)
{
    const media::Facts& movie = player.facts();
    const qint64 last = lastPosition(movie);
    // Stays at 0 for a position past the end.
    const qint64 left = std::max<qint64>(0, last - position);
    if (!movie.video) {
        // Shifts the elapsed time only: with a start of 36000, five seconds in is written as 36005
        // seconds.
        const double offset = mode == TimeDisplayMode::Timecode ? startSeconds : 0;
        const QString elapsed = timeStringWithSeconds(secondsOfPosition(movie, position) + offset);
        return {elapsed, '-' + timeStringWithSeconds(secondsOfPosition(movie, left)), elapsed};
    }

    const auto label = [&](qint64 frame) { return timecodeForFrameNumber(movie, frame); };
    // With a start frame of 86400, position 24 is labelled as frame 86424.
    const QString timecode = label(player.startFrame() + position).timeCodeString();
    // The second text is the last position, not what is left.
    if (mode == TimeDisplayMode::FrameNumber)
        return {decimalString(position) + 'F', decimalString(last) + 'F', timecode};
    if (mode == TimeDisplayMode::Timecode)
        return {timecode, label(last).timeCodeString(), timecode};
    return {label(position).timeString(), '-' + label(left).timeString(), timecode};
}

TimeReadout TimeReadout::blank(bool isSound, TimeDisplayMode mode)
{
    if (isSound)
        return {"00:00:00.00", "-00:00:00.00", "00:00:00.00"};
    if (mode == TimeDisplayMode::FrameNumber)
        return {"0F", {}, "00:00:00;00"};
    const QString zero = mode == TimeDisplayMode::Timecode ? "00:00:00:00" : "00:00:00.00";
    return {zero, zero, "00:00:00;00"};
}
