#pragma once

#include "platform/Format.h"

/// Writes one line to standard error, which the desktop session hands to the system log. Any thread.
void writeLogLine(const QString& line);

/// Logs one event, in English; the pattern is `formatText`'s. Never pass a password, digest or token.
template <typename... Arguments>
void logLine(const QString& pattern, const Arguments&... arguments)
{
    writeLogLine(formatText(pattern, arguments...));
}
