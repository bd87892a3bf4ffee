/*
 * Checks thumbnails and previews on media made for each test, comparing sizes, brightness and
 * files on disk. The cases cover what gives a picture and what gives none, the way past a fade
 * from black, many requests at once, and `ffmpeg` runs that fail.
 */
#include "platform/Dispatch.h"
#include "platform/Files.h"
#include "service-links/thumbnails/Thumbnails.h"
#include "tests/media/TestMedia.h"
#include "tests/support/TestSupport.h"

using namespace testmedia;

TEST(Thumbnails, EachKindOfFileGetsItsSize)
{
    // A null image has the size 0 x 0, so {0, 0} means that no picture is expected. The portrait
    // clip shows the two scales apart: its preview stays at 180 x 320, while its thumbnail is
    // enlarged until the shorter side is 300.
    const struct {
        QString path;
        QSize thumbnail;
        QSize preview;
    } cases[] = {
        {makeStill("large.jpg", {4000, 3000}), {300, 225}, {1600, 1200}},
        {makeStill("small.png", {100, 50}), {100, 50}, {100, 50}},
        {makeClip("wide.mp4", {.size = {1920, 1080}, .frames = 2}), {533, 300}, {1600, 900}},
        {makeClip("portrait.mov", {.frames = 2, .rotation = 90}), {300, 533}, {180, 320}},
        {makeSound("song.mp3", {.artwork = {600, 600}}), {300, 300}, {600, 600}},
        {makeSound("plain.m4a"), {0, 0}, {0, 0}},
        {makeSound("loud.WAV"), {0, 0}, {0, 0}},
        {support::makeFile("notes.txt", QByteArray("words\n").repeated(500)), {0, 0}, {0, 0}},
        {support::makeFile("empty.mov", ""), {0, 0}, {0, 0}},
        {support::makeFile("cut.jpg", support::contentOf(makeStill("whole.jpg", {800, 600})).left(500)),
         {0, 0},
         {0, 0}},
        {support::scratchPath("missing.jpg"), {0, 0}, {0, 0}},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(thumbnails::thumbnailWithPath(each.path).size(), each.thumbnail) << qPrintable(each.path);
        EXPECT_EQ(thumbnails::previewWithPath(each.path).size(), each.preview) << qPrintable(each.path);
    }
}

TEST(Thumbnails, AMovieThatFadesInDoesNotGetABlackOne)
{
    // Of the 25 frames the first 5 fade in, so a third of the way, about frame 8, is past the
    // fade.
    const QString clip = makeClip("fade.mp4", {.extraArguments = {"-vf", "trim=end_frame=25,fade=in:0:5"}});
    // Smooth scaling to a single pixel averages the picture, which gives its overall brightness.
    EXPECT_LT(qGray(thumbnails::videoImageWithURL(clip).scaled(1, 1, {}, Qt::SmoothTransformation).pixel(0, 0)), 5);
    EXPECT_GT(qGray(thumbnails::thumbnailWithPath(clip).scaled(1, 1, {}, Qt::SmoothTransformation).pixel(0, 0)), 60);
}

TEST(Thumbnails, ManyAreMadeAtOnceOffTheCallersThread)
{
    const QStringList sources{makeClip("a.mp4"), makeStill("a.png"), makeStill("a.jpg")};
    // Atomic because completions on several background threads add to it.
    std::atomic_int written = 0;
    for (int i = 0; i < 30; ++i) {
        const QString target = support::scratchPath(QString("%1.jpg").arg(i));
        // `written` is captured by reference, so the wait below must see all 30 completions before
        // the test may end.
        thumbnails::thumbnailWithPath(sources[i % 3], [&written, target](const QImage& image) {
            written += !dispatch::isMainThread() && thumbnails::saveJPEGWithPath(image, target);
        });
    }
    EXPECT_TRUE(support::waitUntil([&] { return written == 30; }));
    support::settle();
    EXPECT_FALSE(thumbnails::saveJPEGWithPath({}, support::scratchPath("none.jpg")));
}

TEST(Thumbnails, AFailedFFmpegRunIsAFailureAndKeepsTheOldPicture)
{
    const QString clip = makeClip("clip.mp4");
    // "%d" is what `ffmpeg` would replace with a picture's number, so finding the file under this
    // very name proves that the name is taken literally.
    const QString still = support::scratchPath("stills/50%d.jpg");
    ASSERT_TRUE(thumbnails::ffMpegWriteThumbImageWithFrom(clip, still, 0.5));
    // At a width of 300 a 16:9 picture would be 168.75 high, which becomes the even 168.
    EXPECT_EQ(QImage(still).size(), QSize(300, 168));

    const QByteArray before = support::contentOf(still);
    EXPECT_FALSE(thumbnails::ffMpegWriteThumbImageWithFrom(clip, still, 10));
    EXPECT_FALSE(thumbnails::ffMpegWriteThumbImageWithFrom(support::makeFile("bad.mov"), still, 0));
    EXPECT_EQ(support::contentOf(still), before);
    // One entry in the folder shows that no run left its draft behind.
    EXPECT_EQ(files::list(support::scratchPath("stills"))->size(), 1);
}
