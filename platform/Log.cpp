#include "platform/Log.h"

#include <cerrno>
#include <cstdio>

void writeLogLine(const QString& line)
{
    // Names from outside must not be able to forge a line of their own.
    const QByteArray oneLine = line.trimmed().replace('\n', ' ').replace('\r', ' ').toUtf8();
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, oneLine.constData());
}
