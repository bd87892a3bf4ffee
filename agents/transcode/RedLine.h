#pragma once

#include "agents/transcode/MovieFormat.h"
#include "agents/transcode/ProgramRun.h"

#include <QSize>

/// Drives REDline, the camera maker's program, which alone can transcode RED clips.
namespace transcode::redline {

/// Which of a clip's two timecodes the movie gets.
enum class Timecode { AsClipPrefers, Edge };

/// The clip's frame size; empty when REDline does not tell.
QSize redMediaInfoWithPath(const QString& path, const RunContext& context);

/// Writes a movie that fits `box`, unless that is empty. REDline names the file: `destinationPath` must end in ".mov".
Result<> transcodingREDAtPath(const QString& sourcePath, const QString& destinationPath, const MovieFormat& format,
                              QSize box, Timecode timecode, const RunContext& context);

} // namespace transcode::redline
