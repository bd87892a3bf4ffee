#pragma once

#include "agents/frame/Job.h"
#include "agents/transcode/DXAVTranscoder.h"
#include "agents/transcode/ProgramRun.h"

/// The work of the two workers, apart from where their jobs come from. Both block, and unless they succeed they leave
/// the output's path as it was.
namespace transcode {

/// A context with the user's settings as they are now, and the engine's `ffmpegPath`.
RunContext loadSetting(const QString& ffmpegPath);

/// Makes a QuickTime movie in the format and size that the job's data names.
Result<> transcodeMaster(const agents::Job& job, const RunContext& context);

/// How a preview is encoded, by the user's settings as they are now.
DXAVTranscoder::Options previewOptions();

/// Makes a small movie for playing and scrubbing, with the size and the bit rates of the user's settings, and the
/// asset's thumbnail if it has none yet.
Result<> transcodePreview(const agents::Job& job, const RunContext& context);

} // namespace transcode
