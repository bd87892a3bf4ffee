#include "platform/playback/DXMoviePlayer.h"
#include "platform/playback/WaveSampleProvider.h"
#include "tests/media/TestMedia.h"
#include "tests/support/TestSupport.h"

#include <complex>

using namespace testmedia;
using support::waitUntil;

namespace {

struct Playback : testing::Test {
    Playback()
    {
        QObject::connect(&player, &DXMoviePlayer::pictureChanged, [this](const QImage& shown) { picture = shown; });
        QObject::connect(&player, &DXMoviePlayer::failed, [this] { ++failures; });
        QObject::connect(&player, &DXMoviePlayer::playedToEnd, [this] { ++ends; });
    }

    bool load(const QString& path, DXMoviePlayer::Content content = DXMoviePlayer::Content::Video)
    {
        const int before = failures;
        picture = {};
        player.load(QUrl::fromLocalFile(path), content);
        return waitUntil([&] { return player.isReady() || failures > before; }) && player.isReady();
    }

    testing::AssertionResult restsOn(int frame)
    {
        if (waitUntil([&] { return !player.isSeeking() && frameNumberIn(picture) == frame; }) &&
            player.position() == frame)
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << "wanted " << frame << ", at " << player.position() << ", showing "
                                           << frameNumberIn(picture) << ", seeking " << player.isSeeking();
    }

    DXMoviePlayer player;
    QImage picture;
    int failures = 0;
    int ends = 0;
};

struct Format {
    const char* file;
    Clip clip;
};

struct EveryFormat : Playback, testing::WithParamInterface<Format> {};

TEST_P(EveryFormat, PictureAndPositionAgree)
{
    Clip clip = GetParam().clip;
    clip.frames = 300;
    ASSERT_TRUE(load(makeNumberedClip(GetParam().file, clip)));
    EXPECT_EQ(player.frameCount(), 300);
    ASSERT_TRUE(restsOn(0));
    for (const int frame : {137, 138, 139, 138, 298, 299, 250, 249, 1, 0, 1, 200}) {
        player.seek(frame);
        ASSERT_TRUE(restsOn(frame));
    }
    for (const int step : {-1, 1}) {
        for (int press = 0; press < 10; ++press)
            player.seek(player.position() + step);
        ASSERT_TRUE(restsOn(step < 0 ? 190 : 200));
    }

    for (const int rate : {1, -1}) {
        const qint64 from = player.position();
        player.setRate(rate);
        ASSERT_TRUE(waitUntil([&] { return (frameNumberIn(picture) - from) * rate > 3; }));
        player.setRate(0);
        ASSERT_TRUE(restsOn(int(player.position())));
    }
    for (const auto& [rate, end] : {std::pair(-16, 0), {16, 299}, {-16, 0}, {8, 299}, {1, 299}}) {
        player.setRate(rate);
        ASSERT_TRUE(waitUntil([&] { return player.rate() == 0; })) << rate;
        ASSERT_TRUE(restsOn(end));
    }
    EXPECT_EQ(ends, 3);

    player.seek(20);
    player.setRate(-2);
    ASSERT_TRUE(waitUntil([&] { return player.rate() == 0; }));
    EXPECT_TRUE(restsOn(0));
}

INSTANTIATE_TEST_SUITE_P(Playback, EveryFormat,
                         testing::Values(Format{"long groups.mp4", {}},
                                         Format{"prores.mov", {.rate = "30000/1001", .codec = Codec::ProRes}},
                                         Format{"fast.mov", {.rate = "240"}},
                                         Format{"late start.ts", {.extraArguments = {"-g", "25"}}}));

TEST_F(Playback, WhileItPlaysThePositionNamesTheFrameOnScreen)
{
    struct Case {
        Clip clip;
        bool busyWindow = false; ///< now and then late to take a picture, as a window that draws much else
    };
    for (const auto& [clip, busyWindow] : {Case{{.frames = 100}}, Case{{.rate = "30000/1001", .frames = 100}},
                                           Case{{.rate = "30000/1001", .frames = 100}, true}}) {
        const std::string name = clip.rate.toStdString() + (busyWindow ? ", busy" : "");
        ASSERT_TRUE(load(makeNumberedClip("count.mp4", clip)));
        ASSERT_TRUE(restsOn(0));
        std::vector<std::pair<int, qint64>> wrong;
        QSet<int> shown;
        int onScreen = 0;
        // A window that takes no picture for long enough has its position follow the clock, as one that is not on
        // screen: a machine too busy for that says nothing of how the two agree.
        // Nor does one that takes them late: the decoder may then have queued the next frame before the one drawn
        // was shown, and the time read for a picture is that of the next.
        QElapsedTimer sincePicture;
        sincePicture.start();
        bool cameLate = false;
        const qint64 lateGap = clip.rate.isEmpty() ? 60 : 50; // ms, one and a half frames
        const auto isFollowingPictures = [&] { return sincePicture.elapsed() < 400 && !cameLate; };
        const auto check = QObject::connect(&player, &DXMoviePlayer::pictureChanged, [&](const QImage& frame) {
            cameLate = sincePicture.elapsed() > lateGap;
            onScreen = frameNumberIn(frame);
            shown.insert(onScreen);
            if (onScreen != player.position() && isFollowingPictures())
                wrong.emplace_back(onScreen, player.position());
            sincePicture.start();
            if (busyWindow && shown.size() % 7 == 0)
                QThread::msleep(60);
        });
        // The time label is drawn from the position once the window has handled what came: it may never name a
        // frame that is not on screen by then.
        // What is still queued goes with the guard.
        QObject guard;
        const auto follow = QObject::connect(&player, &DXMoviePlayer::positionChanged, &guard, [&] {
            QMetaObject::invokeMethod(
                &guard,
                [&] {
                    if (player.rate() != 0 && onScreen != player.position() && isFollowingPictures())
                        wrong.emplace_back(onScreen, player.position());
                },
                Qt::QueuedConnection);
        });
        player.setRate(1);
        ASSERT_TRUE(waitUntil([&] { return player.rate() == 0; }));
        QObject::disconnect(check);
        QObject::disconnect(follow);
        EXPECT_GT(shown.size(), 50) << name;
        EXPECT_TRUE(shown.contains(99)) << name << ": the last frame is shown";
        EXPECT_THAT(wrong, testing::IsEmpty()) << name << ": frame shown, and position";
        EXPECT_TRUE(restsOn(99)) << name;
    }
}

TEST_F(Playback, TurnsPicturesUprightAndFitsThem)
{
    player.setViewport({400, 160});
    ASSERT_TRUE(load(makeNumberedClip("phone.mov", {.rotation = 90})));
    player.seek(5);
    EXPECT_TRUE(waitUntil([&] { return frameNumberIn(picture.transformed(QTransform().rotate(-90))) == 5; }));
    EXPECT_EQ(picture.size(), QSize(90, 160));
}

TEST_F(Playback, RefusesWhatItCannotShowAndPlaysTheNext)
{
    EXPECT_FALSE(load(support::scratchPath("missing.mov")));
    EXPECT_FALSE(load(support::makeFile("damaged.mov")));
    EXPECT_FALSE(load(makeSound("only sound.mov")));
    player.load(QUrl::fromLocalFile(makeClip("overtaken.mov")), DXMoviePlayer::Content::Video);
    ASSERT_TRUE(load(makeNumberedClip("good.mov", {.frames = 10})));
    EXPECT_EQ(player.frameCount(), 10);
}

/// This process's memory in megabytes, without the files that it maps.
double ownMegabytes()
{
    QFile status("/proc/self/status");
    const bool isOpen = status.open(QIODevice::ReadOnly);
    const auto kilobytes = QRegularExpression(R"(RssAnon:\s*(\d+))").match(isOpen ? status.readAll() : QByteArray());
    return kilobytes.captured(1).toDouble() / 1024;
}

TEST_F(Playback, StepsFromFileToFileInTheSameMemory)
{
    // Each file has a core with threads of its own, and what those leave behind must not pile up.
    const QString clip = makeClip("step.mp4", {.size = {640, 360}, .frames = 50});
    player.setViewport({1280, 720});
    double afterFew = 0;
    for (int step = 1; step <= 40; ++step) {
        ASSERT_TRUE(load(clip));
        player.setRate(1);
        ASSERT_TRUE(waitUntil([&] { return player.position() > 3; }));
        if (step == 10)
            afterFew = ownMegabytes();
    }
    // Piling up, thirty more files took some 370 MB; on a busy machine the cores of the last few may still be ending.
    EXPECT_LT(ownMegabytes() - afterFew, 100) << "from " << afterFew;
}

TEST_F(Playback, CountsASoundInSamples)
{
    ASSERT_TRUE(load(makeSound("tone.wav", {.sampleRate = 44100}), DXMoviePlayer::Content::Sound));
    EXPECT_EQ(lastPosition(player.facts()), 44100);
    player.seek(30000);
    for (const auto& [rate, end] : {std::pair(1, 44100), {-4, 0}, {2, 44100}}) {
        player.setRate(rate);
        ASSERT_TRUE(waitUntil([&] { return player.rate() == 0 && !player.isSeeking(); })) << rate;
        EXPECT_EQ(player.position(), end);
    }
}

TEST_F(Playback, MixesExactlyTheChosenTracks)
{
    const QString clip = makeClip("tones.mov", {.codec = Codec::ProRes, .audioTracks = 4});
    int run = 0;
    for (const QList<bool>& tracks :
         {QList{true, true, true, true}, QList{false, false, true, false}, QList{true, false, false, true}}) {
        const QString capture = support::scratchPath(QString("heard-%1.wav").arg(++run));
        player.captureSound(capture);
        ASSERT_TRUE(load(clip));
        player.setAudioTracks(tracks);
        ASSERT_TRUE(waitUntil([&] { return !player.isSeeking(); }));
        player.setRate(1);
        ASSERT_TRUE(waitUntil([&] { return ends == run; }));
        player.close();
        support::settle();

        // The last half second, of the left channel.
        constexpr int kSamples = 24000;
        const QByteArray bytes = support::contentOf(capture).right(kSamples * 4);
        ASSERT_EQ(bytes.size(), kSamples * 4);
        const auto* samples = reinterpret_cast<const qint16*>(bytes.constData());
        for (int track = 0; track < 4; ++track) {
            std::complex<double> sum;
            for (int at = 0; at < kSamples; ++at)
                sum += double(samples[2 * at]) * std::polar(1.0, 2 * M_PI * 440 * (track + 1) * at / 48000);
            EXPECT_EQ(std::abs(sum) / kSamples > 100, tracks[track]) << "run " << run << ", track " << track;
        }
    }
}

TEST_F(Playback, ThePictureGoesOnWhenTracksChange)
{
    ASSERT_TRUE(load(makeNumberedClip("tones.mp4", {.frames = 1500, .audioTracks = 3})));
    player.setRate(1);
    for (const QList<bool>& tracks :
         {QList{false, true, false}, QList{true, false, false}, QList{false, false, false}}) {
        player.setAudioTracks(tracks);
        const qint64 from = player.position();
        ASSERT_TRUE(waitUntil([&] { return frameNumberIn(picture) > from + 10; }));
        EXPECT_EQ(player.rate(), 1);
    }
}

TEST(MediaTime, LabelsFramesAsTheTrackCounts)
{
    media::Facts movie{.video = media::VideoTrack{.rateNumerator = 30000, .rateDenominator = 1001}};
    EXPECT_EQ(timecodeForFrameNumber(movie, 1799).timeCodeString(), "00:00:59;29");
    EXPECT_EQ(positionOfSeconds(movie, secondsOfPosition(movie, 107892)), 107892);
    movie.timecode = media::StartTimecode{.dropFrame = true, .framesPerSecond = 30};
    EXPECT_EQ(timecodeForFrameNumber(movie, 1800).timeCodeString(), "00:01:00;02");
    EXPECT_EQ(timecodeForFrameNumber(movie, 17982).timeCodeString(), "00:10:00;00");
    movie.timecode->dropFrame = false;
    EXPECT_EQ(timecodeForFrameNumber(movie, 1800).timeCodeString(), "00:01:00:00");
    EXPECT_EQ(timeStringWithSeconds(3725.5), "01:02:05.50");
    EXPECT_EQ(timeStringWithSeconds(59.999), "00:00:59.99");
}

TEST(Waveform, ScalesEachChannelByItself)
{
    // The left is silent for its first half; the right is quiet throughout.
    const QString path = support::scratchPath("stereo.wav");
    support::run("ffmpeg", {"-v", "error", "-f", "lavfi", "-i",
                            "aevalsrc='gte(t,0.5)*sin(6000*t)|0.01*sin(6000*t)':s=10000:d=1", path});
    const auto samples = WaveSampleProvider::createSampleData(path, {.duration = 1});
    ASSERT_OK(samples);
    ASSERT_EQ(samples->channelCount(), 2);
    EXPECT_EQ(samples->dataForResolution(2000, 0).size(), 1667);
    const std::vector<float> left = samples->dataForResolution(10, 0);
    EXPECT_EQ(left.front(), 0);
    EXPECT_GT(left.back(), 0.95);
    EXPECT_GT(samples->dataForResolution(10, 1).front(), 0.95);

    EXPECT_EQ(WaveSampleProvider::createSampleData(path, {1, 44100, 1})->channelCount(), 1);
    EXPECT_EQ(WaveSampleProvider::createSampleData(path + "x", {}).error().description, "Cannot open audio file");
    const CancelToken cancel;
    cancel.cancel();
    EXPECT_TRUE(WaveSampleProvider::createSampleData(path, {}, cancel).error().isCancelled());
}

TEST(Waveform, ReadsEveryKindOfSampleAlike)
{
    // Long enough to be read in parts. 16-bit samples and floats are binned as they are, while 24-bit ones go through
    // the converter in one piece, and the same sound must give the same peaks either way.
    const QString source = support::scratchPath("source.wav");
    support::run("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "aevalsrc='sin(300*t)*t/3|0.5*sin(7*t)':s=48000:d=3",
                            "-c:a", "pcm_s16le", source});
    const auto peaksOf = [](const QString& path) {
        const auto samples = WaveSampleProvider::createSampleData(path, {.duration = 3});
        EXPECT_OK(samples);
        std::vector<std::vector<float>> peaks;
        for (int channel = 0; samples && channel < samples->channelCount(); ++channel)
            peaks.push_back(samples->dataForResolution(1'000'000, channel));
        return peaks;
    };
    const auto expected = peaksOf(source);
    ASSERT_EQ(expected.size(), 2);
    EXPECT_EQ(expected[0].size(), 3 * 48000 / WaveSampleProvider::binSize(3));
    for (const QString codec : {"pcm_f32le", "pcm_s24le"}) {
        const QString copy = support::scratchPath(codec + ".wav");
        support::run("ffmpeg", {"-v", "error", "-i", source, "-c:a", codec, copy});
        EXPECT_EQ(peaksOf(copy), expected) << qPrintable(codec);
    }

    // A file cut short of what its header says holds the peaks of what is there, as a shorter file would.
    const QString shorter = support::scratchPath("shorter.wav");
    support::run("ffmpeg", {"-v", "error", "-i", source, "-t", "2", "-c:a", "pcm_s16le", shorter});
    QFile file(source);
    ASSERT_TRUE(file.resize(file.size() - 4 * 48000));
    const auto cut = peaksOf(source);
    ASSERT_EQ(cut.size(), 2);
    EXPECT_EQ(cut[1].size(), 2 * 48000 / WaveSampleProvider::binSize(3));
    EXPECT_EQ(cut, peaksOf(shorter));
}

TEST(Waveform, AReadCancelledWhileItsPartsAreReadEndsAsCancelled)
{
    // Read in parts side by side, which end at slightly different times: cancelled at moments spread over a whole
    // read, some part has ended and another has not.
    const QString path = support::scratchPath("long.wav");
    support::run("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "aevalsrc='sin(300*t)|sin(7*t)':s=48000:d=60", "-c:a",
                            "pcm_s16le", path});
    const WaveSampleProvider::Format format{.duration = 60};
    const auto started = std::chrono::steady_clock::now();
    ASSERT_OK(WaveSampleProvider::createSampleData(path, format));
    const auto whole = std::chrono::steady_clock::now() - started;
    constexpr int kMoments = 40;
    for (int moment = 0; moment <= kMoments; ++moment) {
        const CancelToken cancel;
        std::jthread canceller([&, moment] {
            std::this_thread::sleep_until(std::chrono::steady_clock::now() + whole * moment / kMoments);
            cancel.cancel();
        });
        const auto read = WaveSampleProvider::createSampleData(path, format, cancel);
        canceller.join();
        EXPECT_TRUE(read ? read->channelCount() == 2 : read.error().isCancelled()) << "at " << moment;
    }
}

} // namespace
