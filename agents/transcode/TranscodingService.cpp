#include "agents/transcode/TranscodingService.h"

#include "agents/transcode/Transcodes.h"
#include "platform/Log.h"
#include "service-links/agent-links/WorkflowProtocols.h"

#include <QThread>

namespace transcode {

using agents::JobOutcome;

std::function<void(double)> steppedProgress(std::function<void(double)> report)
{
    constexpr double kStep = 5;
    return [report = std::move(report), progressThreshold = 0.0](double fraction) mutable {
        const double percent = std::min(fraction, 1.0) * 100;
        if (percent < progressThreshold)
            return;
        progressThreshold = percent + kStep;
        report(percent);
    };
}

TranscodingService::TranscodingService(JobType type, Work work, QString cancelledTextKey, int lanes)
    : JobWorker(type, "Agent : XPC", lanes), m_work(work), m_cancelledTextKey(std::move(cancelledTextKey))
{}

void TranscodingService::exportStart(ipc::Exports& exports)
{
    exports.on(DXHiResTranscodingServer::startWorkflowWithFFmpegPath, [this](const QString& ffmpegPath) {
        m_ffmpegPath.set(ffmpegPath);
        startWorking();
    });
}

JobOutcome TranscodingService::perform(const agents::Job& job)
{
    if (job.input.isEmpty() || job.output.isEmpty())
        return {.success = false, .output = job.output};

    RunContext context = loadSetting(m_ffmpegPath.get());
    context.cancel = job.cancel;
    context.updateProgress = steppedProgress(job.reportProgress);
    const Result<> result = m_work(job, context);
    if (result)
        return JobOutcome::succeeded(job.output);
    if (!job.cancel.isCancelled())
        return JobOutcome::failed(result.error(), job.output);
    logLine("Cancel HiResTranscoding");
    return JobOutcome::failed(m_cancelledTextKey, job.output);
}

DXHiResTranscodingService::DXHiResTranscodingService()
    : TranscodingService(JobType::Transcode, transcodeMaster, "component.transcoder.hires.canceled")
{}

// A preview is small: its encoder keeps only a few processors busy, and much of its time goes to starting up, reading
// the source and writing the movie. Several side by side use the rest, while a master's encoder fills them alone.
PreviewTranscodingService::PreviewTranscodingService()
    : TranscodingService(JobType::Preview, transcodePreview, "component.transcoder.lowres.canceled",
                         std::clamp(QThread::idealThreadCount() / 2, 1, 4))
{}

} // namespace transcode
