#include "agents/copy/DXCopyManager.h"

#include "platform/FileCompare.h"
#include "platform/FileCopy.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/Texts.h"
#include "service-links/agent-links/WorkflowProtocols.h"

namespace agents {

void DXCopyManager::exportStart(ipc::Exports& exports)
{
    exports.on(DXCopyServer::startWorkflow, [this] { startWorking(); });
}

namespace {

/// Jobs that follow act on whatever lies at the output, so only the same bytes count as this copy done before.
JobOutcome alreadyThere(const QString& source, const Job& job)
{
    const Result<bool> same = files::haveSameContent(source, job.output, job.cancel);
    if (!same && same.error().isCancelled())
        return JobOutcome::failed("component.copy.canceled", job.output);
    if (!same)
        logLine("Copy job %@ could not compare with what is there: %@", job.jobID, same.error());
    if (same.valueOr(false))
        return JobOutcome::succeeded(job.output);
    return {false, job.output, LocalizedString("component.source.file.already.exist", job.output)};
}

} // namespace

JobOutcome DXCopyManager::perform(const Job& job)
{
    if (job.input.isEmpty() || job.output.isEmpty())
        return JobOutcome::failed("component.parameter.nil", job.output);
    const std::optional<QString> source = job.resolvedInput();
    if (!source || !files::exists(*source))
        return JobOutcome::failed("component.source.file.not.found", job.output);
    if (paths::extension(*source).toLower() == "r3d")
        return JobOutcome::failed("component.file.not.supported.format", job.output);
    if (files::isOccupied(job.output))
        return alreadyThere(*source, job);

    const Result<> copied = files::copy(
        *source, job.output,
        {.progress = job.byteProgress(), .cancel = job.cancel, .stagingPath = job.stagingPathFor(job.output)});
    // A job beside this one may have put a file of the same name there meanwhile.
    if (!copied && copied.error().domain == kPosixErrorDomain && copied.error().code == EEXIST &&
        files::isOccupied(job.output))
        return alreadyThere(*source, job);
    // The jobs that follow may act on the copy at once, and a crash must not take its name away afterwards.
    const Result<> done = copied ? files::flush(paths::parent(job.output)) : copied;
    if (done)
        return JobOutcome::succeeded(job.output);
    if (done.error().isCancelled())
        return JobOutcome::failed("component.copy.canceled", job.output);
    logLine("Copy job %@ failed: %@", job.jobID, done.error());
    return {false, job.output, LocalizedString("component.copy.failed") + ' ' + done.error().description};
}

} // namespace agents
