/*
 * Runs the browser's commands from the choice in a menu to what they leave behind. Each test adds
 * assets to a catalog, shows or searches them, selects rows by their index on the page, and then
 * picks a menu title or runs a command ID. What comes of it is read from the stored assets, the
 * listed names, the alerts that the presenter collected, a recording desktop session or the files
 * on disk. Some tests put a lambda in place of a content hook, so they see what is passed on. Much
 * of the work ends later, so checks follow a settle or a wait.
 */
#include "app/browser/search/AssetPresentation.h"
#include "app/browser/sheets/DXRenamePanel.h"
#include "app/browser/sheets/DXTrashAlertBox.h"
#include "app/browser/tests/BrowserTest.h"
#include "app/import/sheets/DXMountServerPanel.h"
#include "catalog-client/AssetWorkflows.h"
#include "catalog-client/core/DXLiveFolder.h"
#include "catalog-client/core/LiveFolderRegistry.h"
#include "controls/DXColorLabelMenuItemView.h"
#include "metadata-kit/SidecarMetaKit.h"
#include "platform/desktop/Editors.h"
#include "tests/media/TestMedia.h"
#include "workflow/DXSearchCriteria.h"
#include "workflow/DXWorkflowCriteria.h"
#include "workflow/DXWorkflowUtil.h"

using namespace client;
using namespace support;

namespace {

using Commands = BrowserTest;

TEST_F(Commands, FlagRatingAndColourPersist)
{
    // Only the first asset starts out flagged. On such a mixed selection the command has to flag
    // both rather than turn each flag over.
    const AssetList clips = catalog().addAssets({{{"name", "a"}, {"flagged", true}}, {{"name", "b"}}});
    showProject();
    select({0, 1});
    choose("Flagged");
    choose("★★★★");

    QMenu* menu = openContextMenu();
    savePicture(menu, "browser-context-menu");
    // Both assets have just been given four stars, so a menu opened now has to show that entry as
    // checked.
    EXPECT_TRUE(findMenuItem(menu, "★★★★")->isChecked());
    // The submenu is not opened on screen here, so the signal that goes with opening it is sent by
    // hand before its colour views are looked up.
    emit findMenuItem(menu, commands::title(CommandId::ColorLabel))->menu()->aboutToShow();
    emit menu->findChildren<DXColorLabelMenuItemView*>().last()->selected(static_cast<int>(ColorLabel::Green));
    menu->close();
    settle();

    for (const AssetPtr& clip : clips) {
        EXPECT_TRUE(stored(clip)->flagged());
        EXPECT_EQ(stored(clip)->rating(), 4);
        EXPECT_EQ(stored(clip)->colorType(), ColorLabel::Green);
    }
    // Both are flagged by now, and so the same command clears the flag.
    choose("Flagged");
    EXPECT_FALSE(stored(clips[0])->flagged());
}

TEST_F(Commands, AVideoRoleLeavesTheAudioRole)
{
    // Video gets one role with a subrole, and any other kind gets the audio role, so the menu has
    // one entry of each sort to tell apart.
    content::roles.provide(&context, [](content::RoleKind kind) {
        return QList<content::Role>{kind == content::RoleKind::Video
                                        ? content::Role{"titles", "Titles", {"Lower Thirds"}}
                                        : content::Role{"music", "Music"}};
    });
    // The reel is there as a bystander: assigning a role rewrites the nested map, and must keep
    // the keys it has no business with.
    const AssetPtr clip = catalog().addAsset(
        {{"fcpx", QVariantMap{{"reel", "A1"}, {"com_apple_role", QVariantMap{{"audiorole", "music"}}}}}});
    showProject();
    select({0});

    QMenu menu;
    commands::addToMenu(menu, CommandId::AssignRole);
    EXPECT_TRUE(findMenuItem(&menu, "Music")->isChecked());
    // The title of a subrole is indented by four spaces, and they are part of the text to match.
    findMenuItem(&menu, "    Lower Thirds")->trigger();
    settle();
    // A subrole is stored behind its parent's ID with a dot between: "titles" and "Lower Thirds"
    // give "titles.Lower Thirds". The audio role stays next to it.
    const QVariantMap roles{{"audiorole", "music"}, {"videorole", "titles.Lower Thirds"}};
    EXPECT_EQ(stored(clip)->metaValue(u"fcpx").toMap(), (QVariantMap{{"reel", "A1"}, {"com_apple_role", roles}}));
}

TEST_F(Commands, BatchRenameNumbersTheSelection)
{
    catalog().addClips(3);
    showProject();
    select({0, 1, 2});
    choose("Rename 3 Items…");

    auto* panel = waitForWindow<DXRenamePanel>();
    // Nothing has been entered yet, so there is no renaming to carry out.
    EXPECT_FALSE(findControl<QPushButton>(panel, "Rename")->isEnabled());
    savePicture(panel, "browser-rename-replace");
    findControl<QComboBox>(panel, "Method")->setCurrentText("Format");
    fill(panel, "Keep each name", "Shot");
    // The panel shows a sample of the result before anything is renamed: the text with the counter
    // behind it, starting at 1.
    EXPECT_TRUE(findControl<QLabel>(panel, "Shot1"));
    savePicture(panel, "browser-rename-format");
    click(panel, "Rename");
    settle();
    showProject();
    EXPECT_EQ(names(), "Shot1, Shot2, Shot3");

    select({1});
    // The title follows the selection: it gives a number for several items, and none for a single
    // one.
    EXPECT_EQ(commands::state(CommandId::Rename).title, "Rename Item…");
    ASSERT_TRUE(commands::run(CommandId::Rename));
    auto* one = waitForWindow<DXRenamePanel>();
    fill(one, "Find", "Shot");
    fill(one, "Replace with", "Take");
    click(one, "Rename");
    settle();
    showProject();
    // Row 1 was Shot2. Replacing "Shot" makes it Take2, which sorts behind Shot3, so the renamed
    // asset moves to the end.
    EXPECT_EQ(names(), "Shot1, Shot3, Take2");
}

TEST_F(Commands, ADuplicateFollowsItsOriginAndGetsItsMedia)
{
    const AssetList clips = catalog().addClips(2);
    // Only the first clip gets a master file. The second is offline and cannot be duplicated,
    // which is what the alert reports.
    store(clips[0]->masterPath(), contentOf(testmedia::makeClip("clip.mov")));
    showProject();
    select({0, 1});
    choose("Duplicate");
    EXPECT_EQ(presenter.takeAlert(), LocalizedString("item.duplicate.check.offline.one"));

    // Two originals and one duplicate. The duplicate is expected at row 1, directly behind its
    // origin and ahead of the second clip.
    ASSERT_EQ(page().items().size(), 3);
    const AssetPtr duplicate = page().items()[1]->asset();
    EXPECT_EQ(duplicate->originID(), clips[0]->id());
    // The record of the duplicate is there before its media, which is copied in the background, so
    // the contents can be compared only after the import has succeeded.
    ASSERT_TRUE(waitUntil([&] { return duplicate->importStatus() == ImportStatus::Succeeded; }));
    EXPECT_EQ(contentOf(presentation::mountMasterPath(duplicate)), contentOf(scratchPath("clip.mov")));
    EXPECT_TRUE(waitUntil([&] { return presentation::onlineString(duplicate) == "Online"; }))
        << "It looks for the copied master";
}

TEST_F(Commands, TrashRestoreAndTheTwoQuestionsBeforeOriginalsGo)
{
    QList<bool> emptied;
    // The hook only notes its argument and empties nothing. The trash therefore keeps its item,
    // and the questions can be gone through twice below.
    content::showWithEmptyTrash.provide(&context, [&](bool deleteOriginals) { emptied.append(deleteOriginals); });
    const AssetList clips = catalog().addAssets({{{"name", "copied"}}, {{"name", "referenced"}, {"importtype", 0}}});
    // Nothing has been trashed yet, so the command answers with an alert instead of a question.
    runCommand(CommandId::EmptyTrash);
    EXPECT_EQ(presenter.takeAlert(), LocalizedString("empty.trash.trashcan.empty"));

    showProject();
    select({0, 1});
    choose("Move to Trash");
    search.searchTrash();
    // The trash lists "copied" before "referenced", so row 0 is the asset that gets restored, and
    // the other one stays for the questions that follow.
    select({0});
    EXPECT_FALSE(commands::state(CommandId::MoveToTrash).enabled);
    choose(commands::title(CommandId::Restore));
    EXPECT_EQ(names(), "referenced");
    EXPECT_FALSE(stored(clips[0])->isDeleted());

    // The first round backs out at the second question, the second round goes through with it.
    // Cancel must leave everything as it was, or the second round would have nothing to ask about.
    for (const QString& answer : {QString("Cancel"), QString("Delete Originals")}) {
        runCommand(CommandId::EmptyTrash);
        auto* question = waitForWindow<DXTrashAlertBox>();
        savePicture(question, "browser-empty-trash");
        click(question, "Delete Originals Too…");
        auto* confirmation = waitForWindow<DXTrashAlertBox2>();
        savePicture(confirmation, "browser-delete-originals");
        // Choosing to delete originals in the first box only leads to the confirmation. Nothing
        // may be emptied before that is answered, in either round.
        EXPECT_TRUE(emptied.isEmpty());
        click(confirmation, answer);
        settle();
    }
    // One entry proves that the cancelled round never reached the hook, and its value that the
    // originals were to be deleted too.
    EXPECT_EQ(emptied, QList{true});
}

TEST_F(Commands, AnAssetOfALostLiveFolderIsDeletedAndItsFileKept)
{
    const QString file = makeFile("gone/a.mov");
    // No live folder with the ID "lost" has been added to the library, so the asset points to a
    // folder that cannot be found, although its file exists.
    catalog().addAsset({{"islivefolder", true}, {"livefolder", "lost"}, {"importtype", 0}, {"importfrompath", file}});
    showProject();
    select({0});
    EXPECT_FALSE(commands::state(CommandId::Duplicate).enabled);
    choose("Remove from Library");
    // Without a project the search covers the library. An empty list here means that the record is
    // gone, and has not merely left the project.
    search.searchWithProject(nullptr);
    EXPECT_EQ(names(), "");
    EXPECT_TRUE(files::exists(file));
}

TEST_F(Commands, RecordsOfFilesGoneFromAScannedLiveFolderAreDeletedOnlyWhenAllAreGone)
{
    const Result<LiveFolderPtr> added =
        catalog().library()->liveFolderRegistry().addLiveFolderWithPath(makeFolder("live"));
    ASSERT_OK(added);
    const LiveFolderPtr folder = *added;
    // Only "kept" has a file on disk. Sorted by name, the rows are back 0, gone 1 and kept 2,
    // which the selections below rely on.
    for (const auto& [name, path] : {std::pair("back", scratchPath("live/back.mov")),
                                     {"gone", scratchPath("live/gone.mov")},
                                     {"kept", makeFile("kept.mov")}})
        catalog().addAsset({{"name", name},
                            {"islivefolder", true},
                            {"livefolder", folder->id()},
                            {"importtype", 0},
                            {"importfrompath", path}});
    folder->setScanStatus(ScanStatus::Normal); // as after its scan
    // This title marks the case in which the command deletes records. In the other cases the same
    // command ID carries another title, so comparing titles tells which of the two would run.
    const QString remove = LocalizedString("item.movetotrash.orphaneditem");
    showProject(); // and the browser looks for the files
    select({1, 2});
    EXPECT_NE(commands::state(CommandId::MoveToTrash).title, remove) << "One file is still there";
    select({1});
    // While a scan is under way a missing file proves nothing, so even the row whose file is gone
    // must not be offered for deletion.
    folder->setScanStatus(ScanStatus::Scanning);
    EXPECT_NE(commands::state(CommandId::MoveToTrash).title, remove) << "The file may be on its way";
    folder->setScanStatus(ScanStatus::Normal);
    choose(remove);
    EXPECT_EQ(names(), "back, kept");

    // A file that comes back after the browser and the inspector have looked keeps its record, which only leaves the
    // project. Remove is still offered for it, as the menu looks at no file.
    select({0});
    // Gives the browser and the inspector time to look while the file is still missing. What they
    // found is out of date once the file is made on the next line.
    settle();
    makeFile("live/back.mov");
    choose(remove);
    showProject();
    EXPECT_EQ(names(), "kept");
    // The library still lists "back", so its record outlived the removal from the project, while
    // "gone" stays deleted.
    search.searchWithProject(nullptr);
    EXPECT_EQ(names(), "back, kept");
    // Neither way of removing passes through the trash: one deletes the record, the other only
    // takes it out of the project.
    search.searchTrash();
    EXPECT_EQ(names(), "");
}

TEST_F(Commands, OpenAndRevealLookForTheFileFirst)
{
    const AssetList clips = catalog().addClips(2);
    // Just the first clip gets a master, so the second stands for an asset whose file is missing.
    const QString master = store(clips[0]->masterPath());
    showProject();
    select({0});
    choose("Show “Clip 1” in File Manager");
    choose("Open");
    EXPECT_EQ(desktopSession.revealed, QStringList{master});
    // Showing the file in the file manager is noted separately and does not count as a launch.
    EXPECT_EQ(desktopSession.launched.size(), 1);

    select({1});
    choose("Open");
    EXPECT_EQ(presenter.takeAlert(), LocalizedString("meta.file.not.exist", "Clip 2"));
    // Still one launch, the one for the first clip: the missing file was noticed before anything
    // was handed to the desktop.
    EXPECT_EQ(desktopSession.launched.size(), 1);
}

TEST_F(Commands, OpenAndRevealSayWhenNoApplicationTakesTheFile)
{
    const AssetList clips = catalog().addClips(1);
    const QString master = store(clips[0]->masterPath());
    desktop::Session::install(nullptr); // the real desktop, whose opener is a stand-in and which has no file manager
    // The search path belongs to the whole process, so it is kept here and put back at the end for
    // the tests that run later.
    const QByteArray searchPath = qgetenv("PATH");
    // The scratch folder goes in front, so that the scripts written there are found before
    // programs of the same name on the system.
    qputenv("PATH", scratchPath("bin").toUtf8() + ":" + searchPath);
    showProject();
    select({0});

    // Each run of the opener adds "<its process> <what it opened>" to the log.
    const QString log = scratchPath("opened.log");
    // Splits each line at its first space only, as a path may contain more of them: "412 /media/a
    // b.mov" gives "412" and "/media/a b.mov". A log that does not exist yet counts as no runs.
    const auto openerRuns = [&] {
        QList<QStringList> runs;
        for (const QString& line : QString::fromUtf8(files::read(log).valueOr({})).split('\n', Qt::SkipEmptyParts))
            runs << QStringList{line.section(' ', 0, 0), line.section(' ', 1)};
        return runs;
    };
    const auto openAndReveal = [&](int exitStatus) {
        // The script is written anew for each exit status. It logs its process ID and argument
        // first and exits after that, so a line in the log does not yet mean that it has ended.
        const QString opener = makeFile("bin/xdg-open", "#!/bin/sh\necho $$ \"$1\" >> '" + log.toUtf8() + "'\nexit " +
                                                            QByteArray::number(exitStatus) + "\n");
        // Without the execute permission the script could not be started as a program, and the
        // shell has to be able to read it.
        QFile::setPermissions(opener, QFile::ReadOwner | QFile::ExeOwner);
        (void)files::remove(log);
        choose("Open");
        // The second command waits for the first run to be logged. Otherwise the two could write
        // in either order, and the checks by index below would mix them up.
        ASSERT_TRUE(waitUntil([&] { return openerRuns().size() == 1; }));
        choose("Show “Clip 1” in File Manager");
        ASSERT_TRUE(waitUntil([&] { return openerRuns().size() == 2; }));
        EXPECT_EQ(openerRuns()[0].value(1), master);
        EXPECT_EQ(openerRuns()[1].value(1), paths::parent(master)); // the folder, for want of a file manager
        // The exit status is known only after the process has ended, so both have to be gone
        // before the caller looks for alerts or for their absence.
        for (const QStringList& run : openerRuns())
            ASSERT_TRUE(waitUntil([&] { return !processes::isRunning(run[0].toInt()); }));
    };

    openAndReveal(0);
    settle();
    EXPECT_TRUE(presenter.alerts.isEmpty());

    openAndReveal(4); // what the opener says when no application is set up for the file
    const QString reason = "No application is set up to open it.";
    // Alerts are taken in the order in which they came: the one for opening first, then the one
    // for revealing. Both carry the same reason below their own text.
    EXPECT_EQ(presenter.takeAlert(), LocalizedString("app.open.failed", "Clip 1") + "\n\n" + reason);
    EXPECT_EQ(presenter.takeAlert(), LocalizedString("app.reveal.failed", "Clip 1") + "\n\n" + reason);

    // The other hand-overs say so too: mounting a server, whose program has only its exit status to tell.
    const QString mounts = scratchPath("mounted.log");
    // An empty alert stands for a mount that succeeds and has nothing to say.
    const struct {
        int exitStatus;
        QString alert;
    } mountCases[] = {
        {0, {}},
        {2, LocalizedString("mountserver.failed", "smb://192.168.1.20") + "\n\n" +
                LocalizedString("desktop.failed", "gio")},
    };
    for (const auto& mount : mountCases) {
        SCOPED_TRACE(mount.exitStatus);
        // The script accepts only "mount" as its first argument and logs the third, so the address
        // has to come behind one other argument. Any other use exits with 1 and leaves no log.
        const QString gio =
            makeFile("bin/gio", "#!/bin/sh\n[ \"$1\" = mount ] || exit 1\necho \"$3\" >> '" + mounts.toUtf8() +
                                    "'\nexit " + QByteArray::number(mount.exitStatus) + "\n");
        QFile::setPermissions(gio, QFile::ReadOwner | QFile::ExeOwner);
        (void)files::remove(mounts);
        auto* sheet = new DXMountServerPanel({});
        sheet->begin(nullptr);
        fill(sheet, {}, "192.168.1.20");
        click(sheet, "OK");
        // The host was typed without a scheme, and the log has to show that the sheet put one in
        // front. It also shows that the program has run.
        ASSERT_TRUE(waitUntil([&] { return files::read(mounts).valueOr({}) == "smb://192.168.1.20\n"; }));
        // Success gives no sign to wait for, so the test settles and then checks that nothing
        // came. A failure can be waited for, as its alert must arrive.
        if (mount.alert.isEmpty()) {
            settle();
            EXPECT_TRUE(presenter.alerts.isEmpty());
        } else {
            ASSERT_TRUE(waitUntil([&] { return !presenter.alerts.isEmpty(); }));
            EXPECT_EQ(presenter.takeAlert(), mount.alert);
        }
    }
    qputenv("PATH", searchPath);
}

TEST_F(Commands, AnXMPFileSetsOnlyKnownNamespaces)
{
    const AssetPtr clip = catalog().addAsset({{"name", "clip"}});
    const QString sidecar = scratchPath("in.xmp");
    // The sidecar mixes a name, a namespace that is known and one that is not, so that one import
    // shows what is taken over and what is left out.
    ASSERT_OK(SidecarMetaKit::saveXMPMeta(
        {{"name", "renamed"}, {"tiff", QVariantMap{{"Make", "Trovane"}}}, {"strange", QVariantMap{{"key", "value"}}}},
        sidecar, "TrovaneDesk"));
    showProject();
    select({0});
    presenter.willChoose({sidecar});
    runCommand(CommandId::ImportMetadata);
    // The alert still calls the asset "clip", although the sidecar carries the name "renamed".
    EXPECT_EQ(presenter.takeAlert(), LocalizedString("import.xmp.apply.ok", "clip"));
    EXPECT_EQ(stored(clip)->metaValue(u"tiff.Make"), "Trovane");
    EXPECT_FALSE(stored(clip)->metaValue(u"strange").isValid());

    presenter.willChoose({scratchPath("out.xmp")});
    choose(commands::title(CommandId::ExportMetadata));
    EXPECT_TRUE(contentOf(scratchPath("out.xmp")).contains("Trovane"));
    // This path leads through a regular file as if it were a folder, so saving fails on any system
    // and under any account.
    presenter.willChoose({sidecar + "/below-a-file.xmp"});
    runCommand(CommandId::ExportMetadata);
    EXPECT_TRUE(presenter.takeAlert().contains("could not be saved"));
}

TEST_F(Commands, PreviewsAreQueuedAndCopiedWithoutOverwriting)
{
    const AssetList clips =
        catalog().addAssets({{{"name", "a"}, {"haspreview", true}, {"previewpath", "/Media/Preview/a.mp4"}},
                             {{"name", "b"}, {"previewpath", "/Media/Preview/b.mp4"}}});
    store(clips[0]->previewPath(), "preview");
    store(clips[1]->masterPath(), contentOf(testmedia::makeClip("clip.mov")));
    // Copies are named as movies, so the preview a.mp4 wants to be a.mov here. That name is taken
    // by a file that must survive.
    const QString taken = makeFile("out/a.mov", "mine");
    showProject();
    select({0, 1});
    presenter.willChoose({paths::parent(taken)});
    choose(commands::title(CommandId::CopyPreview));
    // The second asset has no preview file. The alert says so, and the first one is copied all the
    // same.
    EXPECT_EQ(presenter.takeAlert(), LocalizedString("item.preview.copy.include.nopreviewfile.any"));
    // The new file can be seen before its copying is over, so the sheet has to be gone as well
    // before the test goes on.
    ASSERT_TRUE(
        waitUntil([&] { return files::exists(scratchPath("out/a_1.mov")) && !Sheet::isAttachedTo(&window()); }));
    EXPECT_EQ(contentOf(taken), "mine");

    choose("Create Preview");
    // One asset has a preview and the other has none, hence the alert for a mixed selection. Only
    // the one without gets a workflow.
    EXPECT_EQ(presenter.takeAlert(), LocalizedString("item.preview.recreate.preview.mixed"));
    EXPECT_TRUE(waitUntil([&] { return AssetWorkflows(clips[1]).existPreviewWorkflow(); }));
    EXPECT_FALSE(AssetWorkflows(clips[0]).existPreviewWorkflow());
}

TEST_F(Commands, AWorkflowRunsOnTheSelectionAndAsksBeforeRunningAgain)
{
    DXWorkflowObject workflow = DXWorkflowObject::workflowWithName("Mark Red");
    workflow.conditions = DXSearchCriteria().criteriaDictionary();
    workflow.actions.append({.actionType = DXWorkflowAction::Type::ColorLabel, .color = 1});
    // The menu offers the workflow under its name, so it has to be stored in the workflow file
    // before the command is chosen.
    ASSERT_OK(required(DXWorkflowCriteria::criteriaWithWorkflowFilePath(DXWorkflowUtil::workflowPlist()))
                  .addWorkflowObject(workflow));
    const AssetPtr clip = catalog().addAsset({});
    store(clip->masterPath());
    showProject();
    select({0});
    choose("Mark Red");
    EXPECT_TRUE(waitUntil([&] { return stored(clip)->colorType() == ColorLabel::Red; }));
    // The answer is set beforehand, because choosing the same workflow again on this clip brings
    // up the question.
    presenter.willAnswer(AlertButton::Cancel);
    choose("Mark Red");
    EXPECT_EQ(presenter.takeAlert(), LocalizedString("workflow.add.exist", "Mark Red"));
}

TEST_F(Commands, OnlyWhatAnEditorCanTakeIsHandedOver)
{
    // The rows come out by name: clips at 0 to 6, of which 6 has no file, then the document at 7,
    // also without a file, and the VOB at 8.
    const AssetList clips = catalog().addClips(7);
    for (const AssetPtr& clip : clips.first(6))
        store(clip->masterPath());
    catalog().addAsset({{"name", "Notes"}, {"fileext", "pdf"}});
    store(catalog().addAsset({{"name", "VTS_01_1"}, {"fileext", "VOB"}})->masterPath());
    QString handed;
    content::handOff.provide(&context, [&](content::HandOff, const AssetList& assets, bool withProgress) {
        handed = formatText(withProgress ? "%d with progress" : "%d", assets.size());
    });
    showProject();
    // Returns what was handed over followed by the alert, if there was one. A command that did
    // both would give the two texts joined and fail the comparison, so each expected alert also
    // proves that nothing was handed over.
    const auto outcome = [&](CommandId id, const QList<int>& indexes) {
        select(indexes);
        handed.clear();
        runCommand(id);
        settle();
        return presenter.alerts.isEmpty() ? handed : handed + presenter.takeAlert();
    };

    using enum CommandId;
    EXPECT_EQ(outcome(SendToFCPX, {0}), LocalizedString("item.sendfcpx.not.installed.fcpx"));
    // The command "true" serves as the editor: it only has to count as installed, since the hook
    // above takes the hand-over.
    ASSERT_OK(desktop::setEditor(desktop::kFinalCutProX, {"true"}));
    EXPECT_EQ(outcome(SendToFCPX, {7}), LocalizedString("item.sendfcpx.no.mediaitems"));
    // Six rows are selected, but the document is no media item and is left out, so five go.
    EXPECT_EQ(outcome(SendToFCPX, {0, 1, 2, 3, 4, 7}), "5");
    EXPECT_EQ(outcome(SendToFCPX, {8}), LocalizedString("item.send.fcpx.protected.file"));
    EXPECT_EQ(outcome(ExportFCPXML, {0, 1, 2, 3, 4, 5}), "6 with progress");
    // One file of the two is missing, and that already stops the whole export. If all are missing,
    // as in the next check, the alert is another one.
    EXPECT_EQ(outcome(ExportPremiereXML, {0, 6}), LocalizedString("item.export.premiere.partial.file.not.exist"));
    EXPECT_EQ(outcome(ExportFCP7XML, {6}), LocalizedString("item.export.fcp7.file.not.exist"));
    EXPECT_EQ(outcome(ExportFCPXMLTogetherPreviewFiles, {0}), LocalizedString("item.sendfcpx.no.previewitems"));
    // Neither of the two rows has a file, yet one asset is handed over: this export does not
    // depend on the media being there.
    EXPECT_EQ(outcome(ExportCSV, {6, 7}), "1");
}

} // namespace
