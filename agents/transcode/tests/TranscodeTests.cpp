#include "agents/transcode/DXMediaAnalyzer.h"
#include "agents/transcode/FFmpegFallback.h"
#include "agents/transcode/TranscodeError.h"
#include "agents/transcode/Transcodes.h"
#include "platform/FileTags.h"
#include "platform/Files.h"
#include "platform/Format.h"
#include "platform/Paths.h"
#include "platform/media/Probe.h"
#include "service-links/request/SharedPreferences.h"
#include "tests/media/TestMedia.h"
#include "tests/support/Programs.h"
#include "tests/support/TestSupport.h"

#include <unistd.h>

using namespace transcode;
using testing::ElementsAre;
using testmedia::ffprobeStream;
using testmedia::makeClip;

namespace {

QVariantMap formatData(const QString& name, QSize box = {-1, -1})
{
    return {{"selectedFormatType", name}, {"selectedWidth", box.width()}, {"selectedHeight", box.height()}};
}

RunContext context()
{
    return loadSetting(media::ffmpegProgram());
}

struct Task {
    QString input;
    QString output;
    QVariantMap data;
};

Result<> makeMaster(const Task& task, const RunContext& run = context())
{
    return transcodeMaster({.input = task.input, .output = task.output, .data = task.data}, run);
}

Result<> makePreview(const Task& task)
{
    return transcodePreview({.input = task.input, .output = task.output, .data = task.data}, context());
}

QSize sizeOf(const QVariantMap& stream)
{
    return {stream["width"].toInt(), stream["height"].toInt()};
}

/// Installs a script in REDline's place. It knows a 6K clip, records its arguments, and then runs `body`.
void installRedLine(const QByteArray& body)
{
    const QString script = support::makeFile("redline", R"(#!/bin/sh
if [ "$3" = --printMeta ]; then printf 'Frame Width: 6144\nFrame Height: 3160\n'; exit; fi
echo "$@" > "$0.arguments"
)" + body);
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_OK(sharedPreferences::settings().setValue("redline", script));
}

} // namespace

TEST(MasterTranscode, EachFormatGetsItsCodecAndFitsTheBox)
{
    const QString wide = makeClip("wide.mp4", {.frames = 3});
    const QString squeezed = makeClip(
        "squeezed.mov",
        {.size = {240, 180}, .frames = 3, .codec = testmedia::Codec::ProRes, .extraArguments = {"-aspect", "16:9"}});
    const struct {
        QString source;
        const char* format;
        QSize box;
        const char* tag;
        QSize size;
    } cases[] = {
        {wide, "H264", {720, 720}, "avc1", {720, 404}},
        {wide, "AppleProRes4444", {-1, -1}, "ap4h", {320, 180}},
        {wide, "AppleProRes422", {1000, 99}, "apcn", {176, 99}},
        {wide, "AppleProRes422LT", {101, 1000}, "apcs", {101, 57}},
        {squeezed, "AppleProRes422Proxy", {160, -1}, "apco", {320, 180}},
    };
    const QString output = support::scratchPath("out/100% done.mov");
    for (const auto& each : cases) {
        ASSERT_OK(files::remove(output));
        ASSERT_OK(makeMaster({each.source, output, formatData(each.format, each.box)})) << each.format;
        const QVariantMap video = ffprobeStream(output, "video");
        EXPECT_EQ(video["codec_tag_string"], each.tag);
        EXPECT_EQ(sizeOf(video), each.size) << each.format;
        EXPECT_EQ(video["nb_frames"], "3");
    }
    EXPECT_THAT(*files::list(paths::parent(output)), ElementsAre("100% done.mov"));
}

TEST(MasterTranscode, KeepsEveryTrackAndTheRotation)
{
    const QString output = support::scratchPath("out.mov");
    const QString source = makeClip("phone.mov", {.frames = 3, .audioTracks = 2, .rotation = 90});
    ASSERT_OK(makeMaster({source, output, formatData("AppleProRes422")}));
    const auto facts = media::probe(output);
    EXPECT_EQ(facts->video->displaySize, QSize(180, 320));
    EXPECT_EQ(facts->audio.size(), 2);
}

TEST(MasterTranscode, ARefusedOrFailedJobHarmsNoFile)
{
    const QString clip = makeClip("clip.mov");
    const QByteArray original = support::contentOf(clip);
    const QString link = support::scratchPath("link.mov");
    ASSERT_OK(files::makeLink(link, clip));
    const QString key(32, '7');
    const QString locked = makeClip("locked.mp4", {.extraArguments = {"-encryption_scheme", "cenc-aes-ctr",
                                                                      "-encryption_key", key, "-encryption_kid", key}});
    const QString output = support::makeFile("out/old.mov", "old");
    const QString fresh = paths::parent(output) + "/new.mov";
    const std::pair<Task, Failure> cases[] = {
        {{{}, output, formatData("H264")}, Failure::PathMissing},
        {{clip + "x", output, formatData("H264")}, Failure::SourceNotFound},
        {{clip, output, formatData("H.264")}, Failure::UnknownFormat},
        {{link, clip, formatData("H264")}, Failure::OutputIsSource},
        {{support::makeFile("disc.VOB"), output, formatData("H264")}, Failure::ProtectedSource},
        {{locked, output, formatData("H264")}, Failure::ProtectedSource},
        {{clip, output, formatData("H264")}, Failure::OutputExists},
        {{support::makeFile("a.R3D"), fresh, formatData("H264")}, Failure::RedLineNotFound},
        {{clip, fresh, formatData("H264", {100'000, 100'000})}, Failure::ProgramFailed},
    };
    for (const auto& [task, failure] : cases) {
        const Result<> result = makeMaster(task);
        ASSERT_EQ(support::errorCode(result), int(failure));
        EXPECT_FALSE(result.error().description.startsWith("component.")) << qPrintable(result.error().description);
    }
    EXPECT_FALSE(makeMaster({clip, support::scratchPath("unmounted") + "/a.mov", formatData("H264")}));
    EXPECT_EQ(support::contentOf(clip), original);
    EXPECT_EQ(support::contentOf(output), "old");
    EXPECT_THAT(*files::list(paths::parent(output)), ElementsAre("old.mov"));
}

TEST(MasterTranscode, ReplacesOnlyAMovieOfItsOwnEarlierRun)
{
    // The movie's mark is an extended attribute.
    if (!files::setTags(support::makeFile("Masters/probe"), {"probe"}))
        GTEST_SKIP() << "This file system keeps no extended attributes.";
    ASSERT_OK(files::remove(support::scratchPath("Masters/probe")));
    const agents::Job job{.jobID = "1",
                          .assetID = "a",
                          .input = makeClip("clip.mov"),
                          .output = support::scratchPath("Masters/Clip 1.mov"),
                          .data = formatData("H264")};
    ASSERT_OK(transcodeMaster(job, context()));
    // As when its worker was killed after the movie was in place, before it could report.
    ASSERT_OK(transcodeMaster(job, context()));
    agents::Job another = job;
    another.jobID = "2";
    EXPECT_EQ(support::errorCode(transcodeMaster(another, context())), int(Failure::OutputExists));

    // A file that the user puts there while the job runs is kept too.
    another.output = paths::parent(job.output) + "/Clip 2.mov";
    RunContext run = context();
    run.ffmpegPath = support::makeFile("bin/ffmpeg", "#!/bin/sh\necho mine > '" + another.output.toUtf8() +
                                                         "'\nexec '" + run.ffmpegPath.toUtf8() + "' \"$@\"\n");
    QFile::setPermissions(run.ffmpegPath, QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_EQ(support::errorCode(transcodeMaster(another, run)), int(Failure::OutputExists));
    EXPECT_EQ(support::contentOf(another.output), "mine\n");

    EXPECT_THAT(*files::list(paths::parent(job.output)), ElementsAre("Clip 1.mov", "Clip 2.mov"));
    EXPECT_EQ(ffprobeStream(job.output, "video")["codec_name"], "h264");
}

TEST(MasterTranscode, SaysWhenItsFolderCantBeWritten)
{
    const QString folder = support::makeFolder("Masters");
    // Permissions don't hold back the super-user, but a read-only file system does.
    if (::geteuid() != 0)
        ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    else if (support::exitStatusOf("mount", {"-t", "tmpfs", "-o", "ro,size=1m", "tmpfs", folder}) != 0)
        GTEST_SKIP() << "Mounting a read-only file system is not permitted here.";
    const Result<> made = makeMaster({makeClip("clip.mov"), folder + "/clip.mov", formatData("H264")});
    if (::geteuid() == 0)
        EXPECT_EQ(support::exitStatusOf("umount", {folder}), 0);
    EXPECT_EQ(support::errorCode(made), int(Failure::FolderNotWritable));
    EXPECT_EQ(made.error().description,
              formatText("The folder %@ can't be written to. Check its permissions, or whether its disk is read-only.",
                         folder));
}

TEST(MasterTranscode, TheFallbackRunsOnlyWhenTheUserEnabledIt)
{
    const Task task{testmedia::makeStill("still.gif"), support::scratchPath("out.mov"), formatData("H264")};
    EXPECT_FALSE(makeMaster(task));
    // The setting only switches it on: the program that runs is the engine's own.
    const QString chosen = support::makeFile("chosen/ffmpeg", "#!/bin/sh\ntouch \"$0.ran\"\nexit 1\n");
    ASSERT_TRUE(QFile::setPermissions(chosen, QFile::ReadOwner | QFile::ExeOwner));
    ASSERT_OK(sharedPreferences::settings().setValue("ffmpeg", chosen));
    EXPECT_OK(makeMaster(task));
    EXPECT_FALSE(files::exists(chosen + ".ran"));
    ASSERT_OK(files::remove(task.output));
    EXPECT_EQ(support::errorCode(makeMaster({support::makeFile("junk.mov"), task.output, task.data})),
              int(Failure::NoVideoStream));
}

TEST(MasterTranscode, TheFallbackSplitsStereoAndOnlyShrinks)
{
    const QString source = makeClip("stereo.mp4");
    const QString output = support::scratchPath("out.mov");
    RunContext run = context();
    double done = 0;
    run.updateProgress = [&](double fraction) { done = fraction; };
    for (const auto& [box, size] : {std::pair{QSize(160, 160), QSize(160, 90)}, {QSize(640, 360), QSize(320, 180)}}) {
        ASSERT_OK(fallback::transcodingFFmpegAtPath(source, output, MovieFormat::of(Codec::ProRes422HQ), box, run));
        const auto facts = media::probe(output);
        EXPECT_EQ(facts->video->size, size);
        ASSERT_EQ(facts->audio.size(), 2);
        EXPECT_EQ(facts->audio[1].channels, 1);
    }
    EXPECT_GT(done, 0.9);
}

TEST(MasterTranscode, DrivesRedLine)
{
    const Task task{support::makeFile("A001.R3D"), support::scratchPath("out/A001.qt"),
                    formatData("AppleProRes422LT", {1920, 1080})};
    RunContext run = context();
    run.redLinePath = support::scratchPath("redline");
    QList<double> progress;
    run.updateProgress = [&](double fraction) { progress.append(fraction); };

    // More output than a pipe holds, and a status line that arrives in two pieces.
    installRedLine(R"(head -c 300000 /dev/zero
printf 'Export Job frame complete. 12 0.' >&2; sleep 0.1; printf '25\r' >&2
echo movie > "$4/$6.mov")");
    ASSERT_OK(makeMaster(task, run));
    EXPECT_EQ(support::contentOf(task.output), "movie\n");
    EXPECT_THAT(progress, ElementsAre(0.25));
    EXPECT_THAT(support::contentOf(run.redLinePath + ".arguments").toStdString(),
                testing::EndsWith("--o A001 --format 11 --QTcodec 31 --resizeX 1920 --resizeY 988 --fit 1 --useEC\n"));
    ASSERT_OK(files::remove(task.output));

    installRedLine(R"(echo part > "$4/$6.mov"; printf 'Error: Disk full.\r' >&2)");
    EXPECT_EQ(makeMaster(task, run).error().description, " Disk full");

    const std::pair<QByteArray, Failure> cases[] = {{"true", Failure::RedLineWroteNothing},
                                                    {R"(touch "$4/$6.mov")", Failure::OutputEmpty},
                                                    {R"(echo part > "$4/$6.mov"; exit 3)", Failure::ProgramFailed},
                                                    {"kill -9 $$", Failure::EndedBySignal}};
    for (const auto& [body, failure] : cases) {
        installRedLine(body);
        EXPECT_EQ(support::errorCode(makeMaster(task, run)), int(failure));
    }
    EXPECT_THAT(*files::list(paths::parent(task.output)), testing::IsEmpty());
}

TEST(PreviewTranscode, MatchesItsMasterFrameForFrame)
{
    ASSERT_OK(sharedPreferences::settings().setValues({{"lowres_width", 160}, {"lowres_height", 160}}));
    const QStringList masters{
        makeClip("a.mov", {.rate = "30000/1001",
                           .frames = 47,
                           .codec = testmedia::Codec::ProRes,
                           .timecode = "01:00:59;28",
                           .audioTracks = 3,
                           .audioChannels = 1}),
        makeClip("b.mkv", {.rate = "24000/1001", .frames = 47, .timecode = "10:00:00:00"}),
        makeClip("c.mp4", {.rate = "50", .frames = 47, .timecode = "00:00:01:49", .audioTracks = 0}),
    };
    for (const QString& master : masters) {
        SCOPED_TRACE(qPrintable(master));
        const QString output = master + ".previews/clip.mp4";
        ASSERT_OK(makePreview({master, output}));
        const media::Facts before = *media::probe(master);
        const media::Facts after = *media::probe(output);
        EXPECT_EQ(after.video->codec, "h264");
        EXPECT_EQ(after.video->size, QSize(160, 90));
        EXPECT_EQ(after.video->frameRate(), before.video->frameRate());
        EXPECT_EQ(ffprobeStream(output, "video")["nb_frames"], "47");
        EXPECT_EQ(after.video->frameCount, 47);
        EXPECT_EQ(after.timecode.value().text, before.timecode.value().text);
        EXPECT_EQ(after.audio.value(0).codec, before.audio.isEmpty() ? "" : "aac");

        const QByteArray bytes = support::contentOf(output);
        EXPECT_LT(bytes.indexOf("moov"), bytes.indexOf("mdat"));
        EXPECT_GE(support::run("ffprobe", {"-v", "error", "-select_streams", "v", "-show_entries", "packet=flags",
                                           "-of", "csv", output})
                      .count('K'),
                  2);
    }
}

TEST(PreviewTranscode, PassesSoundThroughWhenAskedAndStandsUpright)
{
    ASSERT_OK(sharedPreferences::settings().setValue("lowres_audio_bitrate", 0));
    const QString output = support::scratchPath("preview.mp4");
    ASSERT_OK(makePreview({makeClip("phone.mov", {.audioTracks = 2, .rotation = 90}), output}));
    const media::Facts facts = *media::probe(output);
    EXPECT_EQ(facts.video->size, QSize(180, 320));
    EXPECT_EQ(facts.video->rotation, 0);
    ASSERT_EQ(facts.audio.size(), 2);
    EXPECT_EQ(facts.audio[0].format, "PCM");
}

TEST(PreviewTranscode, ARedClipGetsItsPreviewAndThumbnailThroughRedLine)
{
    installRedLine("cp '" + makeClip("developed.mov").toUtf8() + R"(' "$4/$6.mov")");
    const QString thumbnail = support::scratchPath("thumbnails") + "/A001.R3D.jpg";
    const QString output = support::scratchPath("previews/A001.R3D.mp4");
    ASSERT_OK(makePreview({support::makeFile("A001.R3D"), output, {{"thumbnailpath", thumbnail}}}));
    EXPECT_EQ(ffprobeStream(output, "audio")["codec_name"], "aac");
    EXPECT_EQ(sizeOf(ffprobeStream(thumbnail, "video")), QSize(533, 300));
    EXPECT_THAT(*files::list(paths::parent(output)), ElementsAre("A001.R3D.mp4"));
}

TEST(MediaAnalyzer, ReadsWhatFFmpegPrints)
{
    const QString text = R"(  Duration: 01:02:03.045, start: 0.000000
  Stream #0:0(und): Video: prores (apch / 0x68637061), yuv422p10le, 1920x1080, 25 fps
  Stream #0:1(eng): Audio: pcm_s24le, 48000 Hz, 5.1(side), s32
  Stream #0:2[0x3]: Audio: pcm_s24le, 48000 Hz, 12 channels, s32
  Stream #0:3: Audio: pcm_s24le, 48000 Hz, 1 channels, s32)";
    EXPECT_DOUBLE_EQ(DXMediaAnalyzer::ffmpegMediaDuration(text).value().floatValue(), 3723.045);
    EXPECT_EQ(DXMediaAnalyzer::ffmpegMediaSize(text), QSize(1920, 1080));
    EXPECT_THAT(DXMediaAnalyzer::ffmpegAudioStream(text), ElementsAre("0:1", "0:2", "0:3"));
    EXPECT_THAT(DXMediaAnalyzer::ffmpegAudioChannelSplitOption(text),
                ElementsAre("-filter_complex", "channelsplit=channel_layout=5.1(side)", "-filter_complex",
                            "channelsplit=channel_layout=mono"));
    EXPECT_FALSE(DXMediaAnalyzer::ffmpegMediaDuration("Duration: N/A, start: 0.000000"));
    EXPECT_EQ(DXMediaAnalyzer::ffmpegProgressTime("time=00:00:01.00 \rtime=00:00:04.50").value().floatValue(), 4.5);
}
