/*
 * Runs helper programs for tests, either to their end for the exit status or with pipes on their
 * input and output, which readLine can read with a time limit.
 */
#include "tests/support/Programs.h"

#include <QDeadlineTimer>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace support {

int exitStatusOf(const QString& program, const QStringList& arguments)
{
    const Result<Process::Outcome> outcome = Process::run({program, arguments});
    // Gives -1 when there is no outcome to take a status from.
    return outcome ? outcome->exitStatus : -1;
}

Result<PipedProgram> startPiped(const Command& command)
{
    // Each pipe as its reading and its writing end.
    const auto makePipe = [] {
        int ends[2] = {-1, -1};
        ::pipe2(ends, O_CLOEXEC);
        return std::pair{FileDescriptor(ends[0]), FileDescriptor(ends[1])};
    };
    auto [reading, input] = makePipe();
    auto [output, writing] = makePipe();
    // One end of each pipe is enough to test, since pipe2 makes both ends or neither.
    if (!reading || !output)
        return Error::posix(EMFILE, "Could not make the pipes of " + command.program);
    Command piped = command;
    piped.input = reading.get();
    auto started = Process::start(piped, writing.get(), STDERR_FILENO);
    RETURN_IF_FAILED(started);
    // The child's ends close here on return, so the caller can see end of file once the program
    // has gone.
    return PipedProgram{std::move(*started), std::move(input), std::move(output)};
}

std::optional<QByteArray> readLine(const FileDescriptor& pipe, std::chrono::milliseconds limit)
{
    QByteArray line;
    for (const QDeadlineTimer deadline(limit); !line.endsWith('\n');) {
        pollfd readable{pipe.get(), POLLIN, 0};
        // The limit covers the whole line, not each byte, and is cut to the int that poll takes.
        const qint64 left = std::min<qint64>(deadline.remainingTime(), std::numeric_limits<int>::max());
        if (::poll(&readable, 1, int(left)) <= 0)
            return std::nullopt;
        // One byte at a time, so that nothing after the line is taken from the pipe.
        char byte = 0;
        if (TEMP_FAILURE_RETRY(::read(pipe.get(), &byte, 1)) != 1)
            return std::nullopt;
        line += byte;
    }
    return line;
}

} // namespace support
