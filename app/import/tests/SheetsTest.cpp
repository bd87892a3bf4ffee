/*
 * Drives the import, review, error, reject, relink and mount sheets through their real controls,
 * then checks alerts, catalog and files on disk. Most tests open an options sheet, change its
 * settings, perhaps visit the review, and start the run. Answers to file choosers are queued on
 * the presenter before the step that asks for them, and alerts are taken in the order they appear,
 * so an alert left untaken shifts the checks after it. Work behind the sheets is asynchronous, so
 * tests poll with waitUntil or settle before they look at results.
 */
#include "app/Utils/DXCorvixAction.h"
#include "app/Utils/DXStoreToManager.h"
#include "app/Utils/Preferences.h"
#include "app/browser/search/AssetPresentation.h"
#include "app/browser/search/DXSearchCache.h"
#include "app/browser/search/DXSearchResult.h"
#include "app/browser/search/DXThumbnailItem.h"
#include "app/import/sheets/DXImportConfirmPanel.h"
#include "app/import/sheets/DXImportErrorPanel.h"
#include "app/import/sheets/DXImportOptionPanel.h"
#include "app/import/sheets/DXImportRejectPanel.h"
#include "app/import/sheets/DXImportRelinkPanel.h"
#include "app/import/sheets/DXMountServerPanel.h"
#include "app/import/tests/ImportFixture.h"
#include "app/metadata/fields/DXMetaGroupViewController.h"
#include "app/metadata/model/DXMetaViewManager.h"
#include "controls/DXSlateTokenField.h"
#include "controls/DXViewAnimation.h"
#include "metadata-kit/DXMetaNameSpace.h"
#include "platform/FileTags.h"
#include "platform/NativePath.h"
#include "tests/client/SecondMachine.h"
#include "tests/support/OpenGate.h"

#include <QTest>

namespace {

// Holds the steps that the tests share. begin and beginInProject open the options sheet, review
// opens the item list from it, and import starts the run and takes one alert; reportedNames then
// continues from the alert after that one.
class Import : public ImportFixture {
protected:
    /// Chooses the paths through the menu, and waits for the options.
    DXImportOptionPanel* begin(const QStringList& paths)
    {
        // The choice is queued first, because the command is what asks for the paths.
        presenter.willChoose(paths);
        runCommand(CommandId::ImportFiles);
        return waitForOptions();
    }

    // Goes round the menu and the chooser and hands the paths to the action with the library's
    // first project as target, so the sheet needs no chooseTarget before it can import.
    DXImportOptionPanel* beginInProject(const QStringList& paths)
    {
        DXCorvixAction::importOptionActionWithURLs(paths, DXAppData::sharedData().currentLibrary()->projects().first());
        return waitForOptions();
    }

    // The window appears while the paths are still being scanned, so finding the window is not
    // enough. The video check box serves as the sign that the options have come; without that
    // wait, a test could press controls that aren't there yet.
    static DXImportOptionPanel* waitForOptions()
    {
        auto* sheet = waitForWindow<DXImportOptionPanel>();
        EXPECT_TRUE(waitUntil([&] { return findControl<QCheckBox>(sheet, LocalizedString("import.video")); }));
        return sheet;
    }

    // The options sheet stays open beneath the review. A caller presses button.ok in the returned
    // panel to get back, and only then starts the import from the sheet.
    static DXImportConfirmPanel* review(const QWidget* sheet)
    {
        press(sheet, "import.button.checkmedia.import");
        return waitForWindow<DXImportConfirmPanel>();
    }

    static void chooseTarget(const QWidget* sheet, const QString& title)
    {
        auto* popup = findControl<QComboBox>(sheet);
        popup->setCurrentText(title);
        // Qt emits activated only when a user picks an entry, not when code sets the current text,
        // so the signal is sent by hand to let the sheet react.
        emit popup->activated(popup->currentIndex());
    }

    // Ends a sheet's life before the next step: another sheet opened while one is still attached
    // could be mixed up with it by the window lookups.
    void waitForNoSheet() const
    {
        EXPECT_TRUE(waitUntil([&] { return !Sheet::isAttachedTo(&window()); }));
        settle();
    }

    /// Presses the import button, and gives the alert that follows.
    QString import(const QWidget* sheet)
    {
        // The same sheet serves imports and uploads, and its confirming button is named after the
        // mode. The title tells which label to click.
        click(sheet, sheet->windowTitle() == LocalizedString("import.title") ? "Import" : "Upload");
        return presenter.takeAlert();
    }

    /// The names in the error report.
    QStringList reportedNames()
    {
        // The offer to show the failed files is the second alert of a run, so import must have
        // taken the report before this is called. Accepting it opens the error panel, which is
        // left open for the caller.
        EXPECT_EQ(presenter.takeAlert(), LocalizedString("import.error.want.show.failed.message"));
        const QAbstractItemModel* rows = findControl<QTreeView>(waitForWindow<DXImportErrorPanel>())->model();
        QStringList names;
        for (int row = 0; row < rows->rowCount(); ++row)
            names << rows->index(row, 0).data().toString();
        // Sorted, so that expectations don't depend on the order in which the files failed.
        names.sort();
        return names;
    }
};

TEST_F(Import, CatalogsADroppedFolderOnce)
{
    const QString clip = testmedia::makeClip("A/B/c.mov");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(scratchPath("A"))});
    // Both actions are offered and Shift is held, which Qt by itself turns into a proposed move.
    // The copy expected below therefore has to be set by the window while it handles the drop.
    QDragEnterEvent enter({}, Qt::CopyAction | Qt::MoveAction, &data, {}, Qt::ShiftModifier);
    QDropEvent drop({}, Qt::CopyAction | Qt::MoveAction, &data, {}, Qt::ShiftModifier);
    QCoreApplication::sendEvent(&window(), &enter);
    QCoreApplication::sendEvent(&window(), &drop);
    EXPECT_EQ(drop.dropAction(), Qt::CopyAction);

    DXImportOptionPanel* sheet = waitForOptions();
    chooseTarget(sheet, LocalizedString("import.device.create.project"));
    press(sheet, "import.option.tagsfromfolders");
    fill(sheet, LocalizedString("import.target.name.placeholder"), "Project");
    // A project of this name exists, so the run is refused and the sheet stays open. The next
    // lines correct the name in the same sheet.
    EXPECT_EQ(import(sheet), LocalizedString("sidebar.message.existproject"));
    fill(sheet, LocalizedString("import.target.name.placeholder"), "Shoot");
    picture(sheet, "options");
    EXPECT_EQ(import(sheet), LocalizedString("import.report.success", "Project", "Shoot"));

    ASSERT_THAT(assetNames(), ElementsAre("c"));
    const AssetPtr asset = assets().first();
    // The clip lies at A/B/c.mov. The dropped folder counts as a tag as well as the one inside it,
    // and the innermost comes first, which gives B and then A.
    EXPECT_THAT(asset->tags(), ElementsAre("B", "A"));
    EXPECT_EQ(asset->project()->name(), "Shoot");
    // A real file with equal content shows that the master was copied into the library and not
    // just linked.
    EXPECT_FALSE(files::isLink(asset->managedMasterPath()));
    EXPECT_EQ(contentOf(asset->managedMasterPath()), contentOf(clip));
    EXPECT_TRUE(waitUntil([] {
        const SearchResultPtr page = DXSearchCache::sharedCache().searchResult();
        return page && page->items().size() == 1;
    }));
    waitForNoSheet();

    sheet = begin({scratchPath("A")});
    // The second round offers the same folder. Its one clip is known by now, so nothing is left to
    // import, and the catalog must still hold one asset.
    press(sheet, "import.option.skipduplicates");
    EXPECT_EQ(import(sheet), LocalizedString("import.no.items.to.import"));
    waitForNoSheet();
    EXPECT_EQ(assets().size(), 1);
}

TEST_F(Import, TheSheetFadesFromItsScanToItsOptionsAndTheNewNameFadesAway)
{
    testmedia::makeStill("A/a.jpg");
    DXCorvixAction::importOptionActionWithURLs({scratchPath("A")}, catalog().project());
    auto* sheet = waitForWindow<DXImportOptionPanel>();
    const QCheckBox* video = nullptr;
    // findChildren also returns hidden widgets. That is needed here, since the box has to be in
    // hand before it is shown for the start of the fade to be noticed.
    for (const QCheckBox* box : sheet->findChildren<QCheckBox*>()) {
        if (support::isCalled(box, LocalizedString("import.video")))
            video = box;
    }
    ASSERT_TRUE(video);
    // The scan's view stays while it fades out; the options come once it has.
    ASSERT_TRUE(waitUntil([&] { return DXViewAnimation::isAnimating() && !video->isVisibleTo(sheet); }));
    // While the fade runs, the sheet takes no input and its import button is disabled, so a quick
    // click can't start a run from options that aren't shown yet.
    EXPECT_TRUE(DXViewAnimation::holdsInput(sheet));
    EXPECT_FALSE(findControl<QPushButton>(sheet, LocalizedString("import.button.import"))->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return !DXViewAnimation::isAnimating() && video->isVisibleTo(sheet); }));
    // A graphics effect left on a part would go on altering how it is drawn after the fade has
    // ended, so each widget of the sheet is checked.
    for (const QWidget* part : sheet->findChildren<QWidget*>())
        EXPECT_EQ(part->graphicsEffect(), nullptr) << "Opaque again";

    EXPECT_FALSE(findControl<QLineEdit>(sheet, LocalizedString("import.target.name.placeholder")));
    chooseTarget(sheet, LocalizedString("import.device.create.project"));
    auto* name = findControl<QLineEdit>(sheet, LocalizedString("import.target.name.placeholder"));
    ASSERT_TRUE(name) << "It comes at once";
    chooseTarget(sheet, catalog().project()->name());
    // Switching back to an existing project must not hide the field at once: it stays visible
    // while its own animation runs, and only the wait below sees it go.
    EXPECT_TRUE(name->isVisible() && DXViewAnimation::isAnimating(name)) << "The name fades out before it goes";
    EXPECT_FALSE(DXViewAnimation::holdsInput(sheet)) << "The menu stays free meanwhile";
    ASSERT_TRUE(waitUntil([&] { return !name->isVisible(); }));
    EXPECT_EQ(name->graphicsEffect(), nullptr);

    // Back from the review, the options are shown already: nothing fades.
    const QPointer<DXImportConfirmPanel> panel = review(sheet);
    press(panel, "button.ok");
    // The QPointer turns null when the panel is deleted, so this waits for its destruction and not
    // merely for it to be hidden.
    ASSERT_TRUE(waitUntil([&] { return !panel; }));
    EXPECT_FALSE(DXViewAnimation::isAnimating());
    sheet->reject();
}

// Checks which files count as known when duplicates are skipped. Of 255 files in the folder, 252
// match a catalog entry in whole name and size. The three others each miss on one point: the name,
// the size, or an entry that lies in the trash.
TEST_F(Import, ADuplicateHasTheSameWholeNameAndSize)
{
    QList<QVariantMap> known;
    // These two names are full of characters that have a meaning in search patterns, so a lookup
    // that treats names as patterns would miss them. With the 250 takes they make the 252 that are
    // skipped.
    QStringList again{"what? (a+b) {2} \"x\" [$].wav", " ü|^*\\.wav"};
    for (int take = 0; take < 250; ++take)
        again << QString("take %1.wav").arg(take);
    // Each known entry gets size 7, the length of the text "7 bytes" written to the new files
    // below. 11.wav is there because it ends in 1.wav, which is a different name and must still be
    // imported.
    for (const QString& name : again + QStringList{"11.wav", "longer.wav", "trashed.wav"})
        known.append({{"importfrompath", QString("/old/" + name)}, {"filesize", 7}, {"trash", name == "trashed.wav"}});
    catalog().addAssets(known);
    for (const QString& name : again + QStringList{"1.wav", "trashed.wav"})
        makeFile("new/" + name, "7 bytes");
    // The name is known, but "more bytes" is 10 bytes long against the recorded 7, so this file is
    // no duplicate.
    makeFile("new/longer.wav", "more bytes");

    preferences::checkDoNotImportDuplicatedMedia.set(true);
    EXPECT_THAT(import(beginInProject({scratchPath("new")})).toStdString(),
                testing::EndsWith(LocalizedString("import.reports.skipped", "252").toStdString()));
    EXPECT_THAT(masters(), ElementsAre("1.wav", "longer.wav", "trashed.wav"));
}

TEST_F(Import, SkipsAClipFolderThatIsInTheLibraryAlready)
{
    // The two spans lie in one .RDC folder and make a single asset; with take.wav the card yields
    // two assets from three files.
    makeFile("card/A001_C002.RDC/A001_C002_001.R3D", "first span");
    makeFile("card/A001_C002.RDC/A001_C002_002.R3D", "the second span, longer");
    makeFile("card/take.wav", "7 bytes");
    preferences::checkDoNotImportDuplicatedMedia.set(true);
    // Run twice with the same settings, so that the second run differs only in what the catalog
    // already holds.
    const auto importCard = [&] {
        DXImportOptionPanel* sheet = beginInProject({scratchPath("card")});
        press(sheet, "import.mode.leaveinplace");
        return import(sheet);
    };
    importCard();
    // The spans hold no real pictures, which the import offers to list.
    presenter.willAnswer(AlertButton::Cancel);
    EXPECT_EQ(presenter.takeAlert(), LocalizedString("import.error.want.show.failed.message"));
    const QStringList first = assetNames();
    ASSERT_EQ(first.size(), 2);

    // The skipped count is 2 and not 3: the clip folder is recognised as one item, whatever the
    // number and sizes of its spans.
    EXPECT_EQ(importCard(), LocalizedString("import.no.items.to.import.count", "2"));
    EXPECT_EQ(assetNames(), first);
}

TEST_F(Import, ImportsOddNamesAndReportsMediaThatCantBeRead)
{
    const QString clip = testmedia::makeClip("odd/clip.mov");
    // Puts the byte 255 in front of the name, which is not valid UTF-8, so the rename works on raw
    // bytes through NativePath. The octal escape ends after three digits, whereas a hexadecimal
    // one would swallow the c that follows.
    ASSERT_OK(files::rename(
        clip, NativePath::decode(QByteArray(NativePath(clip).bytes()).replace("clip.mov", "\377clip.mov")),
        files::IfExists::Fail));
    makeFile("odd/garbage.mov", "not a movie");
    // A folder with a movie's suffix is still entered as a folder, so what gets imported is
    // notes.txt inside it.
    makeFile("odd/folder.mov/notes.txt");
    // The first 500 bytes of a real JPEG keep its beginning but not its whole picture. The
    // complete still is made outside the imported folder, so it isn't counted.
    makeFile("odd/cut.jpg", contentOf(testmedia::makeStill("whole.jpg", {640, 480})).left(500));
    DXImportOptionPanel* sheet = beginInProject({scratchPath("odd")});
    // The four are the renamed clip, garbage.mov, notes.txt and cut.jpg.
    EXPECT_TRUE(findControl(sheet, LocalizedString("import.files.toimport", "4")));

    // Unreadable media are imported all the same: the 2 unreadable files are among the 4 that
    // succeeded, and are named in the error panel besides.
    EXPECT_EQ(import(sheet), LocalizedString("import.reports.success", "4", "Project", "Project") + ' ' +
                                 LocalizedString("import.reports.unreadable", "2"));
    EXPECT_THAT(reportedNames(), ElementsAre("cut.jpg", "garbage.mov"));
    // The byte that can't be decoded appears as the replacement character U+FFFD in the asset's
    // name, which also sorts it behind the others.
    EXPECT_THAT(assetNames(), ElementsAre("cut", "garbage", "notes", QStringView(u"\uFFFDclip").toString()));
    waitForWindow<DXImportErrorPanel>()->close();
    settle();
    savePicture(&window(), "import-unreadable-tiles");
}

TEST_F(Import, ARedClipIsNotCalledDamagedWhereNoDecoderReadsIt)
{
    makeFile("card/A001_C002_001.R3D", "a clip that only a RED decoder reads");
    makeFile("card/garbage.mov", "not a movie");
    DXImportOptionPanel* sheet = beginInProject({scratchPath("card")});
    press(sheet, "import.mode.leaveinplace");
    // Only garbage.mov is counted as unreadable, in the singular. The R3D clip gets a sentence of
    // its own, though both stand in the list of the error panel.
    EXPECT_EQ(import(sheet), LocalizedString("import.reports.success", "2", "Project", "Project") + ' ' +
                                 LocalizedString("import.report.unreadable") + ' ' +
                                 LocalizedString("import.report.red"));
    EXPECT_THAT(reportedNames(), ElementsAre("A001_C002_001.R3D", "garbage.mov"));
    savePicture(waitForWindow<DXImportErrorPanel>(), "import-unreadable-red");
}

TEST_F(Import, NumbersFilteredFilesAndReportsTheOneThatVanished)
{
    const QString clip = testmedia::makeClip("clip.mov");
    makeFolder("Trip");
    // Even numbers become .mp4 and odd ones .MOV in capitals. The filter below is typed in small
    // letters and must let all ten through while it drops sound.wav.
    for (int index = 0; index < 10; ++index)
        QFile::copy(clip, scratchPath(QString("Trip/%1.%2").arg(index).arg(index % 2 ? "MOV" : "mp4")));
    testmedia::makeSound("Trip/sound.wav");
    DXImportOptionPanel* sheet = beginInProject({scratchPath("Trip")});
    fill(sheet, LocalizedString("import.filter.extensions.import"), "mov mp4");
    EXPECT_TRUE(findControl(sheet, LocalizedString("import.files.toimport", "10")));

    DXImportConfirmPanel* panel = review(sheet);
    findControl<QComboBox>(panel)->setCurrentText(LocalizedString("import.video"));
    findControl<QListView>(panel)->selectAll();
    fill(panel, LocalizedString("import.confirm.name"), "Trip");
    picture(panel, "review");
    press(panel, "button.ok");
    settle();

    // The file goes after the review has given out the names. 4.mp4 is the fifth item, so Trip 05
    // is missing from the assets below and the later numbers do not move up.
    ASSERT_OK(files::remove(scratchPath("Trip/4.mp4")));
    EXPECT_THAT(import(sheet).toStdString(), testing::StartsWith("9 items"));
    EXPECT_THAT(reportedNames(), ElementsAre("4.mp4"));
    EXPECT_THAT(assetNames(), ElementsAre("Trip 01", "Trip 02", "Trip 03", "Trip 04", "Trip 06", "Trip 07", "Trip 08",
                                          "Trip 09", "Trip 10"));
}

// Follows edits from the review into the catalog: a value set on a whole selection, tags set on
// one item, and an item taken out. Then it checks what happens when the review is emptied.
TEST_F(Import, ReviewKeepsEditsAndRemovesItems)
{
    // The property is added before the sheet opens, so that the review has a field for it.
    DXMetaViewManager::customNameSpace()->addMetaProperty(
        DXMetaProperty::metaPropertyWithName("client", "String", "custom"));
    ASSERT_OK(files::setTags(testmedia::makeStill("A/a.jpg"), {"own"}));
    testmedia::makeStill("A/b.jpg");
    testmedia::makeStill("A/Rejects/c.jpg");
    DXImportOptionPanel* sheet = beginInProject({scratchPath("A")});
    DXImportConfirmPanel* panel = review(sheet);

    auto* grid = findControl<QListView>(panel);
    const QWidget* custom = findControl<DXMetaGroupViewController>(panel);
    grid->selectAll();
    fill(custom, {}, "Acme");
    // Row 1 is b.jpg. Narrowing the selection must keep the value just given to all items, and the
    // tags typed next go to this one alone.
    grid->setCurrentIndex(grid->model()->index(1, 0));
    EXPECT_EQ(findControl<QLineEdit>(custom)->text(), "Acme");
    // The comma ends a token, so this gives the two tags x and y. They belong to b.jpg; a.jpg
    // keeps the tag it carries as a file.
    QTest::keyClicks(findControl<DXSlateTokenField>(panel)->editor(), "x,y");
    press(panel, "import.confirm.reveal");
    EXPECT_TRUE(waitUntil([&] { return desktopSession.revealed == QStringList{scratchPath("A/b.jpg")}; }));

    press(panel, "import.confirm.outlineview");
    auto* outline = findControl<QTreeView>(panel);
    outline->expandAll();
    // The first row below the top one leads to the Rejects still: after its removal only a and b
    // are imported.
    outline->setCurrentIndex(outline->model()->index(0, 0, outline->model()->index(0, 0)));
    picture(panel, "review-outline");
    press(panel, "import.confirm.remove");
    EXPECT_EQ(presenter.takeAlert(), LocalizedString("import.message.removeitems"));
    settle();
    press(panel, "button.ok");
    settle();
    import(sheet);

    ASSERT_THAT(assetNames(), ElementsAre("a", "b"));
    EXPECT_THAT(assets()[0]->tags(), ElementsAre("own"));
    EXPECT_THAT(assets()[1]->tags(), ElementsAre("x", "y"));
    EXPECT_EQ(assets()[0]->metaValue(u"custom.client"), "Acme");
    waitForNoSheet();

    panel = review(beginInProject({scratchPath("A")}));
    findControl<QListView>(panel)->selectAll();
    press(panel, "import.confirm.remove");
    // The first alert asks whether to remove the items. The second says that nothing is left to
    // import, after which the options sheet closes too.
    presenter.takeAlert();
    EXPECT_EQ(presenter.takeAlert(), LocalizedString("import.message.cant.exist.fileitems"));
    waitForNoSheet();
}

// One sound clip lies among things that can't be imported. Six names must be reported: four that
// yield no asset, and two whose files are copied though their media can't be read.
TEST_F(Import, TakesWhatItCanFromADamagedFolder)
{
    makeFile("bad/empty.mov", "");
    makeFile("bad/truncated.mov", contentOf(testmedia::makeClip("bad/whole.mov")).left(2000));
    // A link to itself can't be resolved, and the next one leads back to its own folder, where a
    // scan that followed it would go round in circles.
    ASSERT_OK(files::makeLink(scratchPath("bad/loop"), scratchPath("bad/loop")));
    ASSERT_OK(files::makeLink(scratchPath("bad/up"), scratchPath("bad")));
    // Not even the superuser may read this one.
    ASSERT_OK(files::makeLink(scratchPath("bad/unreadable.mov"), "/proc/sys/vm/compact_memory"));
    // Opening a named pipe for reading blocks until something writes to it, so an import that
    // opened it like a file would hang here.
    run("mkfifo", {scratchPath("bad/pipe.mov")});

    import(beginInProject({scratchPath("bad")}));
    // The two whose media can't be read are imported, and named all the same.
    EXPECT_THAT(reportedNames(), ElementsAre("empty.mov", "loop", "pipe.mov", "truncated.mov", "unreadable.mov", "up"));
    picture(waitForWindow<DXImportErrorPanel>(), "errors");
    EXPECT_THAT(assetNames(), ElementsAre("empty", "truncated", "whole"));
}

TEST_F(Import, CancelLeavesNoPartialAsset)
{
    makeFile("long/a.mov");
    const QString second = makeFile("long/b.mov", QByteArray(4'000'000, 'b'));
    makeFile("long/c.mov");
    bool hasEnded = false;
    // Observed before the run starts, so that its end can't be missed.
    NOTI_IMPORT_COMPLETED.observe(&window(), [&] { hasEnded = true; });

    DXImportOptionPanel* sheet = beginInProject({scratchPath("long")});
    // The copy of the second file is held at its start, so that the cancel comes while it is in hand.
    OpenGate gate(second, "FileCopyWorker");
    if (!gate.isArmed())
        GTEST_SKIP() << "Watching the opening of files is not permitted here.";
    press(sheet, "import.button.import");
    ASSERT_TRUE(gate.waitUntilMet());
    // At this point the first file is stored and the second is shown as in progress, with its copy
    // waiting at the gate.
    ASSERT_TRUE(waitUntil([&] { return findControl(sheet, "b.mov") && assetNames() == QStringList{"a"}; }));
    savePicture(sheet, "import-running");
    // The cancel has to come before the release. The other way round, the copy could finish first
    // and b.mov would rightly be stored.
    sheet->reject();
    gate.release();
    ASSERT_TRUE(waitUntil([&] { return hasEnded; }));
    EXPECT_THAT(assetNames(), ElementsAre("a"));
    // The held file must leave no master behind, and c.mov must not have been started. The folder
    // is polled, as its state may lag behind the announced end.
    EXPECT_TRUE(waitUntil([&] { return masters() == QStringList{"a.mov"}; }));
}

TEST_F(Import, ThePageShowsWhatIsStoredWhileTheImportRuns)
{
    testmedia::makeClip("shoot/a.mov", {.frames = 2});
    testmedia::makeClip("shoot/b.mov", {.size = {180, 320}, .frames = 2});
    const QString last = makeFile("shoot/c.mov");
    bool hasEnded = false;
    NOTI_IMPORT_COMPLETED.observe(&window(), [&] { hasEnded = true; });
    DXSearchCache& search = DXSearchCache::sharedCache();
    search.searchWithProject(DXAppData::sharedData().currentLibrary()->projects().first());
    // The first search has to be finished, so that the two items seen later can only come from a
    // refresh during the import.
    ASSERT_TRUE(waitUntil([&] { return search.searchResult() && !search.isSearching(); }));

    // The copy of the last file is held at its start, so that the import is still running however busy the disk is.
    OpenGate gate(last, "FileCopyWorker");
    if (!gate.isArmed())
        GTEST_SKIP() << "Watching the opening of files is not permitted here.";
    const QPointer<DXImportOptionPanel> sheet = beginInProject({scratchPath("shoot")});
    press(sheet, "import.button.import");
    // a.mov and b.mov have to reach the page while c.mov is still held and no end has been
    // announced.
    ASSERT_TRUE(waitUntil([&] { return search.searchResult() && search.searchResult()->items().size() == 2; }));
    EXPECT_TRUE(gate.hasMet());
    EXPECT_FALSE(hasEnded);
    // The sheet may have gone by itself, which the QPointer shows. If it is there, it is cancelled
    // before the gate opens.
    if (sheet)
        sheet->reject();
    gate.release();
    ASSERT_TRUE(waitUntil([&] { return hasEnded; }));
}

TEST_F(Import, ItemsStoredBeforeTheRefreshGoesAreInItsPageAndThoseAfterAskForOneMore)
{
    const ProjectPtr project = DXAppData::sharedData().currentLibrary()->projects().first();
    DXSearchCache& search = DXSearchCache::sharedCache();
    search.searchWithProject(project);
    ASSERT_TRUE(waitUntil([&] { return search.searchResult() && !search.isSearching(); }));
    // Counting starts after the opening search has completed, so the totals below include
    // refreshes only.
    int searches = 0;
    NOTI_SEARCH_COMPLETED.observe(&window(), [&] { ++searches; });
    // Waits until no search is running before it reads the page, so the count of searches is
    // settled as well when it returns.
    const auto pageNames = [&] {
        EXPECT_TRUE(waitUntil([&] { return !search.isSearching(); }));
        QStringList names;
        for (const ThumbnailItemPtr& item : search.searchResult()->items())
            names << item->imageTitle();
        names.sort();
        return names;
    };

    // A request stores several records, whose items are announced one after the other.
    catalog().addClips(3, project);
    // Three announcements in a row share one refresh: its request has not gone out yet, so its
    // answer will cover all three.
    for (int item = 0; item < 3; ++item)
        NOTI_IMPORT_ITEM_STORED.post(project);
    EXPECT_EQ(pageNames(), assetNames());
    EXPECT_EQ(searches, 1);

    // One that is announced while the search is on its way may have come after the catalog answered it.
    catalog().addClips(1, project);
    NOTI_IMPORT_ITEM_STORED.post(project);
    // Once the request is sent, its answer may lack the item added next, so that item needs a
    // further search. The total is 1 for the first three clips, 1 for the fourth and 1 for the
    // fifth, which makes 3.
    ASSERT_TRUE(waitUntil([&] { return !search.isRequestUnsent(); }));
    catalog().addClips(1, project);
    NOTI_IMPORT_ITEM_STORED.post(project);
    EXPECT_EQ(pageNames(), assetNames());
    EXPECT_EQ(searches, 3);
    EXPECT_EQ(assetNames().size(), 5);
}

// Each refusal leaves the sheet open. One setting is changed after each alert and the next check
// speaks up: free space first, then the format, then the missing folder, and last the protected
// song.
TEST_F(Import, ChecksComeBeforeTheRun)
{
    DXCorvixAction::importOptionActionWithURLs({"/"}, nullptr);
    EXPECT_EQ(presenter.takeAlert(), LocalizedString("import.cant.import.volume"));

    const QString huge = makeFile("huge.mov");
    // Resizing sets the length without writing data, so a file of 15 TB can be offered to the
    // check for free space.
    ASSERT_TRUE(QFile::resize(huge, 15'000'000'000'000));
    DXImportOptionPanel* sheet = beginInProject({huge, makeFile("A_001.R3D"), makeFile("a.txt"), makeFile("song.m4p")});
    EXPECT_EQ(import(sheet), LocalizedString("import.not.enough.freespace"));
    press(sheet, "import.video");
    EXPECT_EQ(import(sheet), LocalizedString("import.local.not.supported.format.red"));
    press(sheet, "import.mode.leaveinplace");
    press(sheet, "import.leaveinplace.storeto");
    EXPECT_EQ(import(sheet), LocalizedString("import.leaveinplace.message.select.folder"));

    const QString store = makeFolder("store");
    presenter.willChoose({store});
    // Index 2 is the entry that opens the folder chooser, which answers with the queued folder.
    // The signal is emitted by hand, as setting the index would not count as a user's choice.
    emit findControl<QComboBox>(sheet, LocalizedString("import.leaveinplace.storeto.openpanel.title"))->activated(2);
    ASSERT_TRUE(waitUntil([&] { return DXStoreToManager::pathForProject(catalog().project()) == store; }));
    EXPECT_EQ(import(sheet), LocalizedString("import.message.cant.import.drm.contents.not.imported"));
    presenter.takeAlert();
    ASSERT_THAT(assetNames(), ElementsAre("a"));
    // The master is kept in the chosen folder, so the asset's path points there and not to the
    // scratch file it came from.
    EXPECT_EQ(assets().first()->originMasterPath(), store + "/a.txt");
    EXPECT_THAT(required(files::list(store)), ElementsAre("a.txt"));
}

TEST_F(Import, UploadsWhatTheServerCanReach)
{
    const SecondMachine other;
    const LibraryPtr remote = other.connect();
    // With an empty mount path this machine doesn't know where the library's folder is, so the
    // sheet has to ask for it below.
    ASSERT_OK(remote->update({.mountPath = ""}));
    openLibrary(remote);
    EXPECT_FALSE(commands::state(CommandId::RelinkFiles).enabled);

    DXImportOptionPanel* sheet = begin({testmedia::makeStill("a.jpg")});
    // A remote library offers no entry for making a project; findText gives -1 for a text it
    // doesn't find.
    EXPECT_EQ(findControl<QComboBox>(sheet)->findText(LocalizedString("import.device.create.project")), -1);
    EXPECT_EQ(import(sheet), LocalizedString("import.remote.enter.library.location"));
    settle();
    fill(sheet, LocalizedString("import.library.location"), other.packageFolder());
    picture(sheet, "upload");
    EXPECT_EQ(import(sheet), LocalizedString("import.report.success", "Project", "Remote Project"));
    waitForNoSheet();

    const QString kept = testmedia::makeStill("shared/kept.jpg");
    const QString gone = testmedia::makeStill("shared/gone.jpg");
    const QString outside = testmedia::makeStill("private/outside.jpg");
    sheet = begin({kept, gone, outside});
    press(sheet, "import.mode.leaveinplace");
    // Nothing has been granted to the server yet, so all three files are refused and the message
    // is the one for all. After the grant only some are out of reach, and the message changes.
    EXPECT_EQ(import(sheet), LocalizedString("import.remote.upload.server.not.access.files.all"));
    other.grant(scratchPath("shared"));
    ASSERT_OK(files::remove(gone));
    EXPECT_EQ(import(sheet), LocalizedString("import.remote.upload.server.not.access.files"));
    auto* list = waitForWindow<DXImportRejectPanel>();
    // A file outside the grants is listed too, and leaves the answers about the others alone.
    auto* rows = findControl<QListView>(list);
    QStringList listed;
    for (int row = 0; row < rows->model()->rowCount(); ++row) {
        rows->setCurrentIndex(rows->model()->index(row, 0));
        // The panel shows the path of the selected row, so selecting the rows one by one tells
        // which files are listed. A row showing neither path adds an empty string and fails the
        // check.
        listed << (findControl(list, gone) ? gone : findControl(list, outside) ? outside : QString());
    }
    EXPECT_THAT(listed, testing::UnorderedElementsAre(gone, outside));
    rows->selectAll();
    picture(list, "unreachable");
    press(list, "import.remote.upload.leaveout");
    presenter.takeAlert();
    // Leaving out the two unreachable files brings the count from 3 down to 1, which is kept.jpg.
    ASSERT_TRUE(waitUntil([&] { return findControl(sheet, LocalizedString("import.files.toupload", "1")); }));
    import(sheet);
    EXPECT_THAT(assetNames(), ElementsAre("a", "kept"));
    waitForNoSheet();

    // Left out, the unreachable files may leave only what no filter lets through, as an empty still: nothing to upload.
    sheet = begin({makeFile("shared/empty.jpg", {}), outside});
    press(sheet, "import.mode.leaveinplace");
    EXPECT_EQ(import(sheet), LocalizedString("import.remote.upload.server.not.access.files"));
    press(waitForWindow<DXImportRejectPanel>(), "import.remote.upload.leaveout");
    presenter.takeAlert();
    EXPECT_EQ(presenter.takeAlert(), LocalizedString("import.message.cant.exist.upload.fileitems"));
    waitForNoSheet();
    EXPECT_THAT(assetNames(), ElementsAre("a", "kept"));
}

TEST_F(Import, RelinksMovedMasters)
{
    // Gives -1 while there is no page, so that a wait for zero offline items can't succeed before
    // the search has answered.
    const auto countOffline = [] {
        const SearchResultPtr page = DXSearchCache::sharedCache().searchResult();
        return page ? std::ranges::count_if(page->items(),
                                            [](const auto& item) {
                                                return presentation::online(item->asset()) == presentation::Online::No;
                                            })
                    : -1;
    };
    // This mode leaves the masters where they are. Otherwise renaming their folder would take
    // nothing offline.
    preferences::importMode.set(1);
    import(beginInProject(
        {testmedia::makeClip("old/a.mov"), testmedia::makeStill("old/b.jpg"), testmedia::makeSound("old/11.wav")}));
    waitForNoSheet();
    ASSERT_OK(files::rename(scratchPath("old"), scratchPath("new"), files::IfExists::Fail));
    // An identical sound whose name is the end of the other's. It makes four files in the folder,
    // but only three are to be ticked, and 11.wav has to be matched with its own name.
    QFile::copy(scratchPath("new/11.wav"), scratchPath("new/1.wav"));
    runCommand(CommandId::Refresh);
    EXPECT_TRUE(waitUntil([&] { return countOffline() == 3; }));

    presenter.willChoose({scratchPath("new")});
    runCommand(CommandId::RelinkFiles);
    auto* sheet = waitForWindow<DXImportRelinkPanel>();
    const auto showsTicked = [&](int count) {
        return waitUntil(
            [&] { return findControl(sheet, LocalizedString("relink.items.duplicated.mesaage", count, 4)); });
    };
    ASSERT_TRUE(showsTicked(3));
    press(sheet, "relink.button.deselectall");
    EXPECT_FALSE(findControl<QPushButton>(sheet, "Relink")->isEnabled());
    auto* found = findControl<QTreeView>(sheet, LocalizedString("relink.files"));
    found->setCurrentIndex(found->model()->index(2, 0));
    QAbstractItemModel* candidates = findControl<QTreeView>(sheet, LocalizedString("relink.candidates"))->model();
    // Ticks one candidate through the model, as a click on its check box would. One tick out of
    // four is then shown, until the automatic choice restores all three.
    candidates->setData(candidates->index(0, 0), Qt::Checked, Qt::CheckStateRole);
    EXPECT_TRUE(showsTicked(1));
    press(sheet, "relink.button.autoselect");
    picture(sheet, "relink");

    press(sheet, "relink.button.relink");
    ASSERT_TRUE(waitUntil([&] { return findControl(sheet, LocalizedString("relink.items.report.success", 3)); }));
    picture(sheet, "relinked");
    press(sheet, "relink.item.button.close");
    EXPECT_TRUE(waitUntil([&] { return countOffline() == 0; }));
    QStringList sources;
    for (const AssetPtr& asset : assets())
        sources << asset->originMasterPath();
    EXPECT_THAT(sources, ElementsAre(scratchPath("new/11.wav"), scratchPath("new/a.mov"), scratchPath("new/b.jpg")));
}

using ImportOnSmallScreen = Import;

// The alias gives the test a suite name of its own, by which a run on a screen of this size can
// select it. The first check stops it on a screen of another size.
TEST_F(ImportOnSmallScreen, TheSheetKeepsItsButtonsOnScreenAsItGrows)
{
    ASSERT_EQ(QGuiApplication::primaryScreen()->size(), kSmallScreen);
    testmedia::makeStill("A/a.jpg");
    // It is placed while it gets ready, then grows by its options, and again by the new project's name.
    DXImportOptionPanel* sheet = begin({scratchPath("A")});
    chooseTarget(sheet, LocalizedString("import.device.create.project"));
    // The places of the buttons are only final once the growth has ended, so they are measured
    // after that.
    ASSERT_TRUE(waitUntil([] { return !DXViewAnimation::isAnimating(); }));
    settle();
    const QStringList parts{LocalizedString("import.button.checkmedia.import"), LocalizedString("button.cancel"),
                            LocalizedString("import.button.import"), LocalizedString("import.target.name.placeholder")};
    for (const QString& name : parts) {
        const QWidget* part = findControl(sheet, name);
        EXPECT_TRUE(part && isReachable(part)) << name.toStdString() << " is off the screen";
    }
    EXPECT_TRUE(isOnScreen(sheet));
    saveScreen("small-screen-import");
    sheet->reject();
}

using MountServer = WindowTest;

// A host name leaves the button disabled, while a numeric address is accepted and its leading
// zeros are dropped: 001 becomes 1 and 020 becomes 20, not 16 as it would if read as octal.
TEST_F(MountServer, MountsOnlyAnAddress)
{
    auto* sheet = new DXMountServerPanel("nas.local");
    sheet->begin(nullptr);
    EXPECT_FALSE(findControl<QPushButton>(sheet, "OK")->isEnabled());
    fill(sheet, {}, "192.168.001.020");
    savePicture(sheet, "import-mount");
    click(sheet, "OK");
    ASSERT_EQ(desktopSession.launched.size(), 1);
    EXPECT_EQ(desktopSession.launched.first().arguments.last(), "smb://192.168.1.20");
}

} // namespace
