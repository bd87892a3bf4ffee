#pragma once

#include "platform/FileDescriptor.h"
#include "platform/Process.h"

/// Programs that a test runs beside it. They are started by `Process`, which the thread sanitizer follows, unlike
/// QProcess.
namespace support {

/// Runs a program to its end and gives its exit status; -1 when it did not start.
int exitStatusOf(const QString& program, const QStringList& arguments);

/// A program that reads what the test writes to `input` until the test closes that, and writes its output to
/// `output`; its errors go to the test's own.
struct PipedProgram {
    std::unique_ptr<Process> process;
    FileDescriptor input;
    FileDescriptor output;
};
Result<PipedProgram> startPiped(const Command& command);

/// Reads a pipe up to the end of a line, without the main loop; nothing when no whole line came within `limit`.
std::optional<QByteArray> readLine(const FileDescriptor& pipe, std::chrono::milliseconds limit);

} // namespace support
