#pragma once

#include "platform/media/Probe.h"
#include "platform/timecode/DXTimecode.h"

// The frame questions that players and annotation editors ask of a movie or a sound file. What it lacks reads as 0.

float DXGetFrameRate(const media::Facts& movie);
qint64 DXGetFrameCount(const media::Facts& movie);

/// Units of time in a second: the video track's, or the sample rate of a sound file.
int DXGetTimeScale(const media::Facts& movie);

/// The number that its timecode track gives the first frame.
qint64 DXGetStartTimeFrameNumber(const media::Facts& movie);

/// The label of a frame as the timecode track counts; without one, as the frame rate suggests. The start is not added.
DXTimecode timecodeForFrameNumber(const media::Facts& movie, qint64 frameNumber);

// A position counts from the start of the media: in frames when there is a picture, else in samples.

double positionsPerSecond(const media::Facts& movie);

/// The last frame, or the length of a sound.
qint64 lastPosition(const media::Facts& movie);

double secondsOfPosition(const media::Facts& movie, qint64 position);
qint64 positionOfSeconds(const media::Facts& movie, double seconds);
