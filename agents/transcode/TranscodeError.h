#pragma once

#include "platform/Error.h"

namespace transcode {

inline const QString kErrorDomain = QStringLiteral("TranscodingError");

enum class Failure {
    PathMissing = 81001,
    SourceNotFound = 81002,
    UnknownFormat = 81003,
    OutputIsSource = 81004,
    ProtectedSource = 81005,
    OutputExists = 81006,
    FolderNotWritable = 81007,
    FFmpegNotFound = 81101,
    RedLineNotFound = 81102,
    NoVideoStream = 82001,
    EndedBySignal = 83001,
    OutputUnreadable = 83002,
    OutputEmpty = 83003,
    ProgramFailed = 83004,
    RedLineWroteNothing = 83101,
    MoveFailed = 83102,
    Unexpected = 84001,
};

/// The error for a failure, in the user's words. Some wordings take a `detail`.
Error errorFor(Failure failure, const QString& detail = {});

} // namespace transcode
