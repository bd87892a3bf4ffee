#include "agents/transcode/RedLine.h"

#include "agents/transcode/DXMediaAnalyzer.h"
#include "agents/transcode/TranscodeError.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Paths.h"

namespace transcode::redline {
namespace {

QSize shrunkToFit(QSize size, QSize box)
{
    if (size.isEmpty() || box.isEmpty())
        return box;
    if (size.width() > box.width())
        size = {box.width(), qRound(double(size.height()) * box.width() / size.width())};
    if (size.height() > box.height())
        size = {qRound(double(size.width()) * box.height() / size.height()), box.height()};
    return size;
}

QStringList arguments(const QString& sourcePath, const QString& destinationPath, const MovieFormat& format, QSize size,
                      Timecode timecode)
{
    QStringList arguments{
        "--i", sourcePath, "--outDir", paths::parent(destinationPath), "--o", paths::stem(destinationPath)};
    arguments += {"--format", "11", "--QTcodec", format.redLineCodec};
    if (!size.isEmpty())
        arguments +=
            {"--resizeX", QString::number(size.width()), "--resizeY", QString::number(size.height()), "--fit", "1"};
    if (timecode == Timecode::Edge)
        arguments += "--useEC";
    return arguments;
}

} // namespace

QSize redMediaInfoWithPath(const QString& path, const RunContext& context)
{
    const auto outcome =
        Process::run({context.redLinePath, {"--i", path, "--printMeta", "1"}}, {.cancel = context.cancel});
    if (!outcome) {
        logLine("Exception(TranscodingService RedMediaInfo) : %@", outcome.error());
        return {};
    }
    return DXMediaAnalyzer::redlineMediaSize(QString::fromUtf8(outcome->output));
}

Result<> transcodingREDAtPath(const QString& sourcePath, const QString& destinationPath, const MovieFormat& format,
                              QSize box, Timecode timecode, const RunContext& context)
{
    if (!files::isFile(context.redLinePath))
        return errorFor(Failure::RedLineNotFound);
    const QSize size = shrunkToFit(redMediaInfoWithPath(sourcePath, context), box);

    std::optional<QString> complaint;
    const Command command{context.redLinePath, arguments(sourcePath, destinationPath, format, size, timecode)};
    const Result<> run = runProgram(command, context, [&](const QString& lines) {
        if (const std::optional<double> fraction = DXMediaAnalyzer::redlineProgress(lines))
            context.updateProgress(*fraction);
        if (const std::optional<QString> error = DXMediaAnalyzer::redlineError(lines))
            complaint = error;
    });
    if (complaint && !context.cancel.isCancelled()) {
        logLine("error message = %@", *complaint);
        return Error{kErrorDomain, static_cast<int>(Failure::EndedBySignal), *complaint};
    }
    RETURN_IF_FAILED(run);
    if (!files::exists(destinationPath))
        return errorFor(Failure::RedLineWroteNothing);
    return {};
}

} // namespace transcode::redline
