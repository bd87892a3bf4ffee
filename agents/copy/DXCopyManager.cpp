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

JobOutcome failure(const QString& jobID, const QString& output, const Error& error)
{
    if (error.isCancelled())
        return JobOutcome::failed("component.copy.canceled", output);
    logLine("Copy job %@ failed: %@", jobID, error);
    return {false, output, LocalizedString("component.copy.failed") + ' ' + error.description};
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
    if (!copied)
        return failure(job.jobID, job.output, copied.error());
    // The jobs that follow may act on the copy at once, and a crash must not take its name away afterwards: the job
    // is done once its folder is on the disk, in a flush that the copies ending beside it share.
    JobOutcome outcome = JobOutcome::succeeded(job.output);
    outcome.finishing = [this, jobID = job.jobID, output = job.output](std::function<void(const JobOutcome&)> ended) {
        m_flushes.flushThen(paths::parent(output), [=, ended = std::move(ended)](const Result<>& flushed) {
            ended(flushed ? JobOutcome::succeeded(output) : failure(jobID, output, flushed.error()));
        });
    };
    return outcome;
}

} // namespace agents
