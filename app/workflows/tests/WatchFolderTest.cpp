/*
 * Runs watched folders end to end: a folder is set up in the preferences or through the shared
 * manager, clips are put into it, and the catalogue is polled until the assets arrive. Two further
 * tests ask the import interface directly, without a folder in between, and the encoder tests
 * reuse the same window helpers. The folder records need a library name and a project id, so the
 * fixture starts the application with a library before a test body runs. Choosers and alerts go
 * through the presenter: an answer is queued before the click that asks for it, and the alert is
 * taken afterwards.
 */
#include "app/PreferencesWindow.h"
#include "app/Utils/EncoderPreferences.h"
#include "app/Utils/Preferences.h"
#include "app/browser/search/DXSearchCache.h"
#include "app/browser/search/DXSearchResult.h"
#include "app/workflows/DXPrefEncoderViewController.h"
#include "app/workflows/tests/WorkflowsTest.h"
#include "app/workflows/watch-folders/DXSelectLibraryPanel.h"
#include "app/workflows/watch-folders/DXWatchFolderManager.h"
#include "app/workflows/watch-folders/DXWatcherInterface.h"
#include "catalog-client/AssetWorkflows.h"
#include "catalog-client/CorvixKit.h"
#include "catalog-client/DXWorkflowGroupManager.h"
#include "catalog-client/core/DXCorvixUtil.h"
#include "catalog-client/core/DXLibraryManager.h"
#include "controls/DXSlateDragDropButton.h"
#include "controls/TwoLineDelegate.h"
#include "platform/Clock.h"
#include "platform/Process.h"
#include "service-links/agent-links/DXWorkflowEngineInterface.h"
#include "service-links/request/SharedPreferences.h"
#include "tests/support/OpenGate.h"
#include "tests/support/Programs.h"
#include "workflow/DXSearchCriteria.h"
#include "workflow/DXWorkflowCriteria.h"

using namespace support;
using client::AssetList;
using client::LibraryPtr;

namespace {

// The tests and the preferences pane work on this one shared object, so a folder added here
// directly also turns up in the pane's list.
DXWatchFolderManager& manager()
{
    return DXWatchFolderManager::sharedManager();
}

class WatchFolders : public AppTest {
protected:
    // The mode is set before the application starts, so that it is in place when the watching
    // begins.
    void SetUp() override
    {
        preferences::watchFolderIntervalsMode.set(0);
        startWithLibrary();
    }

    // Returns the whole preferences window, not the single pane, so the lookups by label that
    // follow search the window. The layout is left to settle before a test clicks or takes a
    // picture.
    QWidget* openPane(PanePlace place = PanePlace::WatchFolders)
    {
        runCommand(CommandId::Preferences);
        auto* preferencesWindow = waitForWindow<PreferencesWindow>();
        preferencesWindow->showPane(place);
        settle();
        return preferencesWindow;
    }

    // Creates the folder on disk as well as the record for it. The record points at the library
    // and project open at the time of the call; the fields not given here keep their defaults
    // until a test sets them.
    DXWatchFolder folderAt(const QString& name) const
    {
        return {makeFolder(name), catalog().library()->dbName(), catalog().project()->id()};
    }

    // Waits for at least this many assets, so a surplus import passes here and has to be caught by
    // an exact size check in the caller. After a timeout the failure is recorded but the last list
    // is still returned, possibly too short, which is why callers read it with value(0) and check
    // the pointer.
    static AssetList waitForAssets(const LibraryPtr& library, qsizetype count)
    {
        AssetList assets;
        EXPECT_TRUE(waitUntil([&] { return (assets = assetsOf(library)).size() >= count; }, 90s));
        return assets;
    }
};

// The group's id and the library's name are kept as strings, because they are compared again after
// a restart that opens another library.
TEST_F(WatchFolders, OneSetUpInThePreferencesImportsIntoItsGroupAlsoAfterARestart)
{
    const client::ProjectPtr group = required(catalog().project()->addGroupWithName("Rushes"));
    const QString groupID = group->id();
    const QString dbName = catalog().library()->dbName();
    const QString inbox = makeFolder("Inbox");
    QWidget* pane = openPane();
    presenter.willChoose({inbox});
    click(pane, "Add a Watch Folder");
    auto* panel = waitForWindow<DXSelectLibraryPanel>();
    // With no project chosen the panel must object and stay open; the same panel is then completed
    // and confirmed.
    click(panel, "OK");
    EXPECT_EQ(presenter.takeAlert(), LocalizedString("project.message.not.exist.project"));
    auto* tree = findControl<QTreeView>(panel);
    tree->setCurrentIndex(rowCalled(tree, "Rushes"));
    savePicture(panel, "watch-folder-setup");
    closeWith(panel, "OK");
    savePicture(pane, "preferences-watch-folders");

    // The group on screen shows what arrives.
    DXSearchCache& page = DXSearchCache::sharedCache();
    page.searchWithGroup(group);
    ASSERT_TRUE(waitUntil([&] { return !page.isSearching() && page.searchResult(); }));
    // The clip is made elsewhere and renamed into the inbox, so it appears there complete, in one
    // step.
    ASSERT_OK(files::rename(testmedia::makeClip("first.mov"), inbox + "/first.mov", files::IfExists::Fail));
    // No second search is started here: the result already on screen has to take in the new asset
    // by itself.
    EXPECT_TRUE(waitUntil([&] { return page.searchResult() && page.searchResult()->items().size() == 1; }, 90s));
    const client::AssetPtr first = waitForAssets(catalog().library(), 1).value(0);
    ASSERT_TRUE(first && first->group());
    EXPECT_EQ(first->group()->id(), groupID);
    EXPECT_EQ(first->importer(), "Watch Folder");
    // The import takes the file over: the master is a file of the library, and the inbox is empty
    // afterwards.
    EXPECT_TRUE(files::isFile(first->managedMasterPath()));
    EXPECT_THAT(*files::list(inbox), testing::IsEmpty());

    // The next start has only the file to go by, and opens another library.
    openLibrary(catalog().createLibrary("Other"));
    quit();
    // Removing the folder empties the manager's list in memory, but also the stored one. The bytes
    // are therefore read first and written back after the removal, so that the next start can know
    // of the folder from the file alone.
    const QByteArray stored = contentOf(DXWatchFolderManager::watchFolderPlistPath());
    ASSERT_OK(manager().removeWatchFolders({inbox}));
    ASSERT_OK(files::write(DXWatchFolderManager::watchFolderPlistPath(), stored));
    // Made while nothing runs, so the start has to find a file that is already there, not one
    // whose arrival it sees.
    testmedia::makeClip("Inbox/second.mov");
    start();
    // The library is looked up by name, since the one opened last is "Other" and the assets must
    // not land there.
    const LibraryPtr library = client::DXLibraryManager::sharedManager().libraryForDBName(dbName);
    ASSERT_EQ(waitForAssets(library, 2).size(), 2);
    for (const client::AssetPtr& asset : assetsOf(library))
        EXPECT_EQ(asset->group() ? asset->group()->id() : QString(), groupID);
}

// Uses two folders. The one whose group doesn't exist fails its file, and the log of that failure
// serves as the sign that the agent has had time to look at the growing file too.
TEST_F(WatchFolders, AGrowingFileIsImportedOnceAndAFailingOneIsSetAsideWithItsLog)
{
    DXWatchFolder byReference = folderAt("Inbox");
    byReference.importType = DXWatchFolder::ImportType::Reference;
    byReference.storeToPath = makeFolder("Store");
    DXWatchFolder orphaned = folderAt("Orphaned");
    orphaned.group = "gone";
    const QByteArray clip = contentOf(testmedia::makeClip("source.mov"));
    makeFile("Orphaned/lost.mov", clip);
    QFile growing(makeFile("Inbox/growing.mov", clip));
    // Unbuffered, so that each write reaches the file at once and the agent sees the size change;
    // appending leaves the clip at the start intact.
    ASSERT_TRUE(growing.open(QIODevice::Append | QIODevice::Unbuffered));
    {
        // It grows for as long as it takes the agent to deal with a file that was there first.
        const std::jthread writer([&](const std::stop_token& stop) {
            // Adds eight bytes about every 50 ms. The thread's destructor asks it to stop and
            // joins it at the end of the block, also when an assertion leaves early.
            for (; !stop.stop_requested(); std::this_thread::sleep_for(50ms))
                growing.write(QByteArray("\0\0\0\10free", 8));
        });
        ASSERT_OK(manager().addWatchFolder(byReference));
        ASSERT_OK(manager().addWatchFolder(orphaned));
        ASSERT_TRUE(waitUntil([&] { return files::exists(orphaned.path + "/failed/lost.mov.log"); }, 90s));
        // Checked inside the block, while the writer still runs: a file that keeps growing must
        // not have been imported yet.
        EXPECT_THAT(assetsOf(catalog().library()), testing::IsEmpty());
    }
    // Read after the writer has been joined, so this is the full length. If the import had taken
    // the file too early, the asset's size would be smaller.
    const qint64 finalSize = growing.size();
    growing.close();

    const AssetList assets = waitForAssets(catalog().library(), 1);
    ASSERT_EQ(assets.size(), 1);
    EXPECT_EQ(assets[0]->fileSize(), finalSize);
    // With the reference type and a store path, the master is the file in that store folder, under
    // its own name.
    EXPECT_EQ(assets[0]->originMasterPath(), byReference.storeToPath + "/growing.mov");
    EXPECT_EQ(contentOf(orphaned.path + "/failed/lost.mov"), clip);
    EXPECT_EQ(contentOf(orphaned.path + "/failed/lost.mov.log"), "group not found");
}

TEST_F(WatchFolders, AFolderThatIsADiskOfItsOwnIsWatchedToo)
{
    // A card as a user tries one: a file system of its own, its clips in its folders, chosen in the preferences.
    const QString card = makeFolder("Card");
    // Mounting needs rights that a test run may lack; then the test is skipped, not failed.
    if (exitStatusOf("mount", {"-t", "tmpfs", "-o", "size=16m", "tmpfs", card}) != 0)
        GTEST_SKIP() << "Mounting a file system is not permitted here.";
    // Declared straight after the mount, so it also runs when an assertion ends the test. The
    // application quits first to let go of the card, and the lazy unmount detaches it even if
    // something still holds a file open.
    const auto unmount = qScopeGuard([&] {
        quit();
        EXPECT_EQ(exitStatusOf("umount", {"--lazy", card}), 0);
    });
    // The clip lies two folders deep and is there before the card is chosen, which is what brings
    // up the alert about files already in the folder.
    testmedia::makeClip("Card/DCIM/100CANON/take.mov");
    QWidget* pane = openPane();
    presenter.willChoose({card});
    click(pane, "Add a Watch Folder");
    auto* panel = waitForWindow<DXSelectLibraryPanel>();
    EXPECT_EQ(presenter.takeAlert(), LocalizedString("preferences.watchfolder.file.exist.infolder", card));
    auto* tree = findControl<QTreeView>(panel);
    tree->setCurrentIndex(rowCalled(tree, "Project"));
    closeWith(panel, "OK");
    ASSERT_EQ(waitForAssets(catalog().library(), 1).size(), 1);

    // The folder 101CANON is new since the watching began, so folders that appear later have to be
    // watched as well.
    testmedia::makeClip("Card/DCIM/101CANON/later.mov");
    ASSERT_EQ(waitForAssets(catalog().library(), 2).size(), 2);

    // The next start finds the card mounted already, with a clip on it.
    const QString dbName = catalog().library()->dbName();
    quit();
    testmedia::makeClip("Card/DCIM/102CANON/meanwhile.mov");
    start();
    const AssetList assets = waitForAssets(client::DXLibraryManager::sharedManager().libraryForDBName(dbName), 3);
    ASSERT_EQ(assets.size(), 3);
    for (const client::AssetPtr& asset : assets)
        EXPECT_TRUE(files::isFile(asset->managedMasterPath()));
    // The card's own folders have to outlast the imports. Just their names are compared, not what
    // is left inside them.
    EXPECT_THAT(*files::list(card + "/DCIM"), testing::UnorderedElementsAre("100CANON", "101CANON", "102CANON"));
}

TEST_F(WatchFolders, TheListSaysWhichFolderCantBeFoundOrRead)
{
    // Built by hand, because folderAt() would create the folder that has to be missing here.
    const DXWatchFolder gone{scratchPath("Gone"), catalog().library()->dbName(), catalog().project()->id()};
    const DXWatchFolder guarded = folderAt("Guarded");
    const QString day = makeFolder("Guarded/Day 1");
    // Not even the superuser may list it while the gate refuses.
    OpenGate refusal(day, "FolderWatchWorker", OpenGate::Mode::Refuse);
    if (!refusal.isArmed())
        GTEST_SKIP() << "Watching the opening of files is not permitted here.";
    // The order of adding matters: the texts are compared as a list, with the missing folder in
    // the first row and the unreadable one in the second.
    ASSERT_OK(manager().addWatchFolder(gone));
    ASSERT_OK(manager().addWatchFolder(guarded));
    QWidget* pane = openPane();
    const auto* list = findControl<QTreeView>(pane, LocalizedString("preferences.watchfolder.title"));
    const auto details = [&] {
        QStringList texts;
        for (int row = 0; row < list->model()->rowCount(); ++row)
            texts << list->model()->index(row, 0).data(TwoLineDelegate::DetailRole).toString();
        return texts;
    };
    const QStringList troubles{LocalizedString("preferences.watchfolder.trouble.gone"),
                               LocalizedString("preferences.watchfolder.trouble.inner.unreadable", "Day 1")};
    EXPECT_TRUE(waitUntil([&] { return details() == troubles; }, 30s)) << qPrintable(details().join('\n'));
    savePicture(pane, "preferences-watch-folder-troubles");

    // Both causes are removed while the pane stays open, so the list has to notice by itself. The
    // check is that the two messages are gone, not that the rows have no detail text.
    refusal.release();
    makeFolder("Gone");
    EXPECT_TRUE(waitUntil([&] { return !details().contains(troubles[0]) && !details().contains(troubles[1]); }, 30s))
        << qPrintable(details().join('\n'));
}

TEST_F(WatchFolders, TheSavedSampleSidecarImportsItsFileWithItsFields)
{
    DXWatchFolder folder = folderAt("Inbox");
    folder.watchType = DXWatchFolder::WatchType::Sidecar;
    ASSERT_OK(manager().addWatchFolder(folder));
    const QString samplePath = scratchPath("sample.plist");
    presenter.willChoose({samplePath});
    click(openPane(), "Save Sample Sidecar…");
    ASSERT_TRUE(waitUntil([&] { return files::exists(samplePath); }));

    // The sample's own ids are taken out, which leaves the library and project of the watched
    // folder to decide where the file goes. Removing returns how many entries went, so a sample
    // without one of these keys fails here.
    QVariantMap sidecar = required(plist::readMap(samplePath));
    for (const char* key : {"libraryid", "projectid", "groupid"})
        EXPECT_TRUE(sidecar.remove(key));
    // The clip takes the name that the sample gives and is in place before the sidecar that refers
    // to it.
    testmedia::makeClip("Inbox/" + sidecar["filename"].toString());
    ASSERT_OK(plist::write(folder.path + "/clip.plist", sidecar));
    const client::AssetPtr asset = waitForAssets(catalog().library(), 1).value(0);
    ASSERT_TRUE(asset);
    // The rating and tags are set nowhere in this test; they can only come from the sample.
    EXPECT_EQ(asset->rating(), 4);
    EXPECT_THAT(asset->tags(), testing::UnorderedElementsAre("interview", "day one"));
}

// A library hands out the same asset folder until it is full. With the files 1 to 99 in it the
// folder is still offered; last.png is the hundredth, and after that another folder is given.
TEST_F(WatchFolders, TheFileThatFillsAnAssetFolderStaysInIt)
{
    DXWatcherFromInterface answers;
    const QString dbName = catalog().library()->dbName();
    EXPECT_EQ(errorCode(answers.pathWithLibraryID("unknown")), 1);
    const QString master = required(answers.pathWithLibraryID(dbName));
    // Opening for writing is enough to create an empty file, which the temporary object closes
    // again at once.
    for (int number = 1; number < 100; ++number)
        QFile(paths::join(master, QString::number(number))).open(QIODevice::WriteOnly);
    ASSERT_EQ(required(answers.pathWithLibraryID(dbName)), master);

    const QString path = testmedia::makeStill(master + "/last.png");
    Clock::advance(1s); // Asset folders are named by the second.
    // A refused import reports its reason and leaves the file where it is, so the same path can be
    // asked for again below.
    EXPECT_EQ(answers.importWithPath(path, dbName, "gone", {}, {}, 1, {}, false),
              DXWatcherFromProtocol::ImportOutcome(false, path, "project not found"));
    EXPECT_EQ(answers.importWithPath(path, dbName, catalog().project()->id(), {}, {{"importer", "x"}}, 1, {}, false),
              DXWatcherFromProtocol::ImportOutcome(true, path, {}));
    const client::AssetPtr asset = assetsOf(catalog().library()).value(0);
    ASSERT_TRUE(asset);
    // The folder is full by the time of the import, yet the file must not be moved on to the next
    // one. The importer "x" passed in gives way to "Watch Folder".
    EXPECT_EQ(asset->managedMasterPath(), path);
    EXPECT_EQ(asset->importer(), "Watch Folder");
    EXPECT_NE(required(answers.pathWithLibraryID(dbName)), master);
}

TEST_F(WatchFolders, AFileAskedForAgainGetsTheWorkflowJobsThatItLacksOnce)
{
    DXWorkflowObject copy = DXWorkflowObject::workflowWithName("Dailies");
    copy.conditions = DXSearchCriteria().criteriaDictionary();
    copy.actions = {{.actionType = DXWorkflowAction::Type::Copy, .selectedCopyOutputPath = makeFolder("Copies")}};
    auto workflows = required(DXWorkflowCriteria::criteriaWithPackageFolder(catalog().library()->packageFolder()));
    required(workflows.addWorkflowObject(copy, catalog().project()->id()));
    // The setting and the project's workflow are both in place before the first request, since
    // that import is expected to bring the job.
    ASSERT_OK(sharedPreferences::settings().setValue(sharedPreferences::kRunWorkflowWatchFolder, 1));

    DXWatcherFromInterface answers;
    const QString dbName = catalog().library()->dbName();
    const QString path = testmedia::makeStill(required(answers.pathWithLibraryID(dbName)) + "/still.png");
    const auto ask = [&] {
        return answers.importWithPath(path, dbName, catalog().project()->id(), {}, {}, 1, {}, false);
    };
    const DXWatcherFromProtocol::ImportOutcome imported(true, path, {});
    ASSERT_EQ(ask(), imported);
    const client::AssetPtr asset = assetsOf(catalog().library()).value(0);
    ASSERT_TRUE(asset);
    const auto jobs = [&] { return client::AssetWorkflows(asset).loadWorkflowItems(); };
    ASSERT_TRUE(waitUntil([&] { return jobs().size() == 1; }));

    // As after a run that ended before the engine stored them, and then twice after the answer was lost.
    client::CorvixKit::sharedInstance().workflowEngineInterface().deleteJobWithAssetID(asset->id());
    // The deletion has to show before asking again; otherwise the next request could still find
    // the old job and have nothing to add.
    ASSERT_TRUE(waitUntil([&] { return jobs().isEmpty(); }));
    // The first repeat has to put back the missing job, and the second has to find it and add
    // none. Both give the same answer as the original import.
    EXPECT_EQ(ask(), imported);
    EXPECT_EQ(ask(), imported);
    EXPECT_TRUE(waitUntil([&] { return client::DXWorkflowGroupManager::isFinishedWorkflowItems(jobs()); }, 90s));
    // Counted after the work has finished, so that a second job would have had time to show.
    EXPECT_EQ(jobs().size(), 1);
    EXPECT_EQ(assetsOf(catalog().library()).size(), 1);
}

TEST_F(WatchFolders, FoldersThatWouldFeedEachOtherAreRefused)
{
    DXWatchFolder existing = folderAt("Watched");
    existing.importType = DXWatchFolder::ImportType::Reference;
    existing.storeToPath = makeFolder("Store");
    ASSERT_OK(manager().addWatchFolder(existing));
    const QString fresh = makeFolder("Fresh");
    ASSERT_OK(files::makeLink(scratchPath("Link"), fresh));

    // A row holds the watched path, the store path, the end of the alert's key and the path that
    // the alert names. The link case stores into "Link", which leads to the watched folder "Fresh"
    // itself: it is refused like storing into "Fresh" directly, but the alert names the link.
    const struct {
        QString path, storeTo, objection, about;
    } cases[] = {
        {existing.path, existing.storeToPath, "already.exist", existing.path},
        {existing.storeToPath, fresh, "already.exist.storeto", existing.storeToPath},
        {fresh, fresh, "already.exist", fresh},
        {fresh, scratchPath("Link"), "already.exist", scratchPath("Link")},
        {fresh, existing.path, "already.exist", existing.path},
        {fresh, scratchPath("Gone"), "storeto.external.location.not.exist", scratchPath("Gone")},
    };
    for (const auto& [path, storeTo, objection, about] : cases) {
        // Starts from the accepted record, so that the paths are the sole difference between the
        // cases.
        DXWatchFolder folder = existing;
        folder.path = path;
        folder.storeToPath = storeTo;
        auto* panel = new DXSelectLibraryPanel(folder);
        panel->begin(&window());
        click(panel, "OK");
        EXPECT_EQ(presenter.takeAlert(), LocalizedString("preferences.watchfolder." + objection, about));
        closeWith(panel, "Cancel");
    }
    EXPECT_EQ(manager().watchFolders(), QList{existing});
}

TEST_F(WatchFolders, AChangeCountsOnlyOnceItIsSavedAndNeverOverwritesADamagedList)
{
    const QString listPath = DXWatchFolderManager::watchFolderPlistPath();
    // Cut off in the middle, so that loading fails although the file exists.
    ASSERT_OK(files::write(listPath, "<plist><array><dict>"));
    EXPECT_FALSE(manager().load());
    // The folder is created and removed again: the record is valid, but its path leads nowhere.
    // The manager still accepts it.
    DXWatchFolder missing = folderAt("Missing");
    ASSERT_OK(files::remove(missing.path));
    ASSERT_OK(manager().addWatchFolder(missing));
    // The save that comes with adding keeps the damaged bytes under another name before it writes
    // a new list.
    EXPECT_EQ(setAsideContentOf(listPath), "<plist><array><dict>");
    EXPECT_THAT(presenter.takeAlert().toStdString(), testing::HasSubstr("watchfolder.plist.damaged-"));

    QWidget* pane = openPane();
    auto* list = findControl<QTreeView>(pane);
    list->selectAll();
    const QString replacement = makeFolder("Replacement");
    presenter.willChoose({replacement});
    click(pane, "Change Watch Folder");
    EXPECT_EQ(presenter.takeAlert(), LocalizedString("preferences.watchfolder.folder.not.exist", missing.path));
    auto* panel = waitForWindow<DXSelectLibraryPanel>();
    // Choosing the replacement changes nothing yet; the record stays as it was until the panel is
    // confirmed.
    EXPECT_EQ(manager().watchFolders(), QList{missing});

    // A folder with something in it takes the place of the list file, so the save fails.
    ASSERT_OK(files::remove(listPath));
    ASSERT_OK(files::makeFolder(listPath + "/in the way"));
    click(panel, "OK");
    EXPECT_TRUE(presenter.takeAlert().startsWith(LocalizedString("preferences.watchfolder.cant.save")));
    // After a failed save the list in memory still matches what was stored last, and the panel
    // stays open for the second attempt below.
    EXPECT_EQ(manager().watchFolders(), QList{missing});
    ASSERT_OK(files::remove(listPath));
    closeWith(panel, "OK");
    missing.path = replacement;
    EXPECT_EQ(manager().watchFolders(), QList{missing});

    click(pane, "Remove Watch Folders");
    EXPECT_TRUE(waitUntil([&] { return list->model()->rowCount() == 0; }));
    // Removing the last folder stores an empty list; it doesn't delete the file.
    EXPECT_THAT(required(plist::readList(listPath)), testing::IsEmpty());
}

using Encoder = WatchFolders;

TEST_F(Encoder, StoresItsChoicesAndTakesOnlyTheRightPrograms)
{
    QWidget* pane = openPane(PanePlace::Encoder);
    pick(pane, "Size", "1280x720");
    pick(pane, "Audio bitrate", "Pass through");
    EXPECT_EQ(preferences::lowresHeight(), 720);
    EXPECT_EQ(preferences::lowresAudioBitrateMode(), 5);

    // The choosers grey out every other name, folders among them; a drop is refused afterwards.
    click(pane, "FFmpeg");
    click(pane, "REDCINE-X PRO");
    // The requests are kept in the order of the clicks: 0 is the FFmpeg chooser, 1 the REDCINE-X
    // PRO one.
    ASSERT_EQ(presenter.fileRequests.size(), 2);
    const auto enabled = [&](int chooser, const QStringList& paths) {
        QStringList passed;
        for (const QString& path : paths) {
            if (presenter.fileRequests[chooser].enables(path))
                passed << paths::fileName(path);
        }
        return passed.join(", ");
    };
    // Names are matched without regard to case and may carry a version, so "FFmpeg" and
    // "ffmpeg-6.1" pass while "ffprobe" doesn't. "REDCINE-X" alone is refused, although the name
    // with "PRO.app" passes.
    const QStringList names{"/usr/bin",
                            "/opt/ffmpeg-6.1",
                            "/usr/bin/FFmpeg",
                            "/usr/bin/ffprobe",
                            "/Applications/REDCINE-X PRO.app",
                            "/opt/red/REDline",
                            "/opt/red/REDCINE-X"};
    EXPECT_EQ(enabled(0, names), "ffmpeg-6.1, FFmpeg");
    EXPECT_EQ(enabled(1, names), "REDCINE-X PRO.app, REDline");
    // A drop doesn't go through the chooser's filter, so the signal is sent directly; the handler
    // has to check the name itself and leave the setting unset.
    emit findControl<DXSlateDragDropButton>(pane, "FFmpeg")->dragDropedButton({makeFile("bin/player")});
    EXPECT_EQ(presenter.takeAlert(), LocalizedString("preferences.encoder.not.ffmpeg", "player"));
    EXPECT_FALSE(preferences::ffmpegLocation.isSet());
    emit findControl<DXSlateDragDropButton>(pane, "FFmpeg")->dragDropedButton({makeFile("bin/ffmpeg")});
    EXPECT_EQ(preferences::ffmpegLocation(), scratchPath("bin/ffmpeg"));
    EXPECT_TRUE(findControl<QLabel>(pane, LocalizedString("preferences.encoder.ffmpeg.fallback")));
    auto* red = findControl<DXSlateDragDropButton>(pane, "REDCINE-X PRO");
    emit red->dragDropedButton({makeFile("bin/REDline")});
    EXPECT_EQ(preferences::redCineLocation(), scratchPath("bin/REDline"));
    savePicture(pane, "preferences-encoder");

    // Once removed, it is not found again by itself.
    emit red->dragDropedButtonItemRemoved();
    // Made executable and put on the path, so that a search for the program would succeed. The
    // setting staying empty is then due to the earlier removal.
    QFile::setPermissions(scratchPath("bin/REDline"), QFile::ReadOwner | QFile::ExeOwner);
    qputenv("PATH", qgetenv("PATH") + ":" + scratchPath("bin").toUtf8());
    // Constructing the controller is what looks for the programs, so it is created and deleted for
    // that effect. With the removal flag cleared, the same step finds REDline.
    delete new DXPrefEncoderViewController;
    EXPECT_EQ(preferences::redCineLocation(), "");
    preferences::redCineUserRemoved.set(false);
    delete new DXPrefEncoderViewController;
    EXPECT_EQ(preferences::redCineLocation(), scratchPath("bin/REDline"));
}

using EncoderPane = WindowTest;

TEST_F(EncoderPane, SaysOnceThatAChoiceCouldNotBeSaved)
{
    DXPrefEncoderViewController pane;
    showWindow(&pane);
    const QString folder = client::DXCorvixUtil::preferenceFolder();
    // A plain file takes the place of the preference folder, so nothing can be stored in it.
    ASSERT_OK(files::remove(folder));
    ASSERT_OK(files::write(folder, "in the way"));
    pick(&pane, "Size", "640x360");
    EXPECT_TRUE(presenter.takeAlert().startsWith("The setting could not be saved"));
    // One change must bring one alert; a second one would still be waiting here.
    EXPECT_THAT(presenter.alerts, testing::IsEmpty());
}

} // namespace
