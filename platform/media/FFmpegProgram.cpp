#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/media/Probe.h"

#include <QStandardPaths>

namespace media {

// Apart from the probes, so that a program that only starts ffmpeg loads none of the codec libraries.
QString ffmpegProgram()
{
    const QString name = QStringLiteral("ffmpeg");
    const QString own = folders::program(name);
    return files::isFile(own) ? own : QStandardPaths::findExecutable(name);
}

} // namespace media
