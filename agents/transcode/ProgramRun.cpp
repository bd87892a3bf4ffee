#include "agents/transcode/ProgramRun.h"

#include "agents/transcode/DXMediaAnalyzer.h"
#include "agents/transcode/TranscodeError.h"
#include "platform/Log.h"

#include <QRegularExpression>

namespace transcode {
namespace {

bool isSignalStatus(int exitStatus)
{
    return exitStatus > 128 && exitStatus <= 128 + SIGRTMAX;
}

/// The last line that may say why a program failed.
QString lastComplaint(const QString& lines)
{
    static const QRegularExpression lineEnd("[\r\n]");
    QStringList complaints = lines.split(lineEnd, Qt::SkipEmptyParts);
    complaints.removeIf([](const QString& line) {
        return line.trimmed().isEmpty() || line.contains(u"time=") || line.startsWith(u"Conversion failed");
    });
    return complaints.isEmpty() ? QString() : complaints.last().trimmed();
}

} // namespace

Result<> runProgram(const Command& command, const RunContext& context,
                    const std::function<void(const QString&)>& onLines)
{
    QString complaint;
    const auto deliver = [&](const QByteArray& bytes) {
        const QString lines = QString::fromUtf8(bytes);
        if (context.verbose)
            logLine("%@", lines);
        if (const QString last = lastComplaint(lines); !last.isEmpty())
            complaint = last;
        onLines(lines);
    };

    // A pipe cuts wherever it likes, and half a line would lose a time or an error.
    QByteArray pending;
    const auto collect = [&](const QByteArray& chunk) {
        pending += chunk;
        if (const qsizetype whole = std::max(pending.lastIndexOf('\r'), pending.lastIndexOf('\n')) + 1; whole > 0) {
            deliver(pending.left(whole));
            pending.remove(0, whole);
        }
    };
    const auto outcome = Process::run(
        command, {.onOutput = [](const QByteArray&) {}, .onErrorOutput = collect, .cancel = context.cancel});
    if (context.cancel.isCancelled())
        return Error::cancelled();
    if (!outcome) {
        logLine("transcoding exception : %@", outcome.error());
        return errorFor(Failure::Unexpected, outcome.error().description);
    }
    if (!pending.isEmpty())
        deliver(pending);
    if (isSignalStatus(outcome->exitStatus))
        return errorFor(Failure::EndedBySignal);
    if (outcome->exitStatus != 0)
        return errorFor(Failure::ProgramFailed, complaint.isEmpty() ? QString::number(outcome->exitStatus) : complaint);
    return {};
}

Result<> runFFmpeg(const QStringList& arguments, std::optional<DXMediaTime> duration, const RunContext& context)
{
    if (context.verbose)
        logLine("ffmpeg Hires encoding arguments : %@", arguments.join(' '));
    return runProgram({context.ffmpegPath, arguments}, context, [&](const QString& lines) {
        if (const auto time = duration ? DXMediaAnalyzer::ffmpegProgressTime(lines) : std::nullopt)
            context.updateProgress(time->divideWithTime(*duration));
    });
}

} // namespace transcode
