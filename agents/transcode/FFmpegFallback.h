#pragma once

#include "agents/transcode/MovieFormat.h"
#include "agents/transcode/ProgramRun.h"

#include <QSize>

/// The second try for a source that `DXAVTranscoder` failed on. It trusts only what the ffmpeg program itself says of
/// the file, and leaves most choices to it.
namespace transcode::fallback {

/// What ffmpeg prints about a file.
struct MediaInfo {
    std::optional<DXMediaTime> duration;
    QSize size;
    QStringList videoStream;
    QStringList audioOption;
};

/// Empty when ffmpeg can't be run or can't read the file.
MediaInfo mediaInfoWithPath(const QString& path, const RunContext& context);

/// The picture is only ever shrunk towards `box`.
QStringList arguments(const QString& sourcePath, const QString& destinationPath, const MediaInfo& source,
                      const MovieFormat& format, QSize box);

Result<> transcodingFFmpegAtPath(const QString& sourcePath, const QString& destinationPath, const MovieFormat& format,
                                 QSize box, const RunContext& context);

} // namespace transcode::fallback
