#pragma once

#include "agents/frame/JobWorker.h"
#include "agents/transcode/ProgramRun.h"

namespace transcode {

/// Takes fractions, and reports percentages: the first, and then each that is at least 5 above the last one reported.
std::function<void(double fraction)> steppedProgress(std::function<void(double percent)> report);

/// What the two transcoding workers share.
class TranscodingService : public agents::JobWorker {
protected:
    using Work = Result<> (*)(const agents::Job& job, const RunContext& context);

    TranscodingService(JobType type, Work work, QString cancelledTextKey, int lanes = 1);

private:
    void exportStart(ipc::Exports& exports) final;
    agents::JobOutcome perform(const agents::Job& job) final;
    bool reportsStoppedJob() const final { return false; }

    const Work m_work;
    const QString m_cancelledTextKey;
    Guarded<QString> m_ffmpegPath;
};

/// The service object of MasterTranscodeWorker.
class DXHiResTranscodingService final : public TranscodingService {
public:
    DXHiResTranscodingService();
};

/// The service object of TranscodeWorker.
class PreviewTranscodingService final : public TranscodingService {
public:
    PreviewTranscodingService();
};

} // namespace transcode
