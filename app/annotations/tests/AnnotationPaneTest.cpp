/*
 * Drives the annotation pane, its editor and the timeline with key presses and commands, then
 * compares what the catalog stored with what the screen shows. A typical test opens clips, which
 * lists them by name and cues the first, marks ranges or presses keys with made-up time stamps,
 * and ends on saved(), which waits for the store before it reads the catalog. Expected rows read
 * start+duration comment|note, so "200+200 Night|" runs from 200 to 400 and has an empty note. The
 * last two tests work on an AnnotationStore of their own, to see how it takes back edits that the
 * catalog refuses.
 */
#include "app/Utils/Preferences.h"
#include "app/annotations/AnnotationEditor.h"
#include "app/annotations/AnnotationListView.h"
#include "app/annotations/DXAnnotationCellView.h"
#include "app/annotations/DXAnnotationViewController.h"
#include "app/annotations/DXKeywordWindow.h"
#include "app/annotations/ImportPanels.h"
#include "app/browser/search/DXSearchCache.h"
#include "app/browser/search/DXSearchResult.h"
#include "app/players/DXPlayViewController.h"
#include "app/players/core/AssetPlayerView.h"
#include "app/players/core/DXAVPlayerDragOutView.h"
#include "app/players/core/DXThinSlider.h"
#include "catalog-client/core/Batch.h"
#include "catalog-client/core/DXSearchManager.h"
#include "catalog-client/core/ProjectTree.h"
#include "platform/Texts.h"
#include "tests/app/AppTest.h"
#include "tests/client/SecondMachine.h"
#include "tests/media/TestMedia.h"

#include <QTest>

#include <future>

using namespace client;
using namespace support;
using namespace testmedia;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {

// The tests count 25 frames to the second: frame 200 is expected at 01:00:08:00. The 750 frames
// thus last 30 seconds, and a subtitle timed later than that falls outside the clip.
const Clip kClip{.size = {160, 90}, .frames = 750, .timecode = "01:00:00:00", .audioTracks = 0};

// Keeps the order of the list it is given, so a caller that compares with a fixed list has to sort
// first.
QStringList summaryOf(const AnnotationList& annotations)
{
    QStringList rows;
    for (const AnnotationPtr& each : annotations)
        rows << formatText("%ld+%ld %@|%@", each->startFrame, each->duration, each->comment, each->note);
    return rows;
}

// Runs the app with a library open. The helpers build on each other: open() imports and calls
// browse(), which cues row 0; markRange() and addMarkers() seek and then press keys at that
// position; saved() checks the result for whichever asset the pane shows at the time.
class Annotations : public AppTest {
protected:
    Annotations()
    {
        startWithLibrary();
        window().resize(1400, 820);
    }

    // These are looked up anew on each call, so no helper holds on to a controller while a test
    // quits the app and starts it again.
    DXPlayViewController& view() const { return *app().find<DXPlayViewController>(); }
    DXAnnotationViewController& pane() const { return *app().find<DXAnnotationViewController>(); }
    AssetPlayerView& player() const { return *view().selectedPlayer(); }
    // Null while no editor is open, which the tests use to tell whether it has closed.
    AnnotationEditor* editor() const { return findControl<AnnotationEditor>(&window()); }

    /// Lists the library by name in the play view, and cues the first asset.
    void browse(int count)
    {
        listAssetsByName(count);
        runCommand(CommandId::ViewPlay);
        cue(0);
    }

    void open(const QStringList& paths)
    {
        // The assets stay in import order while the rows go by name. Tests therefore name their
        // clips a, b, c in the order they import them, so that row 1 is assets[1].
        assets = catalog().importFiles(paths);
        browse(int(paths.size()));
    }

    void cue(int row)
    {
        view().selectRow(row);
        // Keys that add annotations need an asset that is ready to be edited, hence the wait
        // before anything else. A failed ASSERT leaves this helper but not the test that called
        // it.
        ASSERT_TRUE(waitUntil([&] { return view().editableAnnotation(); }));
        seek(0);
    }

    void seek(qint64 position) { player().seekPlayerWithFrameNumber(position); }

    // Puts a time stamp of its own on each event, so that whether two presses count as a double
    // one doesn't depend on how fast the test runs. The event goes straight to the player's view,
    // whatever has the focus.
    void press(int key, Qt::KeyboardModifiers modifiers = {}, int pause = 1000)
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        event.setTimestamp(m_time += pause);
        QCoreApplication::sendEvent(&player().playerView(), &event);
    }

    void pressTwice(int key)
    {
        // The first press comes 1000 after the previous key and so starts afresh; the second
        // follows 50 later and makes the pair.
        press(key);
        press(key, {}, 50);
    }

    void markRange(qint64 in, qint64 out)
    {
        // Each key marks the position the player is at, so the seek has to come first. From 200 to
        // 400 this gives a range with a duration of 200.
        seek(in);
        press(Qt::Key_I);
        seek(out);
        press(Qt::Key_O);
    }

    void addMarkers(const QList<qint64>& positions)
    {
        // Single presses, 1000 apart, add a marker with its default name and don't open the
        // editor.
        for (const qint64 position : positions) {
            seek(position);
            press(Qt::Key_M);
        }
    }

    /// Types into the editor's field that has the focus.
    void type(const QString& text, Qt::Key lastKey)
    {
        ASSERT_TRUE(editor());
        // Which field gets the text depends on where the editor put the focus. The last key
        // decides what happens next: Return or Escape acts on the text, while End merely leaves
        // the cursor behind it and the editor open.
        QWidget* field = editor()->focusWidget();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, lastKey);
    }

    AnnotationList storedOn(const AssetPtr& asset) const
    {
        // Edits reach the catalog in the background, so a search before the store is idle could
        // miss the latest ones. It is an EXPECT because ASSERT can't be used in a function that
        // returns a value.
        EXPECT_TRUE(waitUntil([&] { return pane().store().isIdle(); }));
        AnnotationList found =
            required(DXSearchManager::sharedManager().searchAnnotationInAsset(asset, asset->library())).annotations;
        // Sorted by start so that tests can pick an annotation by index, such as [1] for the
        // second on the timeline.
        std::ranges::stable_sort(found, {}, &DXAnnotation::startFrame);
        return found;
    }

    /// What the catalog has, which the pane and the timeline must show too.
    QStringList saved() const
    {
        const QStringList rows = summaryOf(storedOn(pane().store().asset()));
        AnnotationList marks;
        // The timeline hands out its marks kind by kind, which mixes up their order in time. They
        // are therefore compared without regard to order, whereas the pane's list has to match row
        // by row.
        for (const MarkerType kind : kMarkKinds)
            marks += player().timeSlider().marks(kind);
        EXPECT_EQ(summaryOf(pane().store().annotations()), rows);
        EXPECT_THAT(summaryOf(marks), testing::UnorderedElementsAreArray(rows));
        return rows;
    }

    void runInList(CommandId command)
    {
        // Undo, Redo, Copy and Paste depend on where the focus is, so the list gets it before the
        // command runs.
        window().activateWindow();
        pane().list().setFocus();
        runCommand(command);
    }

    void importSubtitles(const QByteArray& text)
    {
        // The answer to the file dialog has to be waiting before the command asks for it.
        presenter.willChoose({makeFile("interview.srt", text)});
        runCommand(CommandId::ImportAnnotationSRT);
        auto* panel = waitForWindow<DXImportSRTPanel>();
        savePicture(panel, "annotations-import");
        click(panel, "Import");
    }

    std::string takeAlert() { return presenter.takeAlert().toStdString(); }

    AssetList assets;

private:
    // Runs on through the whole test, so that keys pressed by different helpers are never taken
    // for a pair by accident.
    quint64 m_time = 0;
};

} // namespace

TEST_F(Annotations, KeysMakeThemUndoRestoresThemAndTheySurviveARestart)
{
    open({makeClip("a.mov", kClip)});
    runCommand(CommandId::InspectorAnnotations);
    savePicture(&window(), "annotations-empty");
    addMarkers({50});
    EXPECT_FALSE(editor());

    // Edited before the catalog has answered the first press.
    seek(100);
    // The second press edits the marker that the first one made. The typed text replaces the
    // default name, which is why the row reads "Slate" alone.
    pressTwice(Qt::Key_M);
    type("Slate", Qt::Key_Return);
    EXPECT_FALSE(editor());

    markRange(200, 400);
    // The first Return turns the text into keywords, dropping the second "Anna", and leaves the
    // editor open. The Return on the empty field below closes it, after which the range is no
    // longer marked on the timeline.
    pressTwice(Qt::Key_K);
    type("Anna,Beach,Anna,Sunset", Qt::Key_Return);
    settle();
    savePicture(&window(), "annotations-editor");
    type({}, Qt::Key_Return);
    EXPECT_EQ(player().timeSlider().markIn(), DXThinSlider::kNoMark);

    const QStringList three{"50+1 Marker 1|", "100+1 Slate|", "200+200 Anna,Beach,Sunset|"};
    ASSERT_EQ(saved(), three);
    // At 25 frames a second, 200 frames are 8 seconds and 400 are 16. Start and end count from the
    // clip's own 01:00:00:00, the duration from zero.
    const DXAnnotation range = *storedOn(assets[0]).last();
    EXPECT_THAT((QStringList{range.startTimecode, range.endTimecode, range.durationTimecode}),
                ElementsAre("01:00:08:00", "01:00:16:00", "00:00:08:00"));

    pane().list().selectAll();
    runCommand(CommandId::RemoveAnnotations);
    EXPECT_THAT(saved(), IsEmpty());
    runInList(CommandId::Undo);
    EXPECT_EQ(saved(), three);
    // Undoing a removal also selects what came back.
    EXPECT_EQ(pane().list().selectedAnnotations().size(), 3);
    runInList(CommandId::Redo);
    EXPECT_THAT(saved(), IsEmpty());
    runInList(CommandId::Undo);
    EXPECT_EQ(saved(), three);

    // Quitting saves an editor that is still open, also behind an edit that the catalog is slow to answer.
    std::promise<void> quitting;
    // The job put into the edit queue blocks until the window has closed. The edits made after it
    // therefore can't be answered before quitting is under way.
    NOTI_WINDOWS_CLOSED.observe(&window(), [&] { quitting.set_value(); });
    batch::editQueue(catalog().library())
        .run(
            nullptr, [answer = quitting.get_future().share()] { answer.wait(); }, [] {});
    // Named "Marker 2", since the marker at 50 is still called "Marker 1" when this one is added.
    addMarkers({300});
    seek(50);
    // Pressing M where a marker already is opens that marker. Here the text is added to the
    // existing name, and End leaves the editor open for quit() to deal with.
    press(Qt::Key_M);
    type(" again", Qt::Key_End);
    bool editsWereAnswered = false;
    // Looks at the store at the moment the app reports that it has finished. A store that is still
    // busy then would mean that quitting didn't wait for the queued edits.
    QObject::connect(&app(), &DXAppDelegate::finished, &window(), [&] { editsWereAnswered = pane().store().isIdle(); });
    quit();
    EXPECT_TRUE(editsWereAnswered);
    start();
    // The new start connects in the background, and the library can't be listed before that.
    ASSERT_TRUE(waitUntil([] { return DXAppData::sharedData().isConnected(); }));
    browse(1);
    EXPECT_THAT(saved(), ElementsAre("50+1 Marker 1 again|", three[1], three[2], "300+1 Marker 2|"));
    EXPECT_THAT(presenter.alerts, IsEmpty());
}

TEST_F(Annotations, TheListWritesAPlaceAsThePlayerShowsIt)
{
    open({makeClip("a.mov", kClip)});
    runCommand(CommandId::InspectorAnnotations);
    markRange(200, 400);
    pressTwice(Qt::Key_K);
    type("Beach", Qt::Key_Return);
    addMarkers({50});
    ASSERT_EQ(saved().size(), 2);
    const DXAnnotationCellView& rows = pane().list().cell();
    // Reads the player's own time label once the player has arrived. If it never does, the empty
    // string makes the comparison fail instead of matching a stale label.
    const auto shown = [&](qint64 position) {
        seek(position);
        const auto* time = findControl<QLabel>(&player(), LocalizedString("play.time.position"));
        return waitUntil([&] { return player().position() == position; }) ? time->text() : QString();
    };
    for (const int mode : {0, 1, 2}) {
        preferences::videoPlayerTimeDisplayMode.set(mode);
        // The list is fetched again for each mode, so no iterator outlives a change of the
        // setting.
        const AnnotationList& listed = pane().list().items();
        const auto keyword = std::ranges::find(listed, MarkerType::KeywordRange, &DXAnnotation::markerType);
        const auto marker = std::ranges::find(listed, MarkerType::Marker, &DXAnnotation::markerType);
        ASSERT_TRUE(keyword != listed.end() && marker != listed.end());
        EXPECT_EQ(rows.placeText(**marker), shown(50)) << mode;
        EXPECT_EQ(rows.placeText(**keyword), shown(200) + " - " + shown(400)) << mode;
        if (mode == 1)
            savePicture(&window(), "annotations-timecode");
    }
    // The loop ended in mode 2, which writes plain frame numbers.
    EXPECT_EQ(rows.placeText(**std::ranges::find(pane().list().items(), MarkerType::Marker, &DXAnnotation::markerType)),
              "50F");
    preferences::videoPlayerTimeDisplayMode.set(0);
    savePicture(&window(), "annotations-standard-time");
}

/// How many pixels of the widget are of exactly this colour.
qsizetype pixelsOf(QWidget* widget, const QColor& color)
{
    // Format_RGB32 gives each pixel an opaque alpha, as QColor::rgb() does, so the two values can
    // be compared whole. Blended edge pixels don't count, which is why callers ask for more than
    // 10 and not for an exact number.
    const QImage picture = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    qsizetype count = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            count += picture.pixel(x, y) == color.rgb();
    }
    return count;
}

TEST_F(Annotations, ARejectedRangeShowsAsARejectAndStaysOneWhenEdited)
{
    // Imports without open(), because the annotations have to be in the catalog before browse()
    // cues the clip and loads them.
    assets = catalog().importFiles({makeClip("a.mov", kClip)});
    // Builds the dictionary the catalog stores. The 40 frames are 1 second and 15 frames, and the
    // same timecodes serve for the three starts, since this test doesn't look at them.
    const auto favorite = [&](qint64 start, const QString& comment, bool isReject) {
        AnnotationPtr made =
            DXAnnotation::annotationWithAssetID(assets[0]->id(), start, 40, "01:00:00:00", "01:00:01:15", "00:00:01:15",
                                                comment, ColorLabel::None, MarkerType::Favorite, {});
        made->isReject = isReject;
        return *made->annotationDictionary();
    };
    // An entry without the "reject" key has to be read as an ordinary favorite, which the third
    // row confirms.
    QVariantMap earlier = favorite(300, "Stored before rejects were kept", false);
    earlier.remove("reject");
    required(catalog().library()->postItems("annotations/create",
                                            {favorite(50, "Best light", false), favorite(150, "Dull", true), earlier}));
    browse(1);
    runCommand(CommandId::InspectorAnnotations);
    AnnotationListView& list = pane().list();
    ASSERT_TRUE(waitUntil([&] { return list.model()->rowCount() == 3; }));
    QStringList kinds;
    // The accessible text begins with the kind, so its first word is enough to tell a reject from
    // a favorite.
    for (int row = 0; row < 3; ++row)
        kinds << list.model()->index(row, 0).data(Qt::AccessibleTextRole).toString().section(' ', 0, 0);
    EXPECT_EQ(kinds, QStringList({"Favorite", "Reject", "Favorite"}));

    // A reject has a colour of its own, on the list's icon and on the timeline's pin.
    const QColor rejectColor = markColor(*pane().store().annotations()[1]);
    EXPECT_NE(rejectColor, markColor(MarkerType::Favorite));
    EXPECT_GT(pixelsOf(list.viewport(), rejectColor), 10);
    EXPECT_GT(pixelsOf(&player().timeSlider(), rejectColor), 10);
    EXPECT_GT(pixelsOf(&player().timeSlider(), markColor(MarkerType::Favorite)), 10);
    savePicture(&window(), "annotations-reject");

    list.setCurrentIndex(list.model()->index(1, 0));
    runCommand(CommandId::EditAnnotation);
    ASSERT_TRUE(editor());
    EXPECT_TRUE(findControl<QLabel>(editor(), "Reject"));
    savePicture(editor(), "annotations-reject-editor");
    // Adds to the comment "Dull". Saving a text must not turn the reject into a plain favorite,
    // nor touch its neighbours.
    type(", too long", Qt::Key_Return);
    const AnnotationList stored = storedOn(assets[0]);
    ASSERT_EQ(stored.size(), 3);
    EXPECT_EQ(stored[1]->comment, "Dull, too long");
    EXPECT_TRUE(stored[1]->isReject);
    EXPECT_FALSE(stored[0]->isReject || stored[2]->isReject);
}

TEST_F(Annotations, TheEditorSavesHoweverItClosesExceptByDiscard)
{
    open({makeClip("a.mov", kClip), makeClip("b.mov", kClip)});
    // Without a marked range, K twice has nothing to attach keywords to and answers with an alert.
    pressTwice(Qt::Key_K);
    EXPECT_THAT(takeAlert(), HasSubstr("need a range"));
    settle();

    markRange(10, 20);
    // Escape saves too, so "Best" is kept.
    runCommand(CommandId::AddFavorite);
    type("Best", Qt::Key_Escape);
    markRange(30, 40);
    runCommand(CommandId::AddKeyword);
    // Discarding a keyword range that was just begun leaves no row at 30.
    click(editor(), "Discard");
    seek(60);
    runCommand(CommandId::AddMarker);
    type("lost", Qt::Key_End);
    // Discard gives up the typed text but not the marker: M had already added it, so it stays
    // under its default name.
    click(editor(), "Discard");
    seek(70);
    runCommand(CommandId::AddMarker);
    // Backspace alone empties the comment. Closed with Done like this, the marker at 70 doesn't
    // end up among the saved rows.
    type({}, Qt::Key_Backspace);
    click(editor(), "Done");
    EXPECT_THAT(saved(), ElementsAre("10+10 Best|", "60+1 Marker 1|"));
    // Neither the additions nor the discarded edits leave anything to undo; the Delete further
    // down does.
    EXPECT_FALSE(window().undoStack().canUndo());

    pane().list().setCurrentIndex(pane().list().model()->index(0, 0));
    EXPECT_EQ(player().position(), 10);
    runCommand(CommandId::EditAnnotation);
    click(editor(), "Delete");
    EXPECT_THAT(saved(), ElementsAre("60+1 Marker 1|"));
    EXPECT_TRUE(window().undoStack().canUndo());

    markRange(80, 90);
    pressTwice(Qt::Key_K);
    // Sets the note without moving the focus, so the text typed next still lands in the keyword
    // field.
    findControl<QPlainTextEdit>(editor())->setPlainText("a note");
    type("half typed", Qt::Key_End);
    // Moving to the other clip closes the editor. What it held has to be saved on the clip it was
    // opened for, including a keyword not yet confirmed with Return, and the undo steps of that
    // clip are dropped.
    cue(1);
    EXPECT_THAT(summaryOf(storedOn(assets[0])), ElementsAre("60+1 Marker 1|", "80+10 half typed|a note"));
    EXPECT_THAT(saved(), IsEmpty());
    EXPECT_FALSE(window().undoStack().canUndo());
}

TEST_F(Annotations, KTwiceInFullScreenAddsKeywordsInAnEditorThatFullScreenGivesWayTo)
{
    open({makeClip("a.mov", kClip)});
    markRange(200, 400);
    runCommand(CommandId::PlayerFullScreen);
    // The player's view sits in a window of its own while in full screen, so its window() tells
    // which state it is in.
    ASSERT_TRUE(waitUntil([&] { return player().playerView().window()->isFullScreen(); }));
    // Leaves no marker in full screen: the row checked at the end is the only one.
    press(Qt::Key_M);
    pressTwice(Qt::Key_K);
    // K twice needs the editor, so the view has to return to the main window. Both have to be true
    // before typing, or the text would have no field to go to.
    ASSERT_TRUE(waitUntil([&] { return editor() && player().playerView().window() == &window(); }));
    EXPECT_TRUE(editor()->isAncestorOf(QApplication::focusWidget()));
    type("Night", Qt::Key_Return);
    type({}, Qt::Key_Return);
    EXPECT_THAT(saved(), ElementsAre("200+200 Night|"));
}

TEST_F(Annotations, ShortcutKeywordsAddUpClearAndComplete)
{
    open({makeClip("a.mov", kClip)});
    runCommand(CommandId::ShowKeywordViewer);
    auto* shortcuts = waitForWindow<DXKeywordWindow>();
    // The trailing comma must not yield an empty keyword.
    fill(shortcuts, "Keywords of shortcut 1", "Interview,");
    fill(shortcuts, "Keywords of shortcut 2", "Exterior,Interview");
    savePicture(shortcuts, "annotations-shortcuts");
    shortcuts->close();

    markRange(10, 20);
    // Shortcut 1 makes the range with "Interview", shortcut 2 adds "Exterior" and skips the
    // "Interview" already there, and shortcut 3, which was not filled in, changes nothing.
    for (const int digit : {Qt::Key_1, Qt::Key_2, Qt::Key_3})
        press(digit, Qt::ControlModifier);
    EXPECT_THAT(saved(), ElementsAre("10+10 Interview,Exterior|"));
    // Clears the keywords but keeps the range itself, hence the row with an empty comment.
    press(Qt::Key_0, Qt::ControlModifier);
    EXPECT_THAT(saved(), ElementsAre("10+10 |"));

    // The shortcut window was in front before, and the completion popup needs the main window to
    // be active.
    window().activateWindow();
    ASSERT_TRUE(waitUntil([&] { return window().isActiveWindow(); }));
    pressTwice(Qt::Key_K);
    // Types "ext" in all. The completion ignores case and offers "Exterior", which Return then
    // picks from the popup. The result is still a single row, so the editor worked on the existing
    // range.
    type("ex", Qt::Key_T);
    settle();
    ASSERT_TRUE(QApplication::activePopupWidget());
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Return);
    settle();
    click(editor(), "Done");
    EXPECT_THAT(saved(), ElementsAre("10+10 Exterior|"));
}

TEST_F(Annotations, SubtitlesAreImportedFilteredAndExported)
{
    open({makeClip("a.mov", kClip)});
    runCommand(CommandId::InspectorAnnotations);
    // The text has a byte order mark and Windows line ends. Second 1 becomes frame 25 and the
    // three seconds up to 4 become 75 frames. The cue at ten minutes lies beyond the clip and is
    // the "1 of 3" in the alert.
    importSubtitles("\xEF\xBB\xBF"
                    "1\r\n00:00:01,000 --> 00:00:04,000\r\nAnna: Hello\r\n\r\n"
                    "2\r\n00:00:05,000 --> 00:00:09,000\r\nBen: Hello, \"Anna\". We walked down to the harbour before "
                    "the boats came in.\r\n\r\n"
                    "3\r\n00:10:00,000 --> 00:10:01,000\r\nAfter the end\r\n");
    EXPECT_THAT(takeAlert(), HasSubstr("1 of 3"));
    ASSERT_THAT(saved(), ElementsAre("25+75 Anna|Hello", testing::_));
    EXPECT_EQ(storedOn(assets[0]).first()->startTimecode, "01:00:01:00");
    // What was imported is selected afterwards.
    EXPECT_EQ(pane().list().selectedAnnotations().size(), 2);

    // Cancel has to come first, while "Hello" is still there to be kept; OK then replaces it with
    // "Hi". The second subtitle stays in both cases, as the new file has nothing at its place.
    for (const auto& [answer, row] :
         {std::pair{AlertButton::Cancel, "25+75 Anna|Hello"}, {AlertButton::OK, "25+75 Anna|Hi"}}) {
        presenter.willAnswer(answer);
        importSubtitles("1\n00:00:01,000 --> 00:00:04,000\nAnna: Hi\n");
        EXPECT_THAT(takeAlert(), HasSubstr("Overwrite"));
        settle();
        EXPECT_THAT(saved(), ElementsAre(row, testing::_));
    }

    addMarkers({300});
    markRange(400, 600);
    press(Qt::Key_F);
    // Item 1 is Ben's subtitle at frame 125, the second by start after Anna's at 25. Its colour
    // turns up again in the CSV file below.
    pane().list().selectAnnotations({pane().list().items()[1]});
    pane().annotationActions().colorSelectedAnnotations(ColorLabel::Green);
    EXPECT_EQ(storedOn(assets[0])[1]->colorType, ColorLabel::Green);
    savePicture(&window(), "annotations-list");

    // An annotation search of the library carries over into the pane.
    DXSearchCache::sharedCache().searchWithAnnotation("harbour");
    // The word occurs in Ben's note but in no other annotation, so one row is left once the clip
    // is cued again. The exports below follow the same filter.
    ASSERT_TRUE(waitUntil([&] { return findControl<QLineEdit>(&pane())->text() == "harbour"; }));
    cue(0);
    ASSERT_EQ(pane().list().items().size(), 1);
    savePicture(&pane(), "annotations-search");

    // Waits for the file to appear, so each call needs a new name: a file left by an earlier
    // export would end the wait at once.
    const auto exported = [&](CommandId command, const QString& name) {
        const QString path = scratchPath(name);
        presenter.willChoose({path});
        runCommand(command);
        EXPECT_TRUE(waitUntil([&] { return QFile::exists(path); }));
        return contentOf(path).toStdString();
    };
    using enum CommandId;
    for (const CommandId command : {ExportAnnotationFCPXML, ExportAnnotationFCP7XML, ExportAnnotationPremiereXML}) {
        EXPECT_THAT(exported(command, formatText("%d.xml", command)),
                    testing::AllOf(HasSubstr("Ben"), testing::Not(HasSubstr("Marker 1"))));
    }
    // With the media file gone, the FCPXML export refuses, while the CSV export below still works.
    QFile::remove(assets[0]->managedMasterPath());
    runCommand(ExportAnnotationFCPXML);
    EXPECT_THAT(takeAlert(), HasSubstr("offline"));
    pane().store().asset()->setTags({"one", "two"});
    // Four lines: a heading, one for each of the two tags, and the annotation. Quotes within a
    // field are doubled, and a line end after the last row would show up as a fifth, empty entry.
    EXPECT_THAT(QString::fromStdString(exported(ExportAnnotationCSV, "list.csv")).split('\n'),
                ElementsAre(testing::_, R"("a","mov","Tag","","","","one","","")", testing::_,
                            R"("a","mov","Keyword","01:00:05:00","01:00:09:00","00:00:04:00","Ben","Hello, ""Anna"". )"
                            R"(We walked down to the harbour before the boats came in.","Green")"));
}

TEST_F(Annotations, PasteWorksBetweenTimecodedSoundsButNotIntoAVideo)
{
    // The time reference counts samples, so 3600 seconds at 48000 a second put the start of the
    // sound at 01:00:00.00. Sample 96000 is two seconds later.
    const Sound sound{.seconds = 20, .timeReference = 3600LL * 48000};
    open({makeSound("a.wav", sound), makeSound("b.wav", sound), makeClip("c.mov", kClip)});
    addMarkers({96000});
    EXPECT_EQ(storedOn(assets[0]).first()->startTimecode, "01:00:02.00");
    runCommand(CommandId::InspectorAnnotations);
    runInList(CommandId::Copy);

    cue(1);
    runInList(CommandId::Paste);
    // Positions on sounds are samples, and a marker there has a duration of 0 where one on a video
    // has 1.
    EXPECT_THAT(saved(), ElementsAre("96000+0 Marker 1|"));
    cue(2);
    runInList(CommandId::Paste);
    EXPECT_THAT(takeAlert(), HasSubstr("same type"));
    // Back on the first sound to see that copying, and the paste that was refused, left the
    // original as it was.
    cue(0);
    EXPECT_THAT(saved(), ElementsAre("96000+0 Marker 1|"));
}

TEST_F(Annotations, NothingChangesWithoutTheRightToEdit)
{
    // The library is shared by a second machine that grants no right to edit. Marking a range
    // still works, as it stores nothing.
    const SecondMachine machine({.shared = true, .creatable = true, .editable = false});
    const LibraryPtr library = machine.connect();
    catalog().importFiles({makeClip("a.mov", kClip)}, ImportType::Copy, library->projectTree().projects().first());
    openLibrary(library);
    browse(1);
    // Gives Ctrl+1 a keyword to add, so that the alert comes from the missing right and not from
    // an empty shortcut.
    preferences::keywordStrings.set({{"1", "Interview"}});
    markRange(10, 20);
    for (const int key : {Qt::Key_M, Qt::Key_F, Qt::Key_1}) {
        press(key, key == Qt::Key_1 ? Qt::ControlModifier : Qt::NoModifier);
        EXPECT_EQ(presenter.takeAlert(), LocalizedString("meta.annotation.permission.deny"));
    }
    EXPECT_THAT(saved(), IsEmpty());
}

using AnnotationStoreTest = WindowTest;

TEST_F(AnnotationStoreTest, WhatTheCatalogRefusesIsTakenBackAndReported)
{
    const TestClient catalog;
    SecondMachine machine;
    const AssetPtr asset = catalog.addClips(1, machine.connect()->projectTree().projects().first()).first();
    QUndoStack undoStack;
    AnnotationStore store(undoStack);
    // Sets no duration; the rows show that it is 1 by default.
    const auto add = [&](qint64 start) {
        store.addAnnotation(std::make_shared<DXAnnotation>(
            DXAnnotation{.assetID = asset->id(), .startFrame = start, .comment = "Marker"}));
    };
    // Takes one alert per call, so the calls below have to follow the order in which the edits
    // were made.
    const auto isReported = [&](const char* words) { return presenter.takeAlert().contains(words); };

    // The answer to the load must not wipe out what was added meanwhile.
    store.setAsset(asset);
    add(20);
    add(10);
    // The store keeps its list sorted by start, so last() is the marker at 20 although it was
    // added first.
    store.removeAnnotationItems({store.annotations().last()}, AnnotationStore::Undoable::No);
    ASSERT_TRUE(waitUntil([&] { return store.isIdle(); }));
    ASSERT_THAT(summaryOf(store.annotations()), ElementsAre("10+1 Marker|"));

    // From here on no request is answered, and each of the four edits has to fail on its own.
    machine.stop();
    // Shares the annotation objects with the store, so the colour checked below shows that the
    // store restored the very object it had changed.
    const AnnotationList markers = store.annotations();
    store.setColor(markers, ColorLabel::Green);
    store.setTexts(markers[0], "changed", "note");
    add(30);
    store.removeAnnotationItems(markers, AnnotationStore::Undoable::Yes);
    EXPECT_TRUE(isReported("could not be changed"));
    EXPECT_TRUE(isReported("could not be saved"));
    EXPECT_TRUE(isReported("could not be added"));
    EXPECT_TRUE(isReported("Nothing could be removed"));
    // Taking one edit back leaves the other's fields alone.
    EXPECT_THAT(summaryOf(store.annotations()), ElementsAre("10+1 Marker|"));
    EXPECT_EQ(markers[0]->colorType, ColorLabel::None);
    // A removal that failed leaves nothing to undo, even though it was asked for as undoable.
    EXPECT_FALSE(undoStack.canUndo());

    store.setAsset(asset);
    EXPECT_TRUE(waitUntil([&] { return store.state() == AnnotationStore::State::Failed; }));
}

TEST_F(AnnotationStoreTest, ARemovalOfWhichOneFailedTakesTheOthersAway)
{
    const TestClient catalog;
    const AssetPtr asset = catalog.addClips(1).first();
    QUndoStack undoStack;
    AnnotationStore store(undoStack);
    store.setAsset(asset);
    for (const qint64 start : {10, 20, 30})
        store.addAnnotation(std::make_shared<DXAnnotation>(DXAnnotation{.assetID = asset->id(), .startFrame = start}));
    ASSERT_TRUE(waitUntil([&] { return store.isIdle(); }));
    const AnnotationList markers = store.annotations();
    ASSERT_EQ(markers.size(), 3);

    // Another user removes the first one meanwhile.
    ASSERT_OK(AssetAnnotations(asset).deleteAnnotations({std::make_shared<DXAnnotation>(*markers[0])}));
    store.removeAnnotationItems(markers, AnnotationStore::Undoable::Yes);
    ASSERT_TRUE(waitUntil([&] { return store.isIdle(); }));
    EXPECT_TRUE(presenter.takeAlert().contains("One annotation could not be removed."));
    // The entry that couldn't be removed stays in the store, as the same object, while the other
    // two are gone. The catalog has none of the three left.
    EXPECT_EQ(store.annotations(), AnnotationList{markers[0]});
    EXPECT_FALSE(undoStack.canUndo());
    const auto left = DXSearchManager::sharedManager().searchAnnotationInAsset(asset, asset->library(), {});
    ASSERT_OK(left);
    EXPECT_THAT(left->annotations, IsEmpty());
}
