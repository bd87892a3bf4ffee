/*
 * Checks probing and picture reading on real files, which are made on the spot by the ffmpeg and
 * exiftool programs and the test helpers, or written out as short texts. The expected numbers
 * follow from how each file is made, so a changed input needs its numbers changed too. Sizes and
 * counts must match exactly, while colours and greys get a tolerance for lossy coding. Loops over
 * formats name the current one in their messages, so that a failure shows which file caused it.
 */
#include "platform/media/Pictures.h"
#include "platform/media/Probe.h"
#include "tests/media/TestMedia.h"
#include "tests/support/TestSupport.h"

#include <QImageWriter>

using media::Scale;

TEST(Probe, CountsFramesAndFindsTheTimecodeInEveryContainer)
{
    for (const QString name : {"a.mov", "a.mp4", "a.mkv"}) {
        const auto facts = media::probe(testmedia::makeClip(name, {.frames = 30, .timecode = "10:00:00:05"}));
        ASSERT_OK(facts);
        ASSERT_TRUE(facts->video && facts->timecode) << qPrintable(name);
        // The count is worked out from the duration: 30 frames last 1.2 s, and 1.2 * 25 is 30
        // again. A container whose duration is misread shows up here.
        EXPECT_EQ(facts->video->frameCount, 30) << qPrintable(name);
        EXPECT_EQ(facts->video->frameRate(), 25);
        // Ten hours at 25 frames a second are 10 * 3600 * 25 = 900000 frames, and the label's last
        // field adds 5.
        EXPECT_EQ(facts->timecode->frame, 900'005);
    }
}

// A playlist is read, and its parts with it, as long as they are plain files: libavformat would let a file's playlist
// also reach its parts through the decrypting protocol, and that one is the simplest to show.
TEST(Probe, AFileReachesNoProtocolButTheFileOne)
{
    const auto makePlaylist = [](const QString& folder, const QStringList& extraArguments) {
        const QString playlist = support::scratchPath(folder + "/list.m3u8");
        support::run("ffmpeg", QStringList{"-v", "error", "-f", "lavfi", "-i", "testsrc2=size=64x48:rate=25", "-t",
                                           "0.4", "-c:v", "mpeg2video", "-f", "hls", "-hls_playlist_type", "vod"} +
                                   extraArguments + QStringList{playlist});
        return playlist;
    };
    // The control: it shows that the playlist below fails for its encryption and not for being a
    // playlist.
    EXPECT_OK(media::probe(makePlaylist("plain", {})));

    // Its key is named as a movie's part, which the playlist's reader asks of every file it opens.
    const QString key = support::makeFile("encrypted/key.ts", QByteArray(16, 'k'));
    // The first line is the key's address as the playlist will give it, relative to the playlist;
    // the second is where ffmpeg finds the key while encrypting.
    const QString keyInfo = support::makeFile("encrypted/key-info", ("key.ts\n" + key + "\n").toUtf8());
    EXPECT_FALSE(media::probe(makePlaylist("encrypted", {"-hls_key_info_file", keyInfo})));
}

TEST(Pictures, AFrameIsTheOneOnScreenAtThatTime)
{
    // Frame n is grey 8 n.
    const QStringList ramp{"-vf", "trim=end_frame=25,format=gray,geq=lum=8*N", "-g", "10", "-bf", "2"};
    for (const QString name : {"ramp.mp4", "ramp.ts"}) {
        const QString clip = testmedia::makeClip(name, {.audioTracks = 0, .extraArguments = ramp});
        // Key frames are at most 10 apart and B-frames are stored out of order, so 9 and 13 can't
        // be had without decoding frames around them; 0 and 24 are the two ends.
        for (const int frame : {0, 9, 13, 24}) {
            const QImage image = media::readFrame(clip, frame / 25.0);
            ASSERT_FALSE(image.isNull()) << qPrintable(name) << frame;
            // Neighbouring frames are 8 apart, so a tolerance of 3 forgives the codec but not a
            // wrong frame: 13 must be near 104, while 12 is 96.
            EXPECT_NEAR(qGray(image.pixel(50, 50)), 8 * frame, 3) << qPrintable(name);
        }
        // The clip lasts one second. A time beyond its end gives no picture, not the last one.
        EXPECT_TRUE(media::readFrame(clip, 10).isNull());
    }
}

// A frame that says nothing of its colours is read by the convention of its size, also where it is shrunk a lot.
TEST(Pictures, AShrunkFrameKeepsTheColoursThatItsSizeImplies)
{
    const QColor orange(230, 120, 30);
    for (const auto& [size, matrix] : {std::pair(QSize(1920, 1080), "bt709"), std::pair(QSize(720, 576), "bt601")}) {
        SCOPED_TRACE(matrix);
        const QString path = support::scratchPath(QString("orange-%1.mp4").arg(size.height()));
        support::run("ffmpeg",
                     {"-v", "error", "-f", "lavfi", "-i",
                      QString("color=c=%1:size=%2x%3").arg(orange.name()).arg(size.width()).arg(size.height()),
                      "-frames:v", "1", "-vf", QString("scale=out_color_matrix=%1,format=yuv420p").arg(matrix), "-c:v",
                      "libx264", path});
        // Within 64 the larger frame becomes 64x36, a size that no longer tells which matrix
        // applies, so the choice has to rest on the size before shrinking.
        for (const Scale scale : {Scale::full(), Scale::shorterSide(300), Scale::within(64)}) {
            const QImage frame = media::readFrame(path, 0, scale);
            ASSERT_FALSE(frame.isNull());
            const QColor read = frame.pixelColor(frame.width() / 2, frame.height() / 2);
            // Reading BT.709 values by BT.601 would give a red of about 220 instead of 230, well
            // outside the tolerance.
            EXPECT_NEAR(read.red(), orange.red(), 4) << frame.width();
            EXPECT_NEAR(read.green(), orange.green(), 4) << frame.width();
            EXPECT_NEAR(read.blue(), orange.blue(), 4) << frame.width();
        }
    }
}

TEST(Pictures, FramesComeUprightWithSquarePixels)
{
    const QString turned = testmedia::makeClip("turned.mp4", {.frames = 2, .rotation = 90});
    EXPECT_EQ(media::probe(turned)->video->rotation, 90);
    const QString upright = support::scratchPath("upright.png");
    // ffmpeg turns the picture upright by itself when it converts, which makes its result the
    // model to compare with.
    support::run("ffmpeg", {"-v", "error", "-i", turned, "-frames:v", "1", upright});
    const QImage expected(upright);
    const QImage frame = media::readFrame(turned, 0);
    ASSERT_EQ(frame.size(), QSize(180, 320));
    // Points away from the centre tell a quarter turn one way from a turn the other way, which
    // would give the same size.
    for (const QPoint point : {QPoint(170, 20), QPoint(170, 300), QPoint(170, 100)})
        EXPECT_NEAR(qGray(frame.pixel(point)), qGray(expected.pixel(point)), 12);

    const QString squeezed =
        testmedia::makeClip("squeezed.mov", {.size = {240, 180}, .extraArguments = {"-aspect", "16:9"}});
    // 240x180 shown at 16:9 has pixels of 4:3, and 240 * 4 / 3 is 320.
    EXPECT_EQ(media::readFrame(squeezed, 0).size(), QSize(320, 180));
}

TEST(Pictures, StillsAreReadByContentAndAreNeverMovies)
{
    for (const QString format : {"jpg", "png", "tif", "gif", "webp", "dpx", "exr", "avif"}) {
        // The name misleads twice: the extension is that of a raw file, and "%d" is what
        // libavformat's image reader can take for a numbered sequence.
        const QString misnamed = support::scratchPath("100%d " + format + ".cr2");
        ASSERT_TRUE(QFile::rename(testmedia::makeStill("still." + format, {128, 96}), misnamed));
        SCOPED_TRACE(qPrintable(format));
        // With value_or() a missing result fails the comparison for this format, and the loop goes
        // on to the next.
        EXPECT_EQ(media::probeStill(misnamed).value_or(media::StillFacts()).size, QSize(128, 96));
        // The size must be exact, although a StillReader may give a larger picture than it was
        // asked for.
        EXPECT_EQ(media::readStill(misnamed, Scale::within(64)).size(), QSize(64, 48));
        EXPECT_FALSE(media::probe(misnamed));
    }
}

TEST(Pictures, AStillCutShortHasNoFactsThoughItsHeaderIsWhole)
{
    for (const QString format : {"jpg", "png", "webp", "gif"}) {
        SCOPED_TRACE(qPrintable(format));
        const QString whole = testmedia::makeStill("whole." + format, {640, 480});
        const QByteArray bytes = support::contentOf(whole);
        const QString cut = support::makeFile("cut." + format, bytes.left(500));
        // A JPEG's end marker is two bytes long, so this copy lacks that marker and nothing else.
        const QString nearlyWhole = support::makeFile("nearly." + format, bytes.left(bytes.size() - 2));
        // Bytes after the end are no sign of a cut.
        const QString trailed = support::makeFile("trailed." + format, bytes + QByteArray(64, '\0'));
        EXPECT_FALSE(media::isCutShort(whole));
        EXPECT_FALSE(media::isCutShort(trailed));
        EXPECT_TRUE(media::probeStill(whole));
        if (format == "gif")
            continue; // told by its decoders alone
        EXPECT_TRUE(media::isCutShort(cut));
        EXPECT_TRUE(media::isCutShort(nearlyWhole));
        EXPECT_FALSE(media::probeStill(cut));
    }
    const QString progressive = support::scratchPath("progressive.jpg");
    QImageWriter writer(progressive, "jpeg");
    writer.setProgressiveScanWrite(true);
    ASSERT_TRUE(writer.write(media::readStill(testmedia::makeStill("plain.png"))));
    const QByteArray scans = support::contentOf(progressive);
    EXPECT_FALSE(media::isCutShort(progressive));
    // A progressive JPEG stores several passes over the whole picture, so its first three quarters
    // can still decode to a full, if coarser, image. The cut has to be found all the same.
    EXPECT_TRUE(media::isCutShort(support::makeFile("progressive-cut.jpg", scans.left(scans.size() * 3 / 4))));
}

TEST(Pictures, APhotoIsTurnedAsItsExifSays)
{
    const QString photo = testmedia::makeStill("photo.jpg");
    // The # has exiftool take 6 as the stored number, which asks for a quarter turn clockwise; a
    // landscape picture therefore comes out in portrait below.
    support::run("exiftool", {"-q", "-overwrite_original", "-Orientation#=6", photo});
    EXPECT_EQ(media::readStill(photo, Scale::within(160)).size(), QSize(120, 160));
}

TEST(Pictures, DocumentsAndDrawingsNeedNoWindowingApplication)
{
    // The text holds no cross-reference table, which Poppler rebuilds as it loads the file.
    const QString pdf = support::makeFile("page.pdf", R"(%PDF-1.1
1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj
2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj
3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 100 200]>>endobj
trailer<</Root 1 0 R>>)");
    EXPECT_EQ(media::probeStill(pdf).value().format, "PDF");
    // The page of 100x200 points has to grow to fill 300: its longer side becomes 300 and the
    // other 150.
    EXPECT_EQ(media::readStill(pdf, Scale::within(300)).size(), QSize(150, 300));

    const QString svg = support::makeFile("title.svg", R"(<?xml version="1.0"?>
<svg xmlns="http://www.w3.org/2000/svg" width="80" height="40"><text y="20">Title</text></svg>)");
    EXPECT_EQ(media::readStill(svg).size(), QSize(80, 40));
}

TEST(Pictures, ARawFileIsDevelopedButACamerasOrdinaryTiffIsNot)
{
    // Each file gets a camera's make and model, so those alone must not make it a raw one; the
    // tags passed in have to decide.
    const auto makeTiff = [](const QString& name, const QString& pixels, const QStringList& tags) {
        const QString path = support::scratchPath(name);
        support::run("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "color=gray:size=640x480", "-frames:v", "1",
                                "-pix_fmt", pixels, "-compression_algo", "raw", path});
        support::run("exiftool", QStringList{"-q", "-n", "-overwrite_original", "-Make=Canon", "-Model=EOS"} + tags +
                                     QStringList{path});
        return path;
    };
    const QString raw = makeTiff("raw.tif", "gray16le",
                                 {"-IFD0:DNGVersion=1 4 0 0", "-IFD0:PhotometricInterpretation=32803",
                                  "-IFD0:CFARepeatPatternDim=2 2", "-IFD0:CFAPattern2=0 1 1 2"});
    EXPECT_EQ(media::probeStill(raw).value().format, "RAW");
    // 640x480 within 100 keeps its shape: 480 * 100 / 640 is 75.
    EXPECT_EQ(media::readStill(raw, Scale::within(100)).size(), QSize(100, 75));
    EXPECT_EQ(media::probeStill(makeTiff("scan.tif", "rgb48le", {})).value().format, "TIFF");
}
