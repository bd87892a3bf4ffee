#pragma once

#include "agents/transcode/DXMediaTime.h"
#include "platform/Process.h"

namespace transcode {

/// What a transcoder is given besides its task.
struct RunContext {
    QString ffmpegPath;
    QString redLinePath;
    bool verbose = false; ///< Log the programs' arguments and output.
    CancelToken cancel;
    std::function<void(double fraction)> updateProgress = [](double) {};
};

/// Runs a program and hands its error output, in whole lines, to `onLines`. Fails unless it ends with status 0.
Result<> runProgram(const Command& command, const RunContext& context,
                    const std::function<void(const QString&)>& onLines);

/// Runs ffmpeg and reports its progress through a source of this duration, when that is known.
Result<> runFFmpeg(const QStringList& arguments, std::optional<DXMediaTime> duration, const RunContext& context);

} // namespace transcode
