/*
 * Drives transcoding workers through whole jobs and checks the files and reports they leave. A
 * test queues jobs in Engine, hands its endpoint to a worker interface and starts the worker,
 * which takes jobs and reports results through that endpoint while the test waits on the list of
 * reports. StallingFFmpeg freezes the first run midway, so that a cancel, a stop or a kill lands
 * at a known point. The endpoint's handlers point back to their Engine, so a test declares the
 * engine before the worker, to have it destroyed after it.
 */
#include "agents/transcode/TranscodingService.h"
#include "platform/Files.h"
#include "platform/Texts.h"
#include "platform/media/Probe.h"
#include "service-links/agent-links/WorkerInterfaces.h"
#include "service-links/agent-links/WorkflowProtocols.h"
#include "tests/media/TestMedia.h"
#include "tests/support/TestSupport.h"

using testing::ElementsAre;
using testmedia::ffprobeStream;
using testmedia::makeClip;

namespace {

struct Report {
    QString jobID;
    bool success = false;
    QString message;
};

/// Plays the engine to a real worker process.
class Engine {
public:
    // The job type is ignored, so either kind of worker gets the jobs in the order they were
    // added. Progress is acknowledged and dropped.
    ipc::Endpoint endpoint()
    {
        ipc::Endpoint endpoint;
        endpoint.exports.on(DXWorkflowService::requestJobWithType, [this](JobType) { return next(); });
        endpoint.exports.on(DXWorkflowService::updateStatusWithJobID, [](const QString&, double) { return true; });
        endpoint.exports.on(
            DXWorkflowService::reportResultWithJobID,
            [this](const QString& jobID, JobType, bool success, const QString&, const QString& message) {
                report(jobID, success, message);
                return true;
            });
        endpoint.exports.on(
            DXWorkflowService::reportResultAndRequestJob,
            [this](const QString& jobID, JobType, bool success, const QString&, const QString& message) {
                // The result is stored before the next job goes out, so reports stay in the order
                // the jobs ended.
                report(jobID, success, message);
                return next();
            });
        return endpoint;
    }

    // No value means that the queue is empty. A job leaves the queue as it is handed out, so one
    // lost with its worker has to be added again.
    std::optional<QVariantMap> next()
    {
        const std::scoped_lock lock(m_mutex);
        return m_waiting.isEmpty() ? std::nullopt : std::optional(m_waiting.takeFirst());
    }

    void report(const QString& jobID, bool success, const QString& message)
    {
        const std::scoped_lock lock(m_mutex);
        m_reports.append({jobID, success, message});
    }

    void add(const QString& jobID, const QString& input, const QString& output, const QVariantMap& data = {})
    {
        const std::scoped_lock lock(m_mutex);
        m_waiting.append(
            {{"jobid", jobID}, {"assetid", "asset"}, {"input", input}, {"output", output}, {"data", data}});
    }

    // Gives a copy taken under the lock, so a test can read it while further reports arrive.
    QList<Report> reports()
    {
        const std::scoped_lock lock(m_mutex);
        return m_reports;
    }

    // Gives false if fewer than count reports came within 150 seconds. The stalled script sleeps
    // for 170, so a worker that merely sits out the hang fails the test.
    bool waitForReports(int count)
    {
        return support::waitUntil([&] { return reports().size() >= count; }, 150s);
    }

private:
    std::mutex m_mutex;
    QList<QVariantMap> m_waiting;
    QList<Report> m_reports;
};

/// An ffmpeg whose first run writes a part of its output and then hangs; later runs are the real thing.
class StallingFFmpeg {
public:
    // The path member is initialized, and its file made, before this body runs. A script needs to
    // be readable as well as executable, because the shell opens it.
    StallingFFmpeg() { QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner); }

    // The empty loop leaves the last argument in output, which is where ffmpeg takes its output
    // file. The worker's ID is written under another name and then moved, so a note that exists is
    // complete. With exec, sleep and ffmpeg keep the process ID that the worker started, so ending
    // that process leaves no child of the shell behind.
    const QString path = support::makeFile("ffmpeg", R"(#!/bin/sh
[ -e "$0.worker" ] && exec ffmpeg "$@"
for output; do :; done
echo part > "$output"
echo $PPID > "$0.new" && mv "$0.new" "$0.worker"
exec sleep 170)");

    /// Gives the ID of the worker that started it, or 0.
    int waitUntilStalled() const
    {
        const QString note = path + ".worker";
        return support::waitUntil([&] { return files::exists(note); }) ? support::contentOf(note).trimmed().toInt() : 0;
    }
};

const QVariantMap kH264{{"selectedFormatType", "H264"}};

} // namespace

TEST(TranscodeWorkers, AFullHDClipBecomesProResHQWithItsSoundAndTimecode)
{
    const QString folder = support::makeFolder("out");
    Engine engine;
    // The clip is wider than the square box it must fit, so the width decides: 720 * 1080 / 1920
    // gives the height of 405 expected below.
    engine.add("1",
               makeClip("hd.mp4", {.size = {1920, 1080}, .rate = "30000/1001", .frames = 5, .timecode = "01:02:03;04"}),
               folder + "/hd.mov",
               {{"selectedFormatType", "AppleProRes422HQ"}, {"selectedWidth", 720}, {"selectedHeight", 720}});
    DXHiResTranscodingInterface worker(engine.endpoint());
    worker.startWorkflowWithFFmpegPath(media::ffmpegProgram());
    ASSERT_TRUE(engine.waitForReports(1));
    ASSERT_TRUE(engine.reports()[0].success) << qPrintable(engine.reports()[0].message);

    const QVariantMap video = ffprobeStream(folder + "/hd.mov", "video");
    // This tag marks the HQ variety of ProRes 422; the codec name alone would not tell it from the
    // others.
    EXPECT_EQ(video["codec_tag_string"], "apch");
    EXPECT_EQ(QSize(video["width"].toInt(), video["height"].toInt()), QSize(720, 405));
    EXPECT_EQ(video["tags"].toMap()["timecode"], "01:02:03;04");
    EXPECT_EQ(ffprobeStream(folder + "/hd.mov", "audio")["codec_name"], "pcm_s16le");
}

TEST(TranscodeWorkers, ACancelLeavesNoFileAndTheNextJobRuns)
{
    const QString folder = support::makeFolder("out");
    const QString clip = makeClip("clip.mp4");
    const StallingFFmpeg ffmpeg;
    Engine engine;
    engine.add("1", clip, folder + "/1.mov", kH264);
    // By the time this job runs, the script has left its note, so it gets the real ffmpeg.
    engine.add("2", clip, folder + "/2.mov", kH264);
    DXHiResTranscodingInterface worker(engine.endpoint());
    worker.startWorkflowWithFFmpegPath(ffmpeg.path);
    ASSERT_NE(ffmpeg.waitUntilStalled(), 0);

    worker.cancelWorkflowWithJobID("1");
    ASSERT_TRUE(engine.waitForReports(2));
    EXPECT_FALSE(engine.reports()[0].success);
    EXPECT_EQ(engine.reports()[0].message, LocalizedString("component.transcoder.hires.canceled"));
    EXPECT_TRUE(engine.reports()[1].success);
    // Listing the whole folder also catches a leftover under a name other than 1.mov.
    EXPECT_THAT(*files::list(folder), ElementsAre("2.mov"));
}

TEST(TranscodeWorkers, AStoppedJobIsNotReportedAsFailed)
{
    const QString folder = support::makeFolder("out");
    const QString clip = makeClip("clip.mp4");
    const StallingFFmpeg ffmpeg;
    Engine engine;
    engine.add("1", clip, folder + "/1.mp4");
    DXTranscodingInterface worker(engine.endpoint());
    worker.startWorkflowWithFFmpegPath(ffmpeg.path);
    ASSERT_NE(ffmpeg.waitUntilStalled(), 0);
    worker.stopWorkflow();
    // Job 2 is not queued until the folder is empty, so the run being stopped can't pick it up.
    ASSERT_TRUE(support::waitUntil([&] { return files::list(folder)->isEmpty(); }));

    // Reports keep their order, so one for the stopped job would come before this one.
    engine.add("2", clip, folder + "/2.mp4");
    worker.startWorkflowWithFFmpegPath(ffmpeg.path);
    ASSERT_TRUE(engine.waitForReports(1));
    EXPECT_EQ(engine.reports()[0].jobID, "2");
}

TEST(TranscodeWorkers, AJobWhoseWorkerWasKilledIsDoneOnceAndLeavesNothingElse)
{
    const QString folder = support::makeFolder("previews");
    const QString clip = makeClip("clip.mp4");
    const QByteArray original = support::contentOf(clip);
    const StallingFFmpeg ffmpeg;
    Engine engine;
    const auto queue = [&] { engine.add("1", clip, folder + "/clip.mp4"); };
    queue();
    ipc::Endpoint endpoint = engine.endpoint();
    // A killed worker can't report its job, and the engine has already given that job away, so the
    // interruption puts it back in the queue.
    endpoint.onInterruption = queue;
    DXTranscodingInterface worker(endpoint);
    worker.startWorkflowWithFFmpegPath(ffmpeg.path);
    const int workerID = ffmpeg.waitUntilStalled();
    // 0 means that the script never stalled, and kill would take it as the test's own process
    // group; 1 is the system's first process.
    ASSERT_GT(workerID, 1);

    ::kill(workerID, SIGKILL);
    ASSERT_TRUE(engine.waitForReports(1));
    EXPECT_TRUE(engine.reports()[0].success);
    EXPECT_THAT(*files::list(folder), ElementsAre("clip.mp4"));
    EXPECT_EQ(ffprobeStream(folder + "/clip.mp4", "video")["nb_frames"], "25");
    EXPECT_EQ(support::contentOf(clip), original);
}

TEST(TranscodeWorkers, ProgressIsReportedInStepsOfFive)
{
    QList<int> reported;
    const auto update = transcode::steppedProgress([&](double percent) { reported.append(qRound(percent)); });
    // 3 and 4.9 percent are less than five past the reported 0, so 5 comes next, then 12. The step
    // back to 1 is dropped, and 120 percent is capped at 100.
    for (const double fraction : {0.0, 0.03, 0.049, 0.05, 0.12, 0.01, 1.2})
        update(fraction);
    EXPECT_THAT(reported, ElementsAre(0, 5, 12, 100));
}
