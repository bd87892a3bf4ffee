/*
 * Drives the extension's window from outside, through clicks, keys, menu choices and signals, and
 * checks what comes out: rows, labels, alerts, files and the fcpxml documents handed to the
 * editor. The tests run on one fixture, whose window, alert queue and scratch folders they share
 * with the process-wide DXAppData. A local library is made first, then the application is started,
 * then the extension, because the extension refuses such a library while the application is not
 * running. Tests of network libraries use a SecondMachine as the server instead. Most effects
 * arrive later through the event loop, so checks wait for a state, and an expected alert is taken
 * from the queue before a test can claim that there are none.
 */
#include "tests/extension/ExtensionTest.h"

#include "app/Sidebar/model/SidebarSelection.h"
#include "app/Sidebar/outline/DXSidebarOutlineView.h"
#include "app/Utils/AppProfile.h"
#include "app/Utils/Commands.h"
#include "app/Utils/DXAppData.h"
#include "app/Utils/DXCacheManager.h"
#include "app/Utils/PasteboardTypes.h"
#include "app/Window/Connect/DXConnectCorvixPanel.h"
#include "app/Window/Connect/DXRemoteLibraryPanel.h"
#include "app/Window/Connect/NetworkLogin.h"
#include "app/Window/Libraries/LibraryListView.h"
#include "app/browser/search/AssetPresentation.h"
#include "app/browser/search/DXDragDropView.h"
#include "app/browser/search/DXSearchResult.h"
#include "app/browser/views/AssetItemModel.h"
#include "app/browser/views/ItemViewController.h"
#include "app/browser/views/ViewHooks.h"
#include "app/players/core/DXAudioPlayViewController.h"
#include "app/players/core/DXInfoPlayViewController.h"
#include "app/players/core/DXVideoPlayViewController.h"
#include "app/players/core/DXWaveFormView.h"
#include "app/players/core/PlayerArea.h"
#include "catalog-client/core/DXAsset.h"
#include "catalog-client/core/DXCorvixUtil.h"
#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/core/LiveFolderRegistry.h"
#include "controls/DXProgressWindow.h"
#include "controls/DXSlatePopover.h"
#include "controls/DXSlateSearchField.h"
#include "extension-variants/ExtensionProfile.h"
#include "extension/chrome/Panels.h"
#include "extension/chrome/Placeholders.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Paths.h"
#include "platform/Settings.h"
#include "platform/Texts.h"
#include "tests/client/SecondMachine.h"
#include "tests/media/TestMedia.h"
#include "tests/support/Programs.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <csignal>
#include <fcntl.h>

using namespace support;
using testing::HasSubstr;

namespace {

// Gathers the steps that several tests repeat on top of the shared fixture. The helpers look
// widgets up afresh at each call instead of keeping pointers, since a test may close the window
// and start the extension again.
class Extension : public ExtensionTest {
protected:
    // Ends with `count` rows loaded, which for a large library means the first hundred and not the
    // total. The application has to run before the extension starts, or the extension answers with
    // an alert and opens no library. An empty `fill` is allowed, and leaves the library without
    // assets.
    void openWith(qsizetype count, const std::function<void(TestClient&)>& fill)
    {
        makeLibrary(fill);
        startApplication();
        startExtension();
        waitForItems(count);
    }

    // Looks the label up by its object name and uses it unchecked, so that name must stay the same
    // in the window.
    QString countText() const { return window().findChild<QLabel*>("totalItemsLabel")->text(); }

    // Scrolls before it asks for the rectangle, because visualRect gives the row's present place
    // in the viewport and a click outside the viewport would miss it. Reaching the last row is
    // also what makes the results load their next hundred. There must be at least one row, since
    // an empty model would give row -1.
    void clickLastRow() const
    {
        QAbstractItemView& view = results().itemView();
        const QModelIndex last = results().model().index(results().model().rowCount() - 1, 0);
        view.scrollTo(last);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(last).center());
    }

    /// Starts the extension and opens its sheet for connecting to the machine's server, with the server and the user
    /// filled in.
    DXConnectCorvixPanel* openConnectSheet(const SecondMachine& machine)
    {
        startExtension();
        window().findChild<NetworkLogin*>()->connectRemoteLibraryAction(
            {machine.port(), [](const QString&) { return false; }});
        // A panel that does not appear is returned as null and left unfilled. The callers check it
        // with ASSERT_TRUE, which cannot be used here because it needs a function that returns
        // void.
        auto* connect = waitForWindow<DXConnectCorvixPanel>();
        if (connect) {
            fill(connect, "Server", "127.0.0.1");
            fill(connect, "User ID", SecondMachine::kUserID);
        }
        return connect;
    }

    /// Without `settles`, the rows may still be asking their servers.
    LibraryListView* openLibraryList(bool settles = true)
    {
        click(&window(), "Libraries");
        LibraryListView* list = nullptr;
        // The list may be in any of the visible windows, so each try looks through them all and
        // keeps the first one found. The wait ends as soon as there is one.
        EXPECT_TRUE(waitUntil([&] {
            for (const QWidget* shown : visibleWindows())
                list = list ? list : findControl<LibraryListView>(shown);
            return list != nullptr;
        }));
        if (settles)
            settle();
        return list;
    }
};

/// The bytes of the application's settings, and of its lists that the extension has its own of, by path.
QMap<QString, QByteArray> applicationFiles()
{
    QStringList paths{Settings::pathForDomain(AppProfile().settingsDomain)};
    // The application's lists lie together in one folder, so the path of one of them gives the
    // folder of the rest.
    const QString folder = paths::parent(client::DXCorvixUtil::localLibraryPlistFromTrovanePro());
    for (const QString name : {"localLibrary", "networkLibrary", "networkUsers", "users", "notification"})
        paths << paths::join(folder, name + ".plist");
    QMap<QString, QByteArray> contents;
    // A file that cannot be read counts as "missing" instead of failing the test. Two snapshots
    // therefore differ when a file appears or vanishes between them, and not only when its bytes
    // change.
    for (const QString& path : paths)
        contents[path] = files::read(path).valueOr("missing");
    return contents;
}

// Counts the asset elements that carry a uid. The space after "<asset" keeps asset-clip elements
// out, and [^>]* keeps the match inside one tag: <asset id="r2" uid="7"> counts as one,
// <asset-clip uid="7"> as none.
qsizetype assetUIDCount(const QByteArray& document)
{
    return QString::fromUtf8(document).count(QRegularExpression("<asset [^>]*uid="));
}

// The documents handed to Final Cut Pro X are written to the temporary folder. A test that wants
// to see none there has to remove those it caused itself.
QStringList handOffFiles()
{
    return QDir(folders::temporary()).entryList({"*.fcpxml"});
}

// Numbers the clips from 1, so a count of 4 gives "Take 1.mov" to "Take 4.mov". The search test
// finds them by the word "Take".
QStringList makeClips(int count)
{
    QStringList clips;
    for (int number = 1; number <= count; ++number)
        clips << testmedia::makeClip(QString("Take %1.mov").arg(number));
    return clips;
}

TEST_F(Extension, UsesALocalLibraryOnlyBesideTheApplicationAndLoadsItByHundreds)
{
    // The application is left out on purpose at first, so that both the start of the extension and
    // the opening of a row are refused.
    makeLibrary([](TestClient& catalog) { catalog.addClips(250); });
    startExtension();
    const QString refusal = LocalizedString("library.message.not.running.trovanepro");
    EXPECT_EQ(presenter.takeAlert(), refusal);
    EXPECT_FALSE(DXAppData::sharedData().currentLibrary());
    savePicture(&window(), "extension-no-library");

    click(openLibraryList(), "Open This Library");
    EXPECT_EQ(presenter.takeAlert(), refusal); // for the row, and none in front of the list
    EXPECT_TRUE(presenter.alerts.isEmpty());

    startApplication();
    // Taken once the application is up, so that whatever its own start writes is not counted as a
    // change made by the extension.
    const auto before = applicationFiles();
    LibraryListView* list = openLibraryList();
    savePicture(list->window(), "extension-libraries");
    click(list, "Open This Library");
    // The label gives the full 250 from the first page on, while the rows grow from 100 to 200 as
    // each click on the last row brings in more. The last page holds only the remaining 50, which
    // is why 250 is awaited after the loop.
    for (const int count : {100, 200}) {
        waitForItems(count);
        EXPECT_EQ(countText(), "250 items");
        clickLastRow();
    }
    waitForItems(250);
    EXPECT_EQ(results().model().rowCount(), 250);
    // Both ends belong to the range, so rows 0 to 2 make three selected items.
    selectRows(0, 2);
    EXPECT_EQ(countText(), "3 of 250");

    click(&window(), "List");
    EXPECT_FALSE(results().model().index(0, 0).flags().testFlag(Qt::ItemIsEditable));
    // A refresh starts again at the first page, so the 250 rows loaded before shrink to 100.
    QTest::keySequence(&window(), commands::shortcut(CommandId::Refresh));
    waitForItems(100);
    EXPECT_EQ(applicationFiles(), before);

    // With the application gone, the next refresh must notice it, say which library was lost and
    // fall back to the view that offers a choice of library.
    quitApplication();
    click(&window(), "Refresh");
    EXPECT_EQ(presenter.takeAlert(), LocalizedString("library.message.library.disconnected", "Library"));
    EXPECT_TRUE(waitUntil([&] { return findControl(&window(), "Choose a Library…"); }));
}

TEST_F(Extension, TheProgramOpensTheRememberedLibraryAndEndsWhenAsked)
{
    // The test never picks a library for the program, which has to find and open the fixture's
    // library by itself.
    makeLibrary([](TestClient& catalog) { catalog.addClips(3); });
    startApplication();
    const auto before = applicationFiles();

    const QString log = scratchPath("extension.log");
    // The standard output and the standard error of the program go into the same file. It is the
    // only sign the test has of how far the separate process has come.
    const auto output = FileDescriptor::open(log, O_WRONLY | O_CREAT | O_TRUNC);
    ASSERT_OK(output);
    const auto program = Process::start({folders::program("CutExtensionService"), {"-platform", "offscreen"}},
                                        output->get(), output->get());
    ASSERT_OK(program);
    // Starting a whole program takes longer than a step inside the test, hence the long limit.
    // What it logged is printed if the line never comes.
    EXPECT_TRUE(waitUntil([&] { return contentOf(log).contains("Library opened : Library"); }, 90s))
        << contentOf(log).toStdString();
    (*program)->sendSignal(SIGTERM);
    // SIGTERM kills a process that does not handle it, so a result of 0 shows that the program
    // caught the signal and ended in an orderly way.
    EXPECT_EQ((*program)->wait(60s), 0);
    EXPECT_EQ(applicationFiles(), before);
}

// Tries both sides of the limit: five assets are sent directly, while six bring up a progress
// overlay. The six are sent twice, cancelled the first time and let through the second.
TEST_F(Extension, SendsFiveAssetsAtOnceAndSixBehindAnOverlayThatCancels)
{
    openWith(6, [](TestClient& catalog) { catalog.importFiles(makeClips(6)); });

    selectRows(0, 4);
    chooseFromMenu("Final Cut Pro X");
    const QString path = takeSentDocument();
    const std::string document = contentOf(path).toStdString();
    EXPECT_THAT(document, HasSubstr("<fcpxml version=\"1.6\""));
    EXPECT_THAT(document, HasSubstr("<event name=\"TrovaneDesk\""));
    // Without previews the assets carry no uid. The test of previews below expects one for its
    // proxy.
    EXPECT_EQ(assetUIDCount(contentOf(path)), 0);
    EXPECT_EQ(contentOf(path).count("<asset-clip "), 5);
    EXPECT_EQ(handOffFiles().size(), 1);
    // A copy is kept for the check against the DTD at the end. The original is then removed, so
    // that the cancelled send can be shown to leave no file behind.
    ASSERT_OK(files::write(outputPath("exports/extension-1.6.fcpxml"), contentOf(path)));
    ASSERT_OK(files::remove(path));

    // Cancelled in the turn in which it appears, however quick the work is.
    int overlayCount = 0;
    // Connected before the menu is used, because the click has to come the moment the Cancel
    // button takes the focus. Waiting for the overlay from outside could be too late, with the
    // work already done.
    const auto watch = QObject::connect(qApp, &QApplication::focusChanged, [&](QWidget*, QWidget* focus) {
        // The new focus is null when no widget takes it over, so that is tested before the name
        // is.
        if (!focus || !isCalled(focus, "Cancel"))
            return;
        ++overlayCount;
        static_cast<QAbstractButton*>(focus)->click();
    });
    selectRows(0, 5);
    chooseFromMenu("Final Cut Pro X");
    settle();
    // Left connected, the watcher would cancel the next send as well, and that one has to go
    // through.
    QObject::disconnect(watch);
    EXPECT_EQ(overlayCount, 1);
    EXPECT_FALSE(window().findChild<extension::ProgressViewController*>());
    EXPECT_TRUE(desktopSession.launched.isEmpty());
    EXPECT_EQ(handOffFiles(), QStringList());

    // The selection of six has outlived the cancelling, so the same menu item now sends all of
    // them.
    chooseFromMenu("Final Cut Pro X");
    EXPECT_EQ(contentOf(takeSentDocument()).count("<asset-clip "), 6);
    EXPECT_TRUE(presenter.alerts.isEmpty());

    const QString dtd = sourcePath("../shared/data/fcpxml/dtd/1.6.dtd");
    // Comes last because skipping ends the test here. Where the DTD is absent, every check above
    // has still been made.
    if (!files::exists(dtd))
        GTEST_SKIP() << "The DTD is not at " << qPrintable(dtd);
    run("xmllint", {"--noout", "--dtdvalid", dtd, outputPath("exports/extension-1.6.fcpxml")});
}

TEST_F(Extension, PreviewsGoAsProxiesThatKeepTheirIDsAndSoundsAsMasters)
{
    QString videoID;
    // The files are put where the asset's previewpath and masterpath point inside the package, so
    // that "Beach" has both a preview and a master. "Wind" is imported as a sound and has only its
    // own file.
    openWith(2, [&](TestClient& catalog) {
        catalog.importFiles({testmedia::makeSound("Wind.wav")});
        testmedia::makeClip(paths::join(catalog.library()->packageFolder(), "Media/Preview/beach.mp4"));
        testmedia::makeClip(paths::join(catalog.library()->packageFolder(), "Media/Master/beach.mov"));
        videoID = catalog
                      .addAsset({{"name", "Beach"},
                                 {"haspreview", true},
                                 {"previewpath", "/Media/Preview/beach.mp4"},
                                 {"masterpath", "/Media/Master/beach.mov"}})
                      ->id();
    });
    selectRows(0, 1);
    // Holds for every way out of the extension: sending, exporting and dragging. The uid has to
    // start with the video's ID, and since the closing quote is not part of the pattern, more may
    // follow it. A uid count of 1 shows that the sound, which goes as its master, has none.
    const auto expectProxyAndMaster = [&](const QByteArray& document) {
        EXPECT_THAT(document.toStdString(),
                    testing::AllOf(HasSubstr("\"[Proxy] Beach\""), HasSubstr("beach.mp4"),
                                   HasSubstr("uid=\"" + videoID.toStdString()), HasSubstr("name=\"Wind\"")));
        EXPECT_EQ(assetUIDCount(document), 1);
    };

    chooseFromMenu("Final Cut Pro X with Previews");
    expectProxyAndMaster(contentOf(takeSentDocument()));

    const QString exported = scratchPath("cut.fcpxml");
    // The answer to the file dialog is laid ready before the menu opens it.
    presenter.willChoose({exported});
    chooseFromMenu("Final Cut Pro X XML with Previews…");
    ASSERT_TRUE(waitUntil([&] { return files::exists(exported); }));
    expectProxyAndMaster(contentOf(exported));

    expectProxyAndMaster(
        views::dragData(DXSearchResult::assetsWithItems(results().selectedItems()), true)->data(pasteboard::kFCPXML));
}

TEST_F(Extension, SendsAndExportsADiscsTitleLikeAnyOtherClip)
{
    openWith(1, [](TestClient& catalog) {
        // Makes a clip as found on a video disc: MPEG-2 pictures in a VOB container, here without
        // any audio track.
        catalog.importFiles({testmedia::makeClip(
            "VTS_01_1.VOB", {.audioTracks = 0, .extraArguments = {"-c:v", "mpeg2video", "-f", "vob"}})});
    });
    selectRows(0, 0);
    chooseFromMenu("Final Cut Pro X");
    EXPECT_EQ(contentOf(takeSentDocument()).count("<asset-clip "), 1);

    const QString exported = scratchPath("disc.fcpxml");
    presenter.willChoose({exported});
    chooseFromMenu("Final Cut Pro X XML…");
    ASSERT_TRUE(waitUntil([&] { return files::exists(exported); }));
    EXPECT_THAT(contentOf(exported).toStdString(), HasSubstr("VTS_01_1.VOB"));
    EXPECT_TRUE(presenter.alerts.isEmpty()) << qPrintable(presenter.alerts.value(0).message);
}

TEST_F(Extension, DownloadsAnUnmountedLibrarysPreviewsAndThenSendsThem)
{
    const SecondMachine machine;
    testmedia::makeClip(paths::join(machine.packageFolder(), "Media/Preview/beach.mp4"));
    // The fixture's client only does the adding. The assets go into the first project of the
    // remote library, and only "Beach" has a preview.
    makeLibrary([&](TestClient& catalog) {
        const client::LibraryPtr remote = machine.connect();
        catalog.addAssets({{{"name", "Beach"}, {"haspreview", true}, {"previewpath", "/Media/Preview/beach.mp4"}},
                           {{"name", "Cliff"}}},
                          remote->projects().first());
    });
    startExtension();
    presenter.takeAlert(); // The application is not running, which network libraries do not mind.
    openNetworkLibrary(machine);
    waitForItems(2);
    chooseFromMenu("Final Cut Pro X after Downloading Previews"); // with nothing selected, it says what to do
    EXPECT_EQ(presenter.takeAlert(), LocalizedString("item.sendfcpx.no.selection"));
    selectRows(0, 1);
    // The masters of an unmounted library cannot be reached, so the plain send is disabled. An
    // export to CSV stays possible.
    EXPECT_FALSE(commands::state(CommandId::SendToFCPX).enabled);
    EXPECT_TRUE(commands::state(CommandId::ExportCSV).enabled);

    // Both rows are selected, but "Cliff" has no preview. The alert says so, and the send goes on
    // with "Beach" alone, which leaves one asset-clip in the document.
    chooseFromMenu("Final Cut Pro X after Downloading Previews");
    EXPECT_EQ(presenter.takeAlert(), LocalizedString("item.sendfcpx.has.no.preview.items"));
    const QByteArray document = contentOf(takeSentDocument());
    // The path in the document leads to the downloaded copy and not into the other machine's
    // package.
    EXPECT_THAT(document.toStdString(),
                testing::AllOf(HasSubstr("\"[Proxy] Beach\""), HasSubstr("/TrovanePro/Previews/")));
    EXPECT_EQ(document.count("<asset-clip "), 1);
    EXPECT_TRUE(waitUntil([&] {
        return presentation::previewOnline(results().model().itemAt(0)->asset()) == presentation::Online::Yes;
    }));

    // The button works as a switch: the first click puts the drop zone in place of the results,
    // the second brings them back.
    click(&window(), "Replace Proxies with Masters");
    EXPECT_FALSE(results().isVisible());
    savePicture(&window(), "extension-drop-zone");
    click(&window(), "Replace Proxies with Masters");
    EXPECT_TRUE(results().isVisible());
}

TEST_F(Extension, LogsEachNetworkThumbnailThatItTakesWithItsOwnCacheFile)
{
    const SecondMachine machine;
    testmedia::makeStill(paths::join(machine.packageFolder(), "Media/Thumbnail/beach.mov.jpg"));
    makeLibrary([&](TestClient& catalog) {
        catalog.addAssets({{{"name", "Beach"}, {"thumbnailpath", "/Media/Thumbnail/beach.mov.jpg"}}},
                          machine.connect()->projects().first());
    });
    startExtension();
    presenter.takeAlert(); // The application is not running, which network libraries do not mind.
    // Capturing starts before the library opens, because the line is logged while the thumbnail is
    // being fetched.
    testing::internal::CaptureStderr();
    openNetworkLibrary(machine);
    waitForItems(1);
    const client::AssetPtr beach = results().model().itemAt(0)->asset();
    // The result is kept and asserted only after the captured text has been collected. A failed
    // ASSERT_TRUE leaves the test at once, and GoogleTest would then still be capturing when
    // another test starts to.
    const bool loaded =
        waitUntil([&] { return !DXCacheManager::sharedManager().cachedMediaImageWithAsset(beach).isNull(); });
    const QString logged = QString::fromStdString(testing::internal::GetCapturedStderr());
    ASSERT_TRUE(loaded);
    // The path is worked out from the asset's cache key independently of the log, so the logged
    // line has to name the very file that holds this thumbnail.
    const QString cached = DXCacheManager::cachePathWithAssetID(DXCacheManager::cacheKeyWithAsset(beach));
    EXPECT_THAT(logged.toStdString(), HasSubstr(("Title : Beach, downloadImage Path : " + cached).toStdString()));
    EXPECT_TRUE(files::isFile(cached));
    EXPECT_FALSE(cached.startsWith(paths::parent(client::DXCorvixUtil::localLibraryPlistFromTrovanePro())))
        << "apart from the application's";
}

TEST_F(Extension, PlaysAndStepsVideoAndShowsASoundsWaveform)
{
    openWith(2, [](TestClient& catalog) {
        // The clip and the sound are long enough to be still playing when the test pauses them.
        catalog.importFiles({testmedia::makeNumberedClip("Count.mov", {.frames = 1500}),
                             testmedia::makeSound("Tone.wav", {.seconds = 60})});
    });
    const PlayerArea& players = *window().findChild<PlayerArea*>();
    DXVideoPlayViewController& video = players.videoPlayViewController();
    selectRows(0, 0);
    ASSERT_TRUE(waitUntil([&] { return video.isReady(); }));
    // Selecting the clip only loads it. Playing starts with the double click below.
    EXPECT_FALSE(video.isPlaying());

    QAbstractItemView& grid = results().itemView();
    const QPoint clip = grid.visualRect(results().model().index(0, 0)).center();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, clip);
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, clip);
    EXPECT_EQ(players.height(), 200);
    ASSERT_TRUE(waitUntil([&] { return video.position() > 2; }));
    // The key goes to the grid and not to the player, so this also shows that the space bar works
    // while the results have the focus.
    QTest::keyClick(&grid, Qt::Key_Space);
    EXPECT_FALSE(video.isPlaying());
    // Home goes to frame 0 and each Right steps on by one, which ends at frame 2. The number is
    // read from the picture itself, and awaited because the picture may arrive after the key.
    for (const Qt::Key key : {Qt::Key_Home, Qt::Key_Right, Qt::Key_Right})
        QTest::keyClick(&video.playerView(), key);
    EXPECT_TRUE(waitUntil([&] { return testmedia::frameNumberIn(video.playerView().picture()) == 2; }));
    savePicture(&window(), "extension-video");

    DXAudioPlayViewController& audio = players.audioPlayViewController();
    selectRows(1, 1);
    const DXWaveFormView& waveform = audio.waveformView();
    // No play command is given: selecting the sound has to start it. The waveform must also have
    // finished decoding both channels before the picture is taken.
    ASSERT_TRUE(waitUntil([&] { return audio.position() > 0 && waveform.channels() == 2 && !waveform.isDecoding(); }));
    for (const Qt::Key key : {Qt::Key_K, Qt::Key_Home, Qt::Key_Right})
        QTest::keyClick(&audio.playerView(), key);
    // From the start that Home goes to, a single Right moves the position on by 480.
    EXPECT_TRUE(waitUntil([&] { return audio.position() == 480; }));
    savePicture(&window(), "extension-audio");

    // Sets the sound playing again, so that hiding the player is what stops it.
    audio.playPauseAction();
    click(&window(), "Player");
    EXPECT_FALSE(audio.isPlaying());
    selectRows(0, 1);
    EXPECT_EQ(players.infoPlayViewController().message(), "Multi Selected");
}

TEST_F(Extension, ASelectionThatAReloadOrANewOrderKeepsIsStillCountedAndPlayed)
{
    openWith(6, [](TestClient& catalog) { catalog.importFiles(makeClips(6)); });
    const PlayerArea& players = *window().findChild<PlayerArea*>();
    selectRows(1, 1);
    const QString chosen = results().selectedItems().value(0)->asset()->id();
    // True when the results, the count and the player all speak of the same single asset. The
    // sizes are tested before first() is called, because that must not be used on an empty list.
    // IDs are compared, so it does not matter whether a reload makes new items.
    const auto agree = [&] {
        const ThumbnailItemList selected = results().selectedItems();
        return selected.size() == 1 && selected.first()->asset()->id() == chosen && countText() == "1 of 6" &&
               players.assets().size() == 1 && players.assets().first()->id() == chosen;
    };
    ASSERT_TRUE(waitUntil(agree));

    click(&window(), commands::title(CommandId::Refresh));
    waitForItems(6);
    EXPECT_TRUE(waitUntil(agree)) << "After a reload";
    auto* sort = findControl<QAbstractButton>(&window(), LocalizedString("browser.sort"));
    ASSERT_TRUE(sort);
    auto* order = sort->findChild<QMenu*>();
    ASSERT_TRUE(order);
    // The action is triggered directly, without opening the menu.
    findMenuItem(order, commands::title(CommandId::SortDescending))->trigger();
    waitForItems(6);
    EXPECT_TRUE(waitUntil(agree)) << "After a new order";
    click(&window(), "Player");
    savePicture(&window(), "extension-kept-selection");
}

TEST_F(Extension, SearchesByPlaceTextAndType)
{
    // Four clips, a still and a record without a file make six. The record counts as audio through
    // its "wav" extension alone, which is why showing audio leaves one row.
    openWith(6, [](TestClient& catalog) {
        catalog.importFiles(makeClips(4) << testmedia::makeStill("Slate.jpg"));
        catalog.addAsset({{"name", "Room Tone"}, {"fileext", "wav"}, {"rating", 4}, {"flagged", true}});
    });
    savePicture(&window(), "extension-grid");
    click(&window(), "Show audio");
    waitForItems(1);
    click(&window(), "Hide audio");
    waitForItems(6);

    click(&window(), "List");
    click(&window(), "Projects and Live Folders");
    auto* outline = window().findChild<DXSidebarOutlineView*>();
    // The sidebar slides in, so the click on a row has to wait until it stands at its final place.
    ASSERT_TRUE(waitUntil([&] { return outline->parentWidget()->x() == 0; }));
    const QRect row = outline->rectOfRow(DXAppData::sharedData().currentLibrary()->projects().first());
    QTest::mouseClick(outline->viewport(), Qt::LeftButton, {}, row.center());
    waitForItems(6);
    EXPECT_TRUE(findControl<QLabel>(&window(), "Project"));
    savePicture(&window(), "extension-sidebar");
    for (const QWidget* bar : window().findChildren<DXSlateSearchField*>()) {
        if (bar->isVisible())
            EXPECT_LE(bar->mapTo(&window(), bar->rect().topRight()).x(), window().width()) << "Past the right edge";
    }

    auto* field = window().findChild<DXSlateSearchField*>();
    QTest::mouseClick(field, Qt::LeftButton);
    // A click into the search field closes the sidebar by itself.
    EXPECT_FALSE(window().isSidebarShow());
    // The return key at the end starts the search, which finds the four "Take" clips. Escape then
    // brings back all six.
    QTest::keyClicks(field, "tAKE\r"); // In any case.
    waitForItems(4);
    QTest::keyClick(field, Qt::Key_Escape);
    waitForItems(6);

    ASSERT_TRUE(waitUntil([&] { return !outline->isVisible(); }));
    // The smallest size at which the window still shows its contents, so the sheets are tried
    // where room is tightest.
    window().resize(530, 450);
    savePicture(&window(), "extension-smallest");
    for (const auto& [button, picture] :
         {std::pair("Library Information", "extension-library-info"), {"Preferences", "extension-preferences"}}) {
        click(&window(), button);
        Sheet* sheet = waitForWindow();
        settle();
        savePicture(sheet, picture);
        sheet->accept();
    }
}

TEST_F(Extension, OpeningALibraryWhoseServerIsSilentShowsTheWaitAndCanBeGivenUp)
{
    SecondMachine machine;
    startExtension();
    openNetworkLibrary(machine);
    waitForItems(0);
    // Held here because the library is needed for the request after it has stopped being the
    // current one.
    const client::LibraryPtr library = DXAppData::sharedData().currentLibrary();
    DXAppData::sharedData().setCurrentLibrary(nullptr);
    // Its computer is there but its server never answers, as when it hangs.
    machine.stop();
    QTcpServer silent;
    // Takes over the port of the stopped machine, so the machine has to be stopped first. The
    // system accepts connections on behalf of a listening socket, and as nothing here reads or
    // answers them, each request is left waiting.
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, quint16(machine.port())));

    // The list's rows ask the silent server too, so it is not left to settle.
    LibraryListView* list = openLibraryList(false);
    ASSERT_TRUE(list);
    emit list->connectRequested(library);
    auto* sheet = waitForWindow<DXProgressWindow>();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(findControl<QLabel>(sheet, LocalizedString("library.opening.message", library->name())));
    savePicture(sheet, "extension-opening");
    click(sheet, "Cancel");
    EXPECT_TRUE(waitUntil([&] { return !findControl<DXProgressWindow>(&window()); }));

    // The answer that comes at last is not wanted any more, and shows nothing.
    while (QTcpSocket* connection = silent.nextPendingConnection())
        connection->abort();
    // Closed before settling, so that no further request can connect and be left waiting for an
    // answer.
    silent.close();
    settle();
    EXPECT_TRUE(presenter.alerts.isEmpty());
    EXPECT_FALSE(DXAppData::sharedData().currentLibrary());
}

TEST_F(Extension, OpensANetworkLibraryWithoutTheApplicationAndKeepsItOpenWhenAnotherFails)
{
    makeLibrary([](TestClient&) {});
    const SecondMachine reachable;
    SecondMachine gone;
    startExtension();
    EXPECT_EQ(presenter.takeAlert(), LocalizedString("library.message.not.running.trovanepro"));
    // The library is connected while its server still runs, which gives a valid library whose
    // server then disappears.
    const client::LibraryPtr far = gone.connect();
    gone.stop();
    const client::LibraryPtr near = reachable.connect();
    NOTI_LIBRARY_ADDED.post({far, near});

    // Nothing stands in front of the list, and a network library opens from it.
    LibraryListView* list = openLibraryList();
    EXPECT_TRUE(presenter.alerts.isEmpty());
    savePicture(list->window(), "extension-libraries-without-application");
    emit list->connectRequested(near);
    const DXAppData& data = DXAppData::sharedData();
    ASSERT_TRUE(waitUntil([&] { return data.isConnected() && data.currentLibrary() == near; }));

    // One whose server has gone says so, and the open one stays open.
    emit openLibraryList(false)->connectRequested(far);
    EXPECT_THAT(presenter.takeAlert().toStdString(), HasSubstr("Shared"));
    settle();
    EXPECT_EQ(data.currentLibrary(), near);

    // Its server answers nothing, so it allows nothing.
    extension::DXLibraryInfoPanel info(far);
    showWindow(&info);
    // The boxes have to exist before they are judged, since none_of is true of an empty list and
    // would pass before the panel is filled.
    EXPECT_TRUE(waitUntil([&] {
        const auto boxes = info.findChildren<QCheckBox*>();
        return !boxes.isEmpty() && std::ranges::none_of(boxes, &QCheckBox::isChecked);
    }));
    savePicture(&info, "extension-library-info-unreachable");
}

TEST_F(Extension, KeepsNetworkLibrariesOfItsOwnAndRemovesThem)
{
    const SecondMachine machine;
    startExtension();
    // No library has been made or added, so there is nothing to list and the button is disabled.
    EXPECT_FALSE(findControl(&window(), "Libraries")->isEnabled());
    openNetworkLibrary(machine);
    waitForItems(0);
    EXPECT_TRUE(paths::isBelow(client::DXCorvixUtil::networkLibraryPlist(),
                               folders::applicationSupport(extension::kBundleIdentifier)));

    // Removing the only library, which is also the open one, has to empty the list and return the
    // window to its offer to connect.
    emit openLibraryList()->deleteRequested(DXAppData::sharedData().currentLibrary());
    EXPECT_TRUE(waitUntil([&] { return findControl(&window(), "Connect to Server…"); }));
    EXPECT_TRUE(DXAppData::sharedData().libraries().isEmpty());
}

TEST_F(Extension, ConnectsThroughItsSheetsWithoutTakingTheServersFields)
{
    const SecondMachine machine;
    auto* connect = openConnectSheet(machine);
    ASSERT_TRUE(connect);
    // A password is cut where making an account cuts it, so that the same one typed at both logs in.
    auto* password = findControl<QLineEdit>(connect, "Password");
    // 25 characters go in at once and 20 remain, with an alert about the length. The shortened
    // text is then replaced by the real password.
    password->insert(QString(25, u'x'));
    EXPECT_EQ(presenter.takeAlert(), LocalizedString("preferences.user.password.too.long"));
    EXPECT_EQ(password->text(), QString(20, u'x'));
    fill(connect, "Password", SecondMachine::kPassword);
    click(connect, "Connect");
    auto* choice = waitForWindow<DXRemoteLibraryPanel>();
    ASSERT_TRUE(choice);
    EXPECT_FALSE(choice->findChild<QCheckBox*>()->isVisible());
    savePicture(choice, "extension-library-choose");
    click(choice, "Add");

    // Adding the library also opens it, with no further step. It has no assets, so zero rows are
    // awaited.
    waitForItems(0);
    EXPECT_EQ(DXAppData::sharedData().currentLibrary()->name(), "Shared");
    EXPECT_TRUE(files::exists(client::DXCorvixUtil::networkLibraryPlist()));
    EXPECT_TRUE(paths::isBelow(client::DXCorvixUtil::networkLibraryPlist(),
                               folders::applicationSupport(extension::kBundleIdentifier)));
}

TEST_F(Extension, SaysInWordsWhenTheServerPausesTheTriesOfAPassword)
{
    const SecondMachine machine;
    auto* connect = openConnectSheet(machine);
    ASSERT_TRUE(connect);
    fill(connect, "Password", "a guess");
    constexpr int kFreeTries = 5;
    // Each of the five wrong tries gets the ordinary refusal. The sixth uses the right password
    // and is still turned away, which shows that the pause holds for every try and not only for
    // wrong ones.
    for (int i = 0; i < kFreeTries; ++i) {
        click(connect, "Connect");
        EXPECT_EQ(presenter.takeAlert(), LocalizedString("connect.remote.not.auth", "127.0.0.1"));
    }
    fill(connect, "Password", SecondMachine::kPassword);
    click(connect, "Connect");
    ASSERT_TRUE(waitUntil([&] { return !presenter.alerts.isEmpty(); }));
    // Taken from the queue as a whole, because the picture needs the alert itself and not only its
    // text.
    const Alert shown = presenter.alerts.takeFirst();
    EXPECT_EQ(shown.message, "Too many wrong passwords. Try again in a minute.");
    savePictureOfAlert(shown, connect, "extension-connect-too-many-passwords");
    EXPECT_FALSE(DXAppData::sharedData().currentLibrary());
}

TEST_F(Extension, FilesDroppedOnTheResultsAreCopiedIntoTheLiveFolderShown)
{
    openWith(0, {});
    const auto folder = required(
        DXAppData::sharedData().currentLibrary()->liveFolderRegistry().addLiveFolderWithPath(makeFolder("Cards")));
    SidebarSelection::current().setSelectedItem(folder);
    // Declared before both events, since they only point to the data and do not own it.
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(testmedia::makeClip("Pier.mov"))});
    auto* target = results().findChild<DXDragDropView*>();
    // A drop follows an accepted enter event, as in a real drag, so the enter is sent and checked
    // first.
    QDragEnterEvent enter({5, 5}, Qt::CopyAction, &files, Qt::LeftButton, {});
    QCoreApplication::sendEvent(target, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop({5, 5}, Qt::CopyAction, &files, Qt::LeftButton, {});
    QCoreApplication::sendEvent(target, &drop);
    // The copy is made in the background, into the folder behind the live folder selected in the
    // sidebar.
    EXPECT_TRUE(waitUntil([&] { return files::isFile(scratchPath("Cards/Pier.mov")); }));
}

TEST_F(Extension, EscapeCancelsTheProgressOverlay)
{
    extension::ProgressViewController overlay(LocalizedString("sendfcpx.progress.title"), {});
    // 4.0 makes the fraction a floating-point one, about 0.67. As whole numbers, 4 / 6 would be 0.
    overlay.showProgress("Take 4.mov", "4 / 6", 4.0 / 6);
    showWindow(&overlay, {530, 340});
    savePicture(&overlay, "extension-progress");
    // The key goes to the widget that holds the focus for the overlay, and cancelling shows in the
    // token that the work is given.
    QTest::keyClick(overlay.focusProxy(), Qt::Key_Escape);
    EXPECT_TRUE(overlay.cancelToken().isCancelled());
}

using ExtensionOnSmallScreen = Extension;

// The alias gives this test a suite name of its own, by which a run on a small screen can pick it
// out. On a screen of any other size the first assertion ends it.
TEST_F(ExtensionOnSmallScreen, FitsTheScreenAndEndsByCtrlQOrCtrlW)
{
    ASSERT_EQ(QGuiApplication::primaryScreen()->size(), kSmallScreen);
    // Each key ends the extension, so every round starts a new one. The end is seen when the
    // service no longer has a view controller.
    for (const Qt::Key key : {Qt::Key_Q, Qt::Key_W}) {
        startExtension();
        EXPECT_TRUE(isOnScreen(&window()));
        if (key == Qt::Key_Q)
            saveScreen("small-screen-extension");
        QTest::keyClick(&window(), key, Qt::ControlModifier);
        EXPECT_TRUE(waitUntil([&] { return !service().viewController(); }))
            << QKeySequence(key).toString().toStdString();
    }
}

TEST_F(Extension, NeedsRoomAndTearsDownOnCloseButNotOnHide)
{
    startExtension();
    // One pixel short of the 530 needed in width, with height to spare, so only the width can
    // bring up the notice. At 530 by 450 the normal contents return.
    window().resize(529, 600);
    EXPECT_TRUE(waitUntil([&] { return findControl(&window(), "Enlarge the window to browse"); }));
    savePicture(&window(), "extension-too-small");
    window().resize(530, 450);
    EXPECT_TRUE(waitUntil([&] { return findControl(&window(), "Connect to Server…"); }));

    int stopCount = 0;
    // The start function does nothing and the stop function counts. Hiding must leave the count at
    // 0 and closing must bring it to exactly 1, so a service is neither stopped early nor stopped
    // twice.
    window().addService([] {}, [&] { ++stopCount; });
    window().hide();
    settle();
    EXPECT_EQ(stopCount, 0);
    window().show();
    window().close();
    EXPECT_TRUE(waitUntil([&] { return !service().viewController(); }));
    EXPECT_EQ(stopCount, 1);
}

} // namespace
