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

bool DXCopyManager::isShort(const Job& job) const
{
    constexpr qint64 kShortCopy = 64 * 1024 * 1024;
    const Result<files::Attributes> source = files::attributes(job.input);
    return source && source->kind == files::Kind::File && source->size <= kShortCopy;
}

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

    // The bytes are written here; the lane goes on to its next copy while this one is flushed and named beside it.
    m_roomToFinish.acquire();
    Result<files::StagedCopy> staged = files::stage(*source, job.output,
                                                    {.progress = job.byteProgress(),
                                                     .cancel = job.cancel,
                                                     .stagingPath = job.stagingPathFor(job.output),
                                                     .buildsUnnamed = true});
    if (!staged) {
        m_roomToFinish.release();
        // A job beside this one may have put a file of the same name there meanwhile.
        if (staged.error().domain == kPosixErrorDomain && staged.error().code == EEXIST &&
            files::isOccupied(job.output))
            return alreadyThere(*source, job);
        return failure(job.jobID, job.output, staged.error());
    }
    // The jobs that follow may act on the copy at once, and a crash must not take its name away afterwards: the job
    // is done once its file and then its name are on the disk, this in a flush that the copies ending beside it share.
    JobOutcome outcome = JobOutcome::succeeded(job.output);
    outcome.finishing = [this, copy = std::make_shared<files::StagedCopy>(std::move(*staged)), source = *source,
                         job](std::function<void(const JobOutcome&)> ended) {
        m_finishing.post([=, this] { finish(copy, source, job, ended); });
    };
    return outcome;
}

void DXCopyManager::finish(const std::shared_ptr<files::StagedCopy>& copy, const QString& source, const Job& job,
                           const std::function<void(const JobOutcome&)>& ended)
{
    const Result<> named = copy->finish();
    m_roomToFinish.release();
    if (!named && named.error().domain == kPosixErrorDomain && named.error().code == EEXIST &&
        files::isOccupied(job.output))
        return ended(alreadyThere(source, job));
    if (!named)
        return ended(failure(job.jobID, job.output, named.error()));
    m_flushes.flushThen(paths::parent(job.output),
                        [=, jobID = job.jobID, output = job.output](const Result<>& flushed) {
                            ended(flushed ? JobOutcome::succeeded(output) : failure(jobID, output, flushed.error()));
                        });
}

} // namespace agents
