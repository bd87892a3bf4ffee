/*
 * Tests the play view with its players and floating windows, Quick Look and the slideshow on media
 * made for each test, and two sliders by themselves. The usual path is to import files, list them
 * with browse(), load a row with cue(), then send keys or commands and read back what the player
 * shows. Numbered clips carry their frame number in the picture, so a test can compare the frame
 * drawn with the position reported. Loading runs in the background, so results are awaited with
 * waitUntil(), and checks made without waiting are about what must hold at once.
 */
#include "app/Utils/Preferences.h"
#include "app/browser/search/ContentActions.h"
#include "app/browser/search/DXSearchCache.h"
#include "app/browser/views/ViewHooks.h"
#include "app/players/AnnotationPane.h"
#include "app/players/DXPlayViewController.h"
#include "app/players/DXTimeCodeWindow.h"
#include "app/players/core/AudioTrackList.h"
#include "app/players/core/DXAVPlayerDragOutView.h"
#include "app/players/core/DXAudioPlayViewController.h"
#include "app/players/core/DXImagePlayViewController.h"
#include "app/players/core/DXInfoPlayViewController.h"
#include "app/players/core/DXPlaySlider.h"
#include "app/players/core/DXThinSlider.h"
#include "app/players/core/DXVideoPlayViewController.h"
#include "app/players/core/DXWaveFormView.h"
#include "app/players/core/MediaPlayerView.h"
#include "app/players/core/PlayerArea.h"
#include "app/players/quicklook/QuickLookPanel.h"
#include "app/players/quicklook/SlideShow.h"
#include "catalog-client/core/AssetAnnotations.h"
#include "catalog-client/core/AssetOperations.h"
#include "controls/DXSlateHUDWindow.h"
#include "controls/ScreenArea.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/Texts.h"
#include "platform/media/Pictures.h"
#include "tests/app/AppTest.h"
#include "tests/client/SecondMachine.h"
#include "tests/media/TestMedia.h"

#include <QSignalSpy>
#include <QTest>

using namespace client;
using namespace support;
using namespace testmedia;
using PlayStatus = DXVideoPlayViewController::PlayStatus;

namespace {

/// How many pixels of the part differ from the picture's first, its background.
int inkIn(const QImage& picture, const QRect& part)
{
    // Reads single pixels, so the part has to lie within the picture.
    const QRgb background = picture.pixel(0, 0);
    int ink = 0;
    for (int y = part.top(); y <= part.bottom(); ++y) {
        for (int x = part.left(); x <= part.right(); ++x)
            ink += picture.pixel(x, y) != background;
    }
    return ink;
}

/// Long enough that a slow machine never plays it to its end by accident.
const Clip kLongClip{.size = {160, 96}, .rate = "4", .frames = 1600, .audioTracks = 0};

// Stands in for the annotation pane and writes down its calls in order. Buttons and keys leave
// different words, "marker button" and "marker", so a test can tell which way a call came.
struct RecordingPane : AnnotationPane {
    AssetPtr playableAsset() const override { return asset; }
    void selectAnnotation(const AnnotationPtr& mark) override { calls << "select " + mark->comment; }
    void editAnnotation(const AnnotationPtr& mark) override { calls << "edit " + mark->comment; }
    void addMarkerAction() override { calls << "marker button"; }
    void addKeywordAction() override { calls << "keyword"; }
    void addFavoriteAction() override { calls << "favorite button"; }
    void addMarkerWithEdit(bool edit) override { calls << (edit ? "edit marker" : "marker"); }
    void addFavoriteWithEdit(bool edit) override { calls << (edit ? "edit favorite" : "favorite"); }
    void addKeywordWithString(const QString& keyword) override { calls << "keyword " + keyword; }
    void removeAllKeywords() override { calls << "remove keywords"; }
    void removeAnnotationsAction() override { calls << "remove"; }
    void markInAction() override { calls << "in"; }
    void markOutAction() override { calls << "out"; }
    void wholeMarkAction() override { calls << "whole"; }
    void clearMarkAction() override { calls << "clear"; }

    AssetPtr asset;
    QStringList calls;
};

class PlayView : public AppTest {
protected:
    PlayView()
    {
        startWithLibrary();
        window().resize(1400, 820);
    }

    // Looked up at each call, so it finds the new view after a test has quit and started the
    // application again.
    DXPlayViewController& view() const { return *app().find<DXPlayViewController>(); }

    /// Cues a clip and opens the Timecode, Tags and Keyword Shortcuts windows over it.
    QList<QWidget*> openFloatingWindows()
    {
        catalog().importFiles({makeNumberedClip("a.mp4", kLongClip)});
        browse(1);
        cue(0);
        for (const CommandId id :
             {CommandId::ShowTimecodeViewer, CommandId::ShowTagsViewer, CommandId::ShowKeywordViewer})
            runCommand(id);
        settle();
        QList<QWidget*> floating;
        // The main window is visible too; the cast leaves it out.
        for (QWidget* window : visibleWindows()) {
            if (qobject_cast<DXSlateHUDWindow*>(window))
                floating << window;
        }
        return floating;
    }
    DXVideoPlayViewController& video() const { return view().videoPlayViewController(); }
    DXAudioPlayViewController& audio() const { return view().audioPlayViewController(); }

    /// Lists the open library's assets in the play view, by name.
    void browse(int count)
    {
        // Rows follow the names, which is why tests that use several files number or letter them.
        listAssetsByName(count);
        runCommand(CommandId::ViewPlay);
    }

    /// Selects an item, waits for it to start playing, and pauses it at the start.
    void cue(int row)
    {
        view().selectRow(row);
        // A failed assertion leaves only this helper: the seek is skipped, but the calling test
        // goes on.
        ASSERT_TRUE(waitUntil([&] { return view().playable(); }));
        view().selectedPlayer()->seekPlayerWithFrameNumber(0);
    }

    // Sends the key straight to the selected player's surface, with a made-up timestamp `pause`
    // milliseconds after the last one. A double press can thus be tested without real waiting: the
    // default of 1000 keeps presses apart, while 200 brings them close together. The scan code is
    // for shortcuts that go by a key's place and not its letter.
    void press(int key, Qt::KeyboardModifiers modifiers = {}, quint32 scanCode = 0, int pause = 1000)
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, scanCode, 0, 0);
        event.setTimestamp(m_time += pause);
        QCoreApplication::sendEvent(&view().selectedPlayer()->playerView(), &event);
    }

    int shownFrame() const { return frameNumberIn(video().playerView().picture()); }
    // Waits for the picture, then also wants the player's position to agree. Either alone could be
    // right while the other lags.
    bool shows(int frame) const
    {
        return waitUntil([&] { return video().isReady() && shownFrame() == frame; }) && video().position() == frame;
    }
    QString label(const QString& name) const { return findControl<QLabel>(view().selectedPlayer(), name)->text(); }

    // Writes the file before the record names it, so a client that reads the record finds the
    // preview in place. The stored path starts at the package folder.
    static void addPreview(const LibraryPtr& library, const AssetPtr& asset, const QString& package, const Clip& clip)
    {
        makeNumberedClip(paths::join(package, "Media/Preview/preview.mp4"), clip);
        required(AssetOperations(library).updateAssets(
            {asset}, QVariantMap{{"haspreview", true}, {"previewpath", "/Media/Preview/preview.mp4"}}));
    }

private:
    quint64 m_time = 0;
};

TEST_F(PlayView, ShowsTheTimeInEveryMode)
{
    catalog().importFiles(
        {makeNumberedClip("a.mov", {.frames = 250, .codec = Codec::ProRes, .timecode = "01:00:00:00"})});
    browse(1);
    cue(0);
    ASSERT_TRUE(shows(0));
    // At frame 0 of 250, the last frame is 249 further on. At 25 frames a second that is 9.96
    // seconds, or 9 seconds and 24 frames. Only the first mode counts down, hence its minus. The
    // rows are in the order of the stored mode values, as the loop's number serves for both.
    const char* expected[][2] = {{"00:00:00.00", "-00:00:09.96"}, {"01:00:00:00", "00:00:09:24"}, {"0F", "249F"}};
    for (int mode = 0; mode < 3; ++mode) {
        preferences::videoPlayerTimeDisplayMode.set(mode);
        EXPECT_EQ(label("Position"), expected[mode][0]);
        EXPECT_EQ(label("Remaining time"), expected[mode][1]);
    }

    // In a narrow player, the times that stay are not squeezed over each other.
    preferences::videoPlayerTimeDisplayMode.set(0);
    for (const int width : {300, 600}) {
        QWidget frame; // without a layout, which would keep the player at its least width
        auto* narrow = new MediaPlayerView(DXMoviePlayer::Content::Video, &frame);
        showWindow(&frame, {700, 240});
        narrow->resize(width, 240);
        settle();
        EXPECT_TRUE(findControl<QLabel>(narrow, "Position"));
        // At 300 the remaining time is dropped to make room; at 600 it has to be there.
        EXPECT_EQ(findControl<QLabel>(narrow, "Remaining time") != nullptr, width >= 600);
        for (const QLabel* time : narrow->findChildren<QLabel*>()) {
            if (time->isVisible() && time->accessibleName().contains(QRegularExpression("^(Position|Remaining|Speed)")))
                EXPECT_GE(time->width(), time->minimumWidth()) << time->accessibleName().toStdString() << width;
        }
    }

    runCommand(CommandId::ShowTimecodeViewer);
    press(Qt::Key_Right, Qt::ShiftModifier);
    // Shift and Right step ten frames, from 01:00:00:00.
    EXPECT_EQ(view().timeCodeWindow().timeCodeString(), "01:00:00:10");
    savePicture(&view().timeCodeWindow(), "timecode-window");
    runCommand(CommandId::ViewThumbnails);
    // The window goes with the play view and comes back with it, without the command being run
    // again.
    EXPECT_FALSE(view().timeCodeWindow().isVisible());
    runCommand(CommandId::ViewPlay);
    EXPECT_TRUE(view().timeCodeWindow().isVisible());
    // Kept for after the restart, when the window has to open at the same place.
    const QRect place = view().timeCodeWindow().geometry();
    EXPECT_TRUE(view().timeCodeWindow().screen()->availableGeometry().contains(place));

    // The next run opens it where it was; before anything is chosen it is not blank, then it has the time of what
    // the player shows.
    quit();
    start();
    browse(1);
    DXTimeCodeWindow& timecode = view().timeCodeWindow();
    ASSERT_TRUE(waitUntil([&] { return timecode.isVisible(); }));
    const QImage blank = timecode.grab().toImage();
    // The time is looked for in the lower half and the title in the upper third, so that neither
    // can pass for the other.
    const QRect below(0, blank.height() / 2, blank.width(), blank.height() / 2);
    EXPECT_GT(inkIn(blank, below), 0) << "no time in its place";
    EXPECT_GT(inkIn(blank, {0, 0, blank.width(), blank.height() / 3}), 0) << "no title";
    savePicture(&timecode, "timecode-window-blank");
    cue(0);
    ASSERT_TRUE(shows(0));
    ASSERT_TRUE(waitUntil([&] { return view().timeCodeWindow().isVisible(); }));
    EXPECT_EQ(view().timeCodeWindow().geometry(), place);
    EXPECT_TRUE(waitUntil([&] { return view().timeCodeWindow().timeCodeString() == "01:00:00:00"; }))
        << view().timeCodeWindow().timeCodeString().toStdString();
}

TEST_F(PlayView, TheFloatingWindowsOpenApart)
{
    const QList<QWidget*> floating = openFloatingWindows();
    ASSERT_EQ(floating.size(), 3);
    const QRect area = window().screen()->availableGeometry();
    qint64 needed = 0;
    // Adds up the area the windows take, which decides below how strict the test is.
    for (const QWidget* one : floating)
        needed += qint64(one->frameGeometry().width()) * one->frameGeometry().height();
    for (const QWidget* one : floating) {
        EXPECT_TRUE(area.contains(one->frameGeometry())) << one->windowTitle().toStdString();
        for (const QWidget* other : floating) {
            // On a screen too small for all, they are only stepped down one after the other.
            const bool apart = !one->frameGeometry().intersects(other->frameGeometry());
            const bool stepped = one->frameGeometry().top() != other->frameGeometry().top();
            // If the windows need less than half the screen's area, no two may overlap. On
            // 1920x1080 that means less than 1036800 pixels together. Otherwise different top
            // edges are enough.
            EXPECT_TRUE(one == other || (needed * 2 < qint64(area.width()) * area.height() ? apart : stepped))
                << one->windowTitle().toStdString() << " covers " << other->windowTitle().toStdString();
        }
    }

    saveScreen("floating-windows");
}

class PlayViewOnSmallScreen : public PlayView {
protected:
    // Runs after the base constructor, so the window already has its 1400x820 when it is fitted to
    // the screen.
    PlayViewOnSmallScreen() { screenarea::keepOnScreen(window()); }
};

TEST_F(PlayViewOnSmallScreen, TheFloatingWindowsKeepApartWhereALargerScreenKeptThem)
{
    // The test means nothing on a larger screen, so it stops here if the run was not set up with
    // the small one.
    ASSERT_EQ(QGuiApplication::primaryScreen()->size(), kSmallScreen);
    // One below the other beside the main window, at the right of a screen of 1920x1080.
    preferences::floatingWindowFrames.set({{"TimecodeWindow", "1500 40 300 140"},
                                           {"TagsWindow", "1500 220 300 340"},
                                           {"KeywordWindow", "1500 600 300 340"}});
    // The saved frames end at 180, 560 and 940 and start again at 220 and 600, so they did not
    // overlap. Bringing them onto the small screen must not push them over each other.
    const QList<QWidget*> floating = openFloatingWindows();
    ASSERT_EQ(floating.size(), 3);
    for (const QWidget* one : floating) {
        EXPECT_TRUE(isOnScreen(one)) << one->windowTitle().toStdString();
        for (const QWidget* other : floating) {
            EXPECT_TRUE(one == other || !one->frameGeometry().intersects(other->frameGeometry()))
                << one->windowTitle().toStdString() << " covers " << other->windowTitle().toStdString();
        }
    }
    saveScreen("small-screen-floating-windows");
}

TEST_F(PlayView, WhileItPlaysTheTimeNamesTheFrameOnScreen)
{
    constexpr qint64 kPictureGap = 400; // ms
    preferences::videoPlayerTimeDisplayMode.set(int(TimeDisplayMode::FrameNumber));
    catalog().importFiles({makeNumberedClip("pal.mp4", {.frames = 100}),
                           makeNumberedClip("ntsc.mp4", {.rate = "30000/1001", .frames = 100})});
    browse(2);
    for (const int row : {0, 1}) {
        cue(row);
        ASSERT_TRUE(shows(0));
        QStringList wrong;
        int samples = 0;
        // A player that gets no pictures for a while, as on a machine that is busy with much else, goes on by the
        // clock: only while pictures come must the time name the one on screen.
        // Nor while they come late: the decoder may then have queued the next frame before the one drawn is shown,
        // and the time read for a picture is that of the next.
        const qint64 lateGap = row == 0 ? 60 : 50; // ms, one and a half frames
        // Not valid until the first picture comes, which keeps earlier position changes out of the
        // samples.
        QElapsedTimer sincePicture;
        bool cameLate = false;
        const auto pictures = QObject::connect(&video().player(), &DXMoviePlayer::pictureChanged, &view(), [&] {
            // Measures the gap before this picture, so it must be read before the timer starts
            // again.
            cameLate = sincePicture.isValid() && sincePicture.elapsed() > lateGap;
            sincePicture.start();
        });
        // As the user reads them: once the window has handled each move. What is still queued goes with the guard.
        QObject guard;
        // The check is queued with the guard as its receiver. The guard is declared after the
        // variables the check refers to, so it is destroyed before them, and queued checks go with
        // it.
        const auto check = QObject::connect(&video().player(), &DXMoviePlayer::positionChanged, &guard, [&] {
            QMetaObject::invokeMethod(
                &guard,
                [&] {
                    if (!video().isPlaying() || !sincePicture.isValid() || sincePicture.elapsed() > kPictureGap ||
                        cameLate)
                        return;
                    ++samples;
                    if (label("Position") != QString::number(shownFrame()) + "F")
                        wrong << label("Position") + " over frame " + QString::number(shownFrame()) + ", " +
                                     QString::number(sincePicture.elapsed()) + " ms after it";
                },
                Qt::QueuedConnection);
        });
        video().controlRate(1);
        ASSERT_TRUE(waitUntil([&] { return !video().isPlaying(); }));
        QObject::disconnect(check);
        // This connection belongs to the view, which outlives the loop's variables, so it has to
        // be cut by hand.
        QObject::disconnect(pictures);
        // Without a least number of samples, a run in which the conditions above threw out nearly
        // everything would pass.
        EXPECT_GT(samples, 50) << row;
        EXPECT_THAT(wrong, testing::IsEmpty()) << row;
        EXPECT_EQ(label("Position"), "99F") << row;
    }
}

TEST_F(PlayView, ShuttlesAndStepsByKeyPosition)
{
    // German groups digits with a point, which the frame number "1.599F" below depends on.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    catalog().importFiles({makeNumberedClip("a.mp4", kLongClip)});
    browse(1);
    cue(0);
    const auto ratesAfter = [&](int key, quint32 scanCode, int presses) {
        QList<int> rates;
        while (rates.size() < presses) {
            press(key, {}, scanCode);
            rates << video().player().rate();
        }
        return rates;
    };
    // Each press doubles the rate until 16, where it stays.
    EXPECT_EQ(ratesAfter(Qt::Key_L, 0, 6), QList({1, 2, 4, 8, 16, 16}));
    EXPECT_EQ(video().playerView().status(), "16x");
    // Leaves room to play backwards, far from both ends of the 1600 frames.
    video().player().seek(1400);
    // The key at J's place, on a layout where it types another letter.
    EXPECT_EQ(ratesAfter(Qt::Key_H, 44, 6), QList({8, 4, 2, 1, 0, -1}));
    // The last press left it running backwards at normal speed. A frame below 1398 shows that the
    // picture really moves that way.
    ASSERT_TRUE(waitUntil([&] { return shownFrame() > 1000 && shownFrame() < 1398; }));

    // Read while it still plays. At 4 frames a second a frame lasts 250 ms, which leaves time for
    // the key to stop it on the same one.
    const int stopped = int(video().position());
    press(Qt::Key_Left); // only pauses
    EXPECT_TRUE(shows(stopped));
    for (int step = 0; step < 10; ++step)
        press(Qt::Key_Left);
    EXPECT_TRUE(shows(stopped - 10));

    preferences::videoPlayerTimeDisplayMode.set(2);
    press(Qt::Key_End);
    EXPECT_TRUE(shows(1599));
    EXPECT_EQ(label("Position"), "1.599F");
    // At the end there is nothing left to play, so Space starts again from the first frame.
    press(Qt::Key_Space);
    EXPECT_EQ(video().position(), 0);
    EXPECT_EQ(video().playerView().status(), "Playing Original File");
    runCommand(CommandId::ViewThumbnails);
    EXPECT_FALSE(video().isPlaying());
}

TEST_F(PlayView, SwitchesFilesAndKeepsFrameAndRate)
{
    const AssetPtr asset = catalog().importFiles({makeNumberedClip("a.mp4", kLongClip)}).first();
    // The preview has the same frames as the original, so one frame number can be checked in both.
    addPreview(catalog().library(), asset, catalog().library()->packageFolder(), kLongClip);
    browse(1);
    cue(0);
    // A video that has a preview starts with it.
    EXPECT_EQ(video().playStatus(), PlayStatus::Preview);
    video().seekPlayerWithFrameNumber(1234);
    // The button names the file now playing, so clicking "Preview" switches to the original and
    // clicking "Original" goes back.
    click(&view(), "Preview");
    ASSERT_TRUE(shows(1234));
    EXPECT_EQ(video().player().source().toLocalFile(), asset->originMasterPath());
    EXPECT_FALSE(video().isPlaying());

    video().controlRate(2);
    click(&view(), "Original");
    ASSERT_TRUE(waitUntil([&] { return video().isReady(); }));
    EXPECT_EQ(video().player().rate(), 2);
    // It plays on at double speed after the switch, so the position may already have passed 1234.
    EXPECT_GE(video().position(), 1234);

    video().seekPlayerWithFrameNumber(77);
    required(files::remove(asset->originMasterPath()));
    video().loadVideoOriginal();
    ASSERT_TRUE(waitUntil([&] { return video().playStatus() == PlayStatus::OriginalUnavailable; }));
    EXPECT_EQ(video().playerView().message(), LocalizedString("play.cant.open.original"));
    savePicture(&window(), "player-message");
    video().loadVideoPreview();
    // The frame survives the detour through an original that could not be opened.
    EXPECT_TRUE(shows(77));
}

TEST_F(PlayView, SaysThatThePreviewIsMissingAndOffersToMakeIt)
{
    catalog().importFiles({makeNumberedClip("a.mp4", kLongClip)});
    browse(1);
    cue(0);
    ASSERT_EQ(video().playStatus(), PlayStatus::Original);
    // Leaves the original for a preview that does not exist. The message has to say just that and
    // not blame an offline volume.
    click(&view(), "Original");
    ASSERT_TRUE(waitUntil([&] { return video().playStatus() == PlayStatus::NothingPlayable; }));
    EXPECT_EQ(video().playerView().message(), LocalizedString("play.video.no.preview"));
    EXPECT_FALSE(video().playerView().message().contains("offline"));
    savePicture(&window(), "player-no-preview");

    // Once made, the preview plays by itself: nobody has to select the video again.
    click(&video().playerView(), LocalizedString("play.video.create.preview"));
    EXPECT_TRUE(waitUntil([&] {
        return !findControl<QPushButton>(&video().playerView(), LocalizedString("play.video.create.preview"));
    }));
    // The preview has to be encoded first, hence the long limit.
    ASSERT_TRUE(waitUntil([&] { return video().isReady() && video().playStatus() == PlayStatus::Preview; }, 120s))
        << video().playerView().message().toStdString();
    EXPECT_TRUE(video().playerView().message().isEmpty());
    EXPECT_EQ(video().player().source(), video().asset()->previewURL());
    click(&view(), "Preview");
    EXPECT_TRUE(waitUntil([&] { return video().isReady() && video().playStatus() == PlayStatus::Original; }));
}

TEST_F(PlayView, PlaysANetworkLibrarysPreviewOverHTTP)
{
    SecondMachine other;
    const LibraryPtr library = other.connect();
    const AssetPtr asset = catalog().addAsset({{"name", "remote"}}, library->projects().first());
    addPreview(library, asset, other.packageFolder(), {.frames = 500});
    // Points the library at a folder that does not exist, so its files cannot be read from disk
    // and the preview has to come from the server.
    required(library->update({.mountPath = scratchPath("not mounted")}));
    openLibrary(library);
    browse(1);
    cue(0);
    EXPECT_EQ(video().player().source().scheme(), "http");
    // One seek far ahead and one back, as over HTTP both need data from elsewhere in the file.
    for (const int frame : {460, 31}) {
        video().seekPlayerWithFrameNumber(frame);
        EXPECT_TRUE(shows(frame));
    }
    video().controlRate(1);
    EXPECT_TRUE(waitUntil([&] { return shownFrame() > 35; }));
}

TEST_F(PlayView, ExplainsABadFileAndPlaysTheNext)
{
    // The numbers in the names fix the rows: 0 loses its file, 1 gets content that is no movie, 2
    // is only three frames long and 3 is a still.
    const AssetList assets = catalog().importFiles({makeClip("1 missing.mov"), makeClip("2 damaged.mov"),
                                                    makeClip("3 short.mov", {.frames = 3}), makeStill("4 still.png")});
    required(files::remove(assets[0]->originMasterPath()));
    required(files::write(assets[1]->originMasterPath(), "not a movie"));
    browse(4);
    for (const int row : {0, 1}) {
        view().selectRow(row);
        EXPECT_TRUE(waitUntil([&] { return !video().playerView().message().isEmpty(); }));
        EXPECT_EQ(video().playStatus(), PlayStatus::NothingPlayable);
        EXPECT_FALSE(commands::state(CommandId::PlaybackPause).enabled);
    }

    // Row 2 is selected and soon runs out. Continuous playback then has to move on to row 3
    // without help, even though that is a picture and not a video.
    preferences::continuousPlayback.set(true);
    view().selectRow(2);
    const DXImagePlayViewController& viewer = view().players().imagePlayViewController();
    EXPECT_TRUE(waitUntil([&] { return viewer.picture().size() == QSize(320, 240); }));
    EXPECT_EQ(view().selectedRows(), QList{3});
    savePicture(&window(), "player-image");

    findControl<QAbstractItemView>(&view())->selectAll();
    // With several selected, the info page takes the place of the players.
    EXPECT_EQ(view().players().infoPlayViewController().assets().size(), 4);
    savePicture(&window(), "player-multiple");
}

TEST_F(PlayView, PlaysADuplicateOnceItsCopyIsMade)
{
    const AssetPtr origin = catalog().importFiles({makeNumberedClip("a.mp4", kLongClip)}).first();
    browse(1);
    cue(0);
    // The duplicate is selected as soon as it is listed, when its record names no file yet.
    runCommand(CommandId::Duplicate);
    ASSERT_TRUE(waitUntil([&] { return video().asset() && video().asset()->id() != origin->id(); }));
    // Compared again after the wait, so that playing some other item would not count as success.
    const QString duplicateID = video().asset()->id();
    EXPECT_TRUE(waitUntil([&] { return video().isReady(); }, 30s)) << video().playerView().message().toStdString();
    EXPECT_EQ(video().asset()->id(), duplicateID);
    EXPECT_EQ(video().player().source().toLocalFile(), video().asset()->originMasterPath());
}

TEST_F(PlayView, PlaysWhatTheShownAssetsRecordNamesWhenReadAgain)
{
    const AssetPtr asset = catalog().importFiles({makeNumberedClip("a.mp4", kLongClip)}).first();
    // With neither master nor preview left, nothing can be played until the record names a new
    // file.
    required(files::remove(asset->originMasterPath()));
    browse(1);
    view().selectRow(0);
    ASSERT_TRUE(waitUntil([&] { return video().playStatus() == PlayStatus::NothingPlayable; }));

    // Another client gives it a preview; the page read again shows it without selecting anew.
    addPreview(catalog().library(), asset, catalog().library()->packageFolder(), kLongClip);
    runCommand(CommandId::Refresh);
    ASSERT_TRUE(waitUntil([&] { return video().isReady() && video().playStatus() == PlayStatus::Preview; }, 30s))
        << video().playerView().message().toStdString();

    // A record read again while it plays leaves it where it is.
    video().seekPlayerWithFrameNumber(321);
    ASSERT_TRUE(shows(321));
    // The source and position are both compared after the refresh, as a reload would start the
    // clip afresh.
    const QUrl playing = video().player().source();
    runCommand(CommandId::Refresh);
    settle();
    EXPECT_TRUE(video().isReady());
    EXPECT_EQ(video().position(), 321);
    EXPECT_EQ(video().player().source(), playing);
}

TEST_F(PlayView, SaysOverItsCoverThatASoundCantBePlayed)
{
    const AssetPtr song = catalog().importFiles({makeSound("song.mp3", {.artwork = {300, 300}})}).first();
    required(files::write(song->originMasterPath(), "not a sound"));
    browse(1);
    view().selectRow(0);
    const DXAVPlayerDragOutView& surface = audio().playerView();
    ASSERT_TRUE(waitUntil([&] { return surface.message() == LocalizedString("play.cant.load.audio"); }));
    // The file now holds only a few words, so the cover cannot come from it.
    EXPECT_TRUE(waitUntil([&] { return surface.picture().size() == QSize(300, 300); }))
        << "the cover, behind the words";
    settle();
    savePicture(&window(), "player-audio-cant-play");
}

TEST_F(PlayView, KeepsTheStillOnShowOnlyWhileSteppingToTheNext)
{
    // The three sizes differ, so a picture's size tells which still is on show.
    catalog().importFiles(
        {makeStill("1.png", {320, 240}), makeStill("2.png", {400, 300}), makeStill("3.png", {480, 360})});
    browse(3);
    const DXImagePlayViewController& viewer = view().players().imagePlayViewController();
    const auto shows = [&](QSize size) { return waitUntil([&] { return viewer.picture().size() == size; }); };
    view().selectRow(0);
    ASSERT_TRUE(shows({320, 240}));
    view().selectRow(1);
    // Checked without waiting, straight after the selection, when the second cannot have been
    // delivered yet.
    EXPECT_EQ(viewer.picture().size(), QSize(320, 240)) << "The first stays until the second has loaded";
    ASSERT_TRUE(shows({400, 300}));

    // The second was left on the viewer, which was off screen while the third was chosen.
    runCommand(CommandId::ViewThumbnails);
    content::selectNextItem();
    runCommand(CommandId::ViewPlay);
    ASSERT_EQ(viewer.asset()->name(), "3");
    // Also checked at once: the second still must not flash up under the third one's name.
    EXPECT_TRUE(viewer.picture().isNull());
    EXPECT_TRUE(shows({480, 360}));
}

TEST_F(PlayView, ShowsADuplicatedStillOnceItsCopyIsMade)
{
    const AssetPtr origin = catalog().importFiles({makeStill("a.png", {400, 300})}).first();
    browse(1);
    const DXImagePlayViewController& viewer = view().players().imagePlayViewController();
    view().selectRow(0);
    ASSERT_TRUE(waitUntil([&] { return viewer.picture().size() == QSize(400, 300); }));
    // The duplicate is selected as soon as it is listed, when its record names no file yet.
    runCommand(CommandId::Duplicate);
    ASSERT_TRUE(waitUntil([&] { return viewer.asset() && viewer.asset()->id() != origin->id(); }));
    const AssetPtr duplicate = viewer.asset();
    // The picture is asked for only after the copied file exists, so the wait below measures the
    // viewer and not the copying.
    ASSERT_TRUE(waitUntil([&] { return files::isFile(duplicate->originMasterPath()); }));
    EXPECT_TRUE(waitUntil([&] { return viewer.message().isEmpty() && viewer.picture().size() == QSize(400, 300); }))
        << viewer.message().toStdString();
    EXPECT_EQ(viewer.asset()->id(), duplicate->id());
    // The strip fades the copy's progress out.
    EXPECT_TRUE(waitUntil([&] {
        return std::ranges::none_of(view().findChildren<QVariantAnimation*>(), [](const QVariantAnimation* fade) {
            return fade->state() == QAbstractAnimation::Running;
        });
    }));
    settle();
    savePicture(&window(), "player-still-duplicated");
}

TEST_F(PlayView, ShowsWhatTheShownStillsRecordNamesWhenReadAgain)
{
    const AssetPtr still = catalog().importFiles({makeStill("a.png", {400, 300})}).first();
    required(files::remove(still->originMasterPath()));
    browse(1);
    const DXImagePlayViewController& viewer = view().players().imagePlayViewController();
    view().selectRow(0);
    ASSERT_TRUE(waitUntil([&] { return viewer.message() == LocalizedString("play.image.not.exist"); }));

    // Another client gives it a preview; the page read again shows it without selecting anew.
    makeStill(paths::join(catalog().library()->packageFolder(), "Media/Preview/preview.png"), {200, 150});
    required(
        AssetOperations(catalog().library())
            .updateAssets({still}, QVariantMap{{"haspreview", true}, {"previewpath", "/Media/Preview/preview.png"}}));
    runCommand(CommandId::Refresh);
    EXPECT_TRUE(waitUntil([&] { return viewer.message().isEmpty() && viewer.picture().size() == QSize(200, 150); }))
        << viewer.message().toStdString();
}

TEST_F(PlayView, SavesTheFrameAndSetsThePoster)
{
    const Clip clip{.size = {640, 360}, .rate = "30000/1001", .frames = 100};
    const AssetPtr asset = catalog().importFiles({makeNumberedClip("a.mp4", clip)}).first();
    addPreview(catalog().library(), asset, catalog().library()->packageFolder(), {.rate = clip.rate, .frames = 100});
    browse(1);
    cue(0);
    video().seekPlayerWithFrameNumber(57);

    // The file must appear under exactly this name. A writer that takes "%d" for the number in an
    // image sequence would put another in its place.
    const QString path = scratchPath("frame %d.png");
    presenter.willChoose({path});
    runCommand(CommandId::SaveStillImage);
    ASSERT_TRUE(waitUntil([&] { return files::exists(path); }));
    // A video with a preview starts on the preview, yet the saved still must have the size of the
    // original.
    EXPECT_EQ(QImage(path, "png").size(), clip.size);
    EXPECT_EQ(frameNumberIn(QImage(path, "png")), 57);
    // No file can be created in /proc, so saving fails and the user has to be told.
    presenter.willChoose({"/proc/frame.png"});
    runCommand(CommandId::SaveStillImage);
    EXPECT_EQ(presenter.takeAlert(), LocalizedString("item.savestillimage.save.default.cant.create.still"));

    runCommand(CommandId::SetPosterFrame);
    // The new poster must reach both the item in the list and the stored thumbnail file.
    EXPECT_TRUE(waitUntil([&] { return frameNumberIn(view().selectedItems().first()->image()) == 57; }));
    EXPECT_EQ(frameNumberIn(media::readStill(asset->thumbnailURL().toLocalFile())), 57);
    EXPECT_TRUE(contentOf(asset->thumbnailURL().toLocalFile()).startsWith("\xFF\xD8\xFF")) << "a JPEG, as it is named";
}

TEST_F(PlayView, ShowsAWaveformAndMarksARangeOnIt)
{
    const QString path = scratchPath("a.wav");
    // Makes 20 seconds of two different channels: one swells and fades as a sine, the other rises
    // from silence every three seconds. A waveform that mixed them up would be visible in the
    // saved picture.
    run("ffmpeg",
        {"-v", "error", "-f", "lavfi", "-i", "aevalsrc='sin(t)*sin(3000*t)|mod(t,3)/3*sin(2000*t)':d=20", path});
    catalog().importFiles({path, makeSound("b.mp3", {.artwork = {300, 300}})});
    browse(2);
    DXWaveFormView& waveform = audio().waveformView();
    // Left before the decoding can report.
    NOTI_PLAY_AUDIO_READY.observe(&waveform, [&] {
        EXPECT_TRUE(waveform.isDecoding());
        commands::run(CommandId::ViewThumbnails);
        // Stops listening after the first time, or coming back to the play view would leave it
        // again.
        NOTI_PLAY_AUDIO_READY.ignore(&waveform);
    });
    view().selectRow(0);
    ASSERT_TRUE(waitUntil([&] { return audio().isReady(); }));
    settle();
    // Leaving the view dropped the decoding, so no waveform may turn up afterwards.
    EXPECT_EQ(waveform.channels(), 0);
    EXPECT_FALSE(audio().isPlaying());

    runCommand(CommandId::ViewPlay);
    ASSERT_TRUE(waitUntil([&] { return waveform.channels() == 2; }));
    audio().seekPlayerWithFrameNumber(0);
    press(Qt::Key_Right);
    // A step in a sound is a hundredth of a second, 441 samples at 44100 a second.
    EXPECT_EQ(audio().position(), 441);

    // Drags backwards, from the middle at 10 seconds to the quarter at 5. The earlier end still
    // has to become the in mark, and the playhead has to go there. The tolerance of 8000 samples
    // is about 0.18 seconds.
    QTest::mousePress(&waveform, Qt::LeftButton, {}, {waveform.width() / 2, 20});
    QTest::mouseMove(&waveform, {waveform.width() / 4, 20});
    QTest::mouseRelease(&waveform, Qt::LeftButton);
    EXPECT_NEAR(audio().timeSlider().markIn(), 5 * 44100, 8000);
    EXPECT_NEAR(audio().timeSlider().markOut(), 10 * 44100, 8000);
    EXPECT_EQ(audio().position(), audio().timeSlider().markIn());
    savePicture(&window(), "player-waveform");

    cue(1);
    // The sound with a cover shows that instead of a waveform, and the range marked on the
    // previous sound must be gone.
    EXPECT_FALSE(waveform.isVisible());
    EXPECT_EQ(audio().timeSlider().markIn(), DXThinSlider::kNoMark);
    EXPECT_TRUE(waitUntil([&] { return !audio().playerView().picture().isNull(); }));
}

TEST_F(PlayView, ShowsStoredAnnotationsAndStepsBetweenThem)
{
    const AssetPtr asset =
        catalog().importFiles({makeNumberedClip("Harbour at dawn.mp4", {.frames = 250, .audioTracks = 4})}).first();
    const auto mark = [&](MarkerType kind, qint64 start, qint64 duration, const QString& comment) {
        return DXAnnotation::annotationWithAssetID(asset->id(), start, duration, "00:00:00:00", "00:00:00:00",
                                                   "00:00:00:00", comment, ColorLabel::None, kind, {});
    };
    // Stored out of order in time, so stepping cannot rely on the order of the records.
    required(AssetAnnotations(asset).createAnnotations(
        {mark(MarkerType::Marker, 100, 1, "Boat enters"), mark(MarkerType::KeywordRange, 80, 60, "sea,boat"),
         mark(MarkerType::Favorite, 30, 20, "Best light"), mark(MarkerType::Marker, 200, 1, "Cut")}));
    browse(1);
    cue(0);
    DXThinSlider& timeline = video().timeSlider();
    ASSERT_TRUE(waitUntil([&] { return timeline.marks(MarkerType::Marker).size() == 2; }));

    press(Qt::Key_Adiaeresis, {}, 48); // where a German keyboard has Ä
    EXPECT_TRUE(shows(30));
    // From 30, Control lands on the marker at 100 and passes over the keyword range that starts at
    // 80.
    press(Qt::Key_Apostrophe, Qt::ControlModifier);
    EXPECT_TRUE(shows(100));
    // Frame 100 lies in the marker and in the keyword range from 80 to 139, but not in the
    // favorite, which ends at 49.
    EXPECT_EQ(video().playerView().overlay(), QStringList({"Boat enters", "sea, boat"}));
    timeline.setMarkRange(150, 190);
    QTest::mouseMove(&timeline, {timeline.width() / 3, 15});
    savePicture(&window(), "player-video");
    preferences::showAnnotationOverlay.set(false);
    EXPECT_TRUE(video().playerView().overlay().isEmpty());

    click(&video(), "Audio Tracks");
    AudioTrackList* tracks = findControl<AudioTrackList>(&window());
    ASSERT_TRUE(tracks);
    // Checking a track while all four are on leaves only that one. Checking it again brings the
    // others back, as the result after unchecking track 0 shows.
    tracks->checkAudioTrack(1, true);
    EXPECT_EQ(video().player().audioTracks(), QList({false, true, false, false}));
    savePicture(&window(), "player-tracks");
    tracks->checkAudioTrack(1, true);
    tracks->checkAudioTrack(0, false);
    EXPECT_EQ(video().player().audioTracks(), QList({false, true, true, true}));
    // Changing tracks must leave the player able to step, here from 100 to 101.
    press(Qt::Key_Right);
    EXPECT_TRUE(shows(101));
}

TEST_F(PlayView, HandsEditingKeysToThePaneAndOnlyKeywordsInFullScreen)
{
    RecordingPane pane;
    pane.asset = catalog().importFiles({makeClip("a.mov")}).first();
    view().setAnnotationPane(&pane);
    preferences::keywordStrings.set({{"5", "sunset"}});
    browse(1);
    cue(0);
    click(&view(), LocalizedString("play.add.marker"));
    // The second number is the time since the previous press. M alone adds a marker, and another
    // after 200 ms edits it. The third, 100 ms later, starts over as a single press and is not a
    // second double. The three presses of K together ask for a keyword once.
    for (const auto& [key, pause] : {std::pair(Qt::Key_M, 1000),
                                     {Qt::Key_M, 200},
                                     {Qt::Key_M, 100},
                                     {Qt::Key_K, 0},
                                     {Qt::Key_K, 300},
                                     {Qt::Key_K, 200},
                                     {Qt::Key_Delete, 0},
                                     {Qt::Key_I, 0}})
        press(key, {}, 0, pause);
    press(Qt::Key_X, Qt::ControlModifier);
    press(Qt::Key_X, Qt::ControlModifier | Qt::AltModifier);
    press(Qt::Key_5, Qt::ControlModifier);
    // Empties the record, so that the list checked after full screen holds only what happened
    // there.
    EXPECT_EQ(std::exchange(pane.calls, {}), QStringList({"marker button", "marker", "edit marker", "marker", "keyword",
                                                          "remove", "in", "clear", "keyword sunset"}));

    runCommand(CommandId::PlayerFullScreen);
    EXPECT_TRUE(video().playerView().window()->isFullScreen());
    press(Qt::Key_K);
    press(Qt::Key_K, {}, 0, 200);
    // Marker and favorite keys, single or close together, must not reach the pane from full
    // screen; only the double K above does.
    press(Qt::Key_M);
    press(Qt::Key_F, {}, 0, 100);
    press(Qt::Key_Right);
    press(Qt::Key_Escape);
    // Escape puts the surface back into the main window, with the focus on it and at the frame
    // stepped to.
    EXPECT_EQ(video().playerView().window(), &window());
    EXPECT_TRUE(waitUntil([&] { return video().playerView().isVisible(); }));
    EXPECT_EQ(video().position(), 1);
    EXPECT_EQ(window().focusWidget(), &video().playerView());
    EXPECT_EQ(pane.calls, QStringList{"keyword"});
    // The pane is a local of this test, so the view must let go of it before it is destroyed.
    view().setAnnotationPane(nullptr);

    runCommand(CommandId::ViewThumbnails);
    // Opened from the thumbnails, so Escape has to lead back to them and not stay in the play
    // view.
    runCommand(CommandId::Preview);
    press(Qt::Key_Escape);
    EXPECT_EQ(content::currentViewType(), ContentViewType::Thumbnail);
}

TEST_F(PlayView, QuickLookFollowsTheSelectionAndTheSlideshowAdvances)
{
    catalog().importFiles({makeStill("1.png", {640, 480}), makeStill("2.jpg", {800, 600}),
                           makeFile("3.txt", "Call sheet\nDay 1"), makeNumberedClip("4.mov", {.frames = 250})});
    browse(4);
    view().selectRow(0);
    runCommand(CommandId::ViewThumbnails);
    runCommand(CommandId::QuickLook);
    auto* panel = waitForWindow<QuickLookPanel>();
    ASSERT_TRUE(panel);
    // The slideshow is itself such a surface, while the panel only contains one, so both cases are
    // tried. The stills are told apart by their widths, 640 and 800.
    const auto showsWidth = [](const QWidget* root, int width) {
        return waitUntil([&] {
            const auto* surface = qobject_cast<const DXAVPlayerDragOutView*>(root);
            surface = surface ? surface : findControl<DXAVPlayerDragOutView>(root);
            return surface && surface->picture().width() == width;
        });
    };
    EXPECT_TRUE(showsWidth(panel, 640));
    // Only one item is selected, so the panel passes the key to the browser. That selects the next
    // item, and the panel follows the selection.
    QTest::keyClick(panel->focusWidget(), Qt::Key_Right);
    EXPECT_TRUE(showsWidth(panel, 800));
    content::selectNextItem();
    ASSERT_TRUE(waitUntil([&] { return findControl<QPlainTextEdit>(panel); }));
    EXPECT_EQ(findControl<QPlainTextEdit>(panel)->toPlainText(), "Call sheet\nDay 1");
    content::selectNextItem();
    auto* player = panel->findChild<MediaPlayerView*>();
    // A number above 0 means the clip is really playing and not just showing its first frame.
    EXPECT_TRUE(waitUntil([&] { return frameNumberIn(player->playerView().picture()) > 0; }));
    savePicture(panel, "quick-look");
    // The same call that opens the panel closes it when it is open, and hiding it unloads the
    // player.
    views::showQuickLook(false);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(player->isReady());

    // Only the movie is selected now, and the slideshow needs a picture.
    EXPECT_FALSE(commands::state(CommandId::SlideShow).enabled);
    runCommand(CommandId::ViewPlay);
    findControl<QAbstractItemView>(&view())->selectAll();
    runCommand(CommandId::SlideShow);
    auto* slides = waitForWindow<SlideShow>();
    ASSERT_TRUE(slides);
    // All four files are selected, but only the two pictures become slides. This wait has to come
    // before the clock moves, as the timer starts only once the slide has loaded.
    EXPECT_TRUE(showsWidth(slides, 640));
    Clock::advance(SlideShow::kInterval);
    EXPECT_TRUE(showsWidth(slides, 800));
    slides->close();

    // With several, its slider goes through them.
    runCommand(CommandId::QuickLook);
    ASSERT_TRUE(waitUntil([&] { return panel->isVisible(); }));
    auto* scrubber = findControl<DXPlaySlider>(panel);
    ASSERT_TRUE(scrubber);
    // The slider's values are the indexes of the four items, 0 to 3.
    EXPECT_EQ(scrubber->maximum(), 3);
    EXPECT_TRUE(showsWidth(panel, 640));
    // Two thirds of the width beyond the knob at 0 is value 2 of 3, the text.
    QTest::mouseClick(scrubber, Qt::LeftButton, {},
                      scrubber->knobRect().center() + QPoint(scrubber->width() * 2 / 3, 0));
    ASSERT_TRUE(waitUntil([&] { return findControl<QPlainTextEdit>(panel); }));
    EXPECT_EQ(scrubber->value(), 2);
    // With several items the arrow stays in the panel: it goes from 2 to 1 and takes the slider
    // along.
    QTest::keyClick(panel->focusWidget(), Qt::Key_Left);
    EXPECT_TRUE(showsWidth(panel, 800));
    EXPECT_EQ(scrubber->value(), 1);
    savePicture(panel, "quick-look-several");
}

TEST(PlaySlider, PutsItsKnobAtTheValuesShareOfTheBar)
{
    struct Case {
        double value, minimum, maximum;
        int knobX;
    };
    const QRect bar(0, 0, 200, 20);
    // The knob's left edge is 1 plus the value's share of the 200 wide bar, rounded down: 1 of 3
    // gives 1 + 66.7, so 67. What counts is the distance from the minimum, so 60 between 10 and
    // 110 is half. A range without length puts it at the start instead of dividing by zero.
    for (const auto& [value, minimum, maximum, knobX] :
         {Case{50, 0, 100, 101}, Case{0, 0, 100, 1}, Case{100, 0, 100, 201}, Case{60, 10, 110, 101}, Case{0, 0, 0, 1},
          Case{5, 5, 5, 1}, Case{1, 0, 3, 67}}) {
        const QRect knob = DXPlaySliderCell::knobRect(bar, value, minimum, maximum);
        EXPECT_EQ(knob, QRect(knobX, 6, 2, 8)) << value << " of " << minimum << " to " << maximum;
    }
    // The knob moves with the bar: 101 + 10 and 6 + 4.
    EXPECT_EQ(DXPlaySliderCell::knobRect(bar.translated(10, 4), 50, 0, 100).topLeft(), QPoint(111, 10));

    // The played part ends one point before the knob, and the track goes on behind it.
    DXPlaySlider slider;
    slider.setRange(0, 100);
    slider.setValue(50);
    // The bar is 3 narrower than the slider, which makes it 200 here and puts the knob at 101 as
    // in the first case.
    slider.resize(200 + 3, 20);
    const QImage picture = slider.grab().toImage();
    const QRect knob = slider.knobRect();
    const int track = 9;
    EXPECT_EQ(knob.left(), 101);
    EXPECT_EQ(picture.pixelColor(knob.left(), track), QColor(Qt::white));
    EXPECT_EQ(picture.pixelColor(0, track), QColor(105, 194, 252));
    EXPECT_EQ(picture.pixelColor(99, track + 1), QColor(69, 168, 238));
    // Between the last played point at 99 and the knob at 101, the bare track shows.
    EXPECT_EQ(picture.pixelColor(100, track), QColor(204, 204, 204));
    EXPECT_EQ(picture.pixelColor(150, track), QColor(204, 204, 204));
    EXPECT_NE(picture.pixelColor(150, track - 1), QColor(204, 204, 204)) << "the track is 2 high";

    // A slider of nothing draws its knob at the start, and no played part.
    slider.setRange(0, 0);
    EXPECT_EQ(slider.knobRect().left(), 1);
    EXPECT_EQ(slider.grab().toImage().pixelColor(0, track), QColor(204, 204, 204));

    // A press puts the value under the pointer, and a drag follows it.
    slider.setRange(0, 100);
    QSignalSpy moved(&slider, &QSlider::sliderMoved);
    QTest::mousePress(&slider, Qt::LeftButton, {}, {51, 10});
    // The reverse of the knob's place: (51 - 1) / 200 of 100 is 25.
    EXPECT_EQ(slider.value(), 25);
    QTest::mouseMove(&slider, {500, 10});
    // Far beyond the right end, the value stops at the maximum.
    EXPECT_EQ(slider.value(), 100);
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, {500, 10});
    EXPECT_FALSE(moved.isEmpty());
}

TEST(Timeline, DragsEdgesAndPicksTheMarkOnTop)
{
    DXThinSlider timeline;
    timeline.setShowMarkInOut(true);
    timeline.setMaxValue(1000);
    // At this width 400 points stand for the 1000 frames, starting at 4.5, so a point x is frame
    // (x - 4.5) * 2.5. The places used below follow from that.
    showWindow(&timeline, {409, 30});
    const auto drag = [&](int from, int to) {
        QTest::mousePress(&timeline, Qt::LeftButton, {}, {from, 15});
        QTest::mouseMove(&timeline, {to, 15});
        QTest::mouseRelease(&timeline, Qt::LeftButton, {}, {to, 15});
    };
    drag(204, 504);
    EXPECT_EQ(timeline.value(), 1000);
    timeline.setMarkRange(100, 200);
    // Frame 100 is drawn at 44.5, so the press catches the in edge. It is let go at (105 - 4.5) *
    // 2.5, about 251, beyond the out edge at 200. The two then change roles, so the range stays in
    // order.
    drag(44, 105); // the in edge, past the out edge
    EXPECT_EQ(timeline.markIn(), 200);
    EXPECT_EQ(timeline.markOut(), 251);

    const auto keyword =
        std::make_shared<DXAnnotation>(DXAnnotation{.startFrame = 500, .markerType = MarkerType::KeywordRange});
    const auto favorite =
        std::make_shared<DXAnnotation>(DXAnnotation{.startFrame = 502, .markerType = MarkerType::Favorite});
    timeline.setAnnotations({favorite, keyword});
    for (const MarkerType kind : kMarkKinds)
        timeline.setShowMarks(kind, true);
    AnnotationList edited;
    QObject::connect(&timeline, &DXThinSlider::markDoubleClicked, [&](const AnnotationPtr& mark) { edited << mark; });
    // The marks at 500 and 502 lie at 204.5 and 205.3, less than a point apart. Only the favorite
    // may answer, and the playhead jumps to its start.
    QTest::mouseDClick(timeline.windowHandle(), Qt::LeftButton, {}, {205, 24});
    EXPECT_EQ(edited, AnnotationList{favorite});
    EXPECT_EQ(timeline.value(), 502);
    EXPECT_EQ(timeline.selectedMark(MarkerType::Favorite), favorite);
    // Moving the playhead off the mark by a single frame also gives up its selection.
    timeline.setValue(503);
    EXPECT_FALSE(timeline.selectedMark(MarkerType::Favorite));

    // A press beside the track, on no mark, leaves the playhead where it is; one on the track moves it there.
    QTest::mousePress(&timeline, Qt::LeftButton, {}, {300, 2});
    QTest::mouseMove(&timeline, {350, 2});
    QTest::mouseRelease(&timeline, Qt::LeftButton, {}, {350, 2});
    EXPECT_EQ(timeline.value(), 503);
    QTest::mouseClick(&timeline, Qt::LeftButton, {}, {304, 15});
    // (304 - 4.5) * 2.5. The value keeps its fraction and is not rounded to a whole frame.
    EXPECT_EQ(timeline.value(), 748.75);
    savePicture(&timeline, "player-timeline");
}

} // namespace
