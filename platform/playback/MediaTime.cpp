/*
 * Turns the probed facts of a movie or sound into rates, counts and labels, and converts between
 * seconds and positions through one shared rate, `positionsPerSecond`, which counts frames when
 * there is video and samples otherwise.
 */
#include "platform/playback/MediaTime.h"

#include <cmath>

float DXGetFrameRate(const media::Facts& movie)
{
    return movie.video ? float(movie.video->frameRate()) : 0;
}

qint64 DXGetFrameCount(const media::Facts& movie)
{
    return movie.video ? movie.video->frameCount : 0;
}

int DXGetTimeScale(const media::Facts& movie)
{
    return movie.video ? movie.video->timeScale : movie.audio.value(0).sampleRate;
}

qint64 DXGetStartTimeFrameNumber(const media::Facts& movie)
{
    return movie.timecode ? movie.timecode->frame : 0;
}

DXTimecode timecodeForFrameNumber(const media::Facts& movie, qint64 frameNumber)
{
    if (!movie.timecode)
        return DXTimecode::timecodeWithFrameRate(DXGetFrameRate(movie), frameNumber);
    const auto counting = timecode::Counting::forTrack(movie.timecode->framesPerSecond, movie.timecode->dropFrame);
    DXTimecode label =
        DXTimecode::fromFields(DXGetFrameRate(movie), frameNumber, timecode::fieldsOfFrame(frameNumber, counting));
    label.setIsDrop(movie.timecode->dropFrame);
    return label;
}

double positionsPerSecond(const media::Facts& movie)
{
    return movie.video ? movie.video->frameRate() : DXGetTimeScale(movie);
}

qint64 lastPosition(const media::Facts& movie)
{
    // A video with a count of 0 gives 0, not -1. For a sound the result is one past its last
    // sample: 2 s at 48000 gives 96000.
    return movie.video ? std::max<qint64>(0, movie.video->frameCount - 1) : positionOfSeconds(movie, movie.duration);
}

double secondsOfPosition(const media::Facts& movie, qint64 position)
{
    const double perSecond = positionsPerSecond(movie);
    return perSecond > 0 ? double(position) / perSecond : 0;
}

qint64 positionOfSeconds(const media::Facts& movie, double seconds)
{
    // Rounds to the nearest: at 25 frames a second, 0.3999 s is 9.9975 and gives frame 10, where
    // truncation would give 9.
    return std::llround(seconds * positionsPerSecond(movie));
}
