#include "agents/transcode/TranscodeError.h"

#include "platform/Texts.h"

#include <map>

namespace transcode {

Error errorFor(Failure failure, const QString& detail)
{
    static const std::map<Failure, const char*> keys{
        {Failure::PathMissing, "component.file.not.found"},
        {Failure::SourceNotFound, "component.source.file.not.found"},
        {Failure::UnknownFormat, "component.transcoder.file.not.supported.format"},
        {Failure::OutputIsSource, "component.transcoder.file.same.as.source"},
        {Failure::ProtectedSource, "component.transcoder.file.cannot.encode.protected.file"},
        {Failure::OutputExists, "component.source.file.already.exist"},
        {Failure::FolderNotWritable, "component.transcoder.folder.not.writable"},
        {Failure::FFmpegNotFound, "component.transcoder.ffmepg.not.found"},
        {Failure::RedLineNotFound, "component.transcoder.redline.not.found"},
        {Failure::NoVideoStream, "component.transcoder.ffmepg.no.video.stream"},
        {Failure::EndedBySignal, "component.transcoder.file.uncaught.signal"},
        {Failure::OutputUnreadable, "component.transcoder.file.attribute.error"},
        {Failure::OutputEmpty, "component.destination.file.not.found"},
        {Failure::ProgramFailed, "component.transcoder.file.failed"},
        {Failure::RedLineWroteNothing, "component.destination.file.not.found"},
        {Failure::MoveFailed, "component.transcoder.file.move.failed"},
        {Failure::Unexpected, "component.transcoder.file.exception"},
    };
    return {kErrorDomain, static_cast<int>(failure), LocalizedString(keys.at(failure), detail)};
}

} // namespace transcode
