/*
 * Runs the whole application against a test catalog and checks the inspector from selection to
 * stored record. A test usually adds assets, calls `list` until the page shows them, selects some
 * with `select`, acts on the inspector's controls and then waits for the catalog or the view to
 * follow. Saving, searching and jobs finish later than the call that starts them, so results are
 * mostly polled for. Several tests change files or records from outside, to see whether the page's
 * own copies keep up.
 */
#include "app/Utils/DXAssetUtil.h"
#include "app/Utils/Preferences.h"
#include "app/browser/DXContentViewController.h"
#include "app/browser/list/DXListViewController.h"
#include "app/browser/list/ListModel.h"
#include "app/browser/search/AssetChanges.h"
#include "app/browser/search/AssetPresentation.h"
#include "app/browser/search/ContentActions.h"
#include "app/browser/search/DXSearchCache.h"
#include "app/browser/search/DXThumbnailItem.h"
#include "app/browser/search/Geocoder.h"
#include "app/metadata/DXInspectorViewController.h"
#include "app/metadata/basic/JobListView.h"
#include "app/metadata/basic/MasterStatusView.h"
#include "app/metadata/basic/PreviewStatusView.h"
#include "app/metadata/basic/StatusRow.h"
#include "app/metadata/map/MapView.h"
#include "app/metadata/map/Mercator.h"
#include "app/metadata/model/DXMetaViewManager.h"
#include "app/metadata/model/DXRoleManager.h"
#include "app/metadata/tests/Gestures.h"
#include "catalog-client/core/AssetOperations.h"
#include "catalog-client/core/DXAsset.h"
#include "catalog-client/core/DXCorvixUtil.h"
#include "catalog-client/core/DXSearchManager.h"
#include "controls/DXSlateLabel.h"
#include "controls/DXSlateTokenField.h"
#include "metadata-kit/DXMetaNameSpace.h"
#include "platform/Files.h"
#include "platform/Format.h"
#include "platform/Paths.h"
#include "platform/Texts.h"
#include "platform/http/Server.h"
#include "service-links/request/JobTypes.h"
#include "tests/app/AppTest.h"
#include "tests/app/OtherClient.h"
#include "tests/client/SecondMachine.h"
#include "tests/media/TestMedia.h"
#include "workflow/DXSqlite.h"

using namespace client;
using namespace support;

namespace {

// `select` looks its assets up on the current page, so `list` has to come first. Both helpers use
// fatal assertions, which leave the helper but not the test that called it.
class Inspector : public AppTest {
protected:
    Inspector() { startWithLibrary(); }

    QWidget* inspector() const { return app().find<DXInspectorViewController>(); }
    QLineEdit* field(const QString& name) const { return findControl<QLineEdit>(inspector(), name); }

    /// Searches until the page lists that many assets.
    void list(qsizetype count)
    {
        DXSearchCache& search = DXSearchCache::sharedCache();
        settle();
        search.searchWithProject(nullptr);
        // Waits for the exact count, because a search that ends too early may not have found the
        // newest assets yet.
        ASSERT_TRUE(waitUntil([&] { return !search.isSearching() && search.searchResult()->items().size() == count; }));
        settle();
    }

    void select(const AssetList& assets)
    {
        const SearchResultPtr page = DXSearchCache::sharedCache().searchResult();
        ItemSelection selection{&window(), page->thumbnailItemsWithAssets(assets), {}};
        for (const AssetPtr& asset : assets)
            selection.indexes << page->indexOfAssetID(asset->id());
        // The assets may be given in another order than the page's, but the indexes are posted in
        // ascending order.
        std::ranges::sort(selection.indexes);
        NOTI_SEARCH_ITEM_SELECTION_CHANGED.post(selection);
        // Fails when one of the assets isn't on the page.
        ASSERT_EQ(content::selectedItems().size(), assets.size());
    }

    /// What the catalog holds.
    static QVariant stored(const AssetPtr& asset, const QString& keyPath)
    {
        // Takes nothing but the ID from the asset passed in and searches the catalog for the
        // record, so an outdated copy will do.
        const LibraryPtr library = DXAppData::sharedData().currentLibrary();
        return required(DXSearchManager::sharedManager().searchAssetWithLibrary(library, asset->id()))
            ->metaValue(keyPath);
    }

    static bool comesToHold(const AssetPtr& asset, const QString& keyPath, const QVariant& value)
    {
        return waitUntil([&] { return stored(asset, keyPath) == value; });
    }
};

// Follows edits through the ways in which they are saved or dropped: the Save button, Revert,
// choosing another asset, and quitting. The values are then read in a second run of the
// application.
TEST_F(Inspector, CustomFieldsOfTwoAssetsSurviveARestart)
{
    DXMetaViewManager& layout = DXMetaViewManager::sharedManager();
    layout.customNameSpace()->addMetaProperty(DXMetaProperty::metaPropertyWithName("client", "String", "custom"));
    layout.customNameSpace()->addMetaProperty(DXMetaProperty::metaPropertyWithName("day", "Integer", "custom"));
    // The second run reads the field definitions from the file, so they must be saved before the
    // first one quits.
    ASSERT_OK(layout.saveCustomMeta());
    layout.addMetaGroup({"Shoot", {"custom.client", "custom.day"}});
    NOTI_METADATA_VIEW_GROUP_CHANGED.post();
    const AssetList clips = catalog().addClips(3);
    list(3);
    runCommand(CommandId::InspectorMetadata);
    choose(findControl<QComboBox>(inspector(), "Field Group"), "Shoot");

    select({clips[0]});
    enter(inspector(), "client", "Acme");
    enter(inspector(), "day", "4");
    // The dot marks unsaved edits, and the Save button goes away once they are stored.
    EXPECT_TRUE(findControl(inspector(), "Metadata •"));
    click(inspector(), "Save");
    ASSERT_TRUE(waitUntil([&] { return !findControl(inspector(), "Save"); }));

    select({clips[0], clips[1]});
    // The first clip has day 4 and the second has none, which counts as mixed.
    EXPECT_EQ(field("day")->placeholderText(), "Mixed");
    // This 9 must reach neither clip. At the end the first still has 4 and the second has no day.
    enter(inspector(), "day", "9");
    click(inspector(), "Revert");
    fill(inspector(), "client", "Bolt");
    // "Bolt" was meant for the two clips selected before. The third must neither show nor receive
    // it.
    select({clips[2]}); // saves, even without Return
    EXPECT_EQ(field("client")->text(), "");
    ASSERT_TRUE(comesToHold(clips[1], "custom.client", "Bolt"));
    settle();
    fill(inspector(), "client", "Cato"); // and then quits, without saving

    quit();
    start();
    ASSERT_TRUE(waitUntil([] { return DXAppData::sharedData().isConnected(); }));
    list(3);
    runCommand(CommandId::InspectorMetadata);
    select({clips[0]});
    EXPECT_EQ(field("client")->text(), "Bolt");
    EXPECT_EQ(field("day")->text(), "4");
    EXPECT_FALSE(stored(clips[1], "custom.day").isValid());
    select({clips[2]});
    EXPECT_EQ(field("client")->text(), "Cato");
}

TEST_F(Inspector, ASubroleIsStoredAndExported)
{
    // Makes the subrole known first, because the roles menu offers just those in the list.
    content::addRoleWithKeyPath(content::RoleKind::Video, "video.Aerial");
    const AssetPtr clip = catalog().importFiles({testmedia::makeClip("drone.mov")}).first();
    list(1);
    runCommand(CommandId::InspectorMetadata);
    select({clip});
    auto* roles = findControl<QPushButton>(inspector(), "Roles");
    // The clip stores no role, so the button shows the display names of both defaults.
    EXPECT_EQ(roles->text(), "Video.Dialogue");
    findMenuItem(roles->menu(), "    Aerial")->trigger();
    savePicture(&window(), "inspector-metadata");
    click(inspector(), "Save");
    ASSERT_TRUE(comesToHold(clip, kRolesKeyPath + ".videorole", "video.Aerial"));
    settle();

    // The presenter is told the answer before the command runs, since the command asks for the
    // destination.
    const QString document = scratchPath("drone.fcpxml");
    presenter.willChoose({document});
    runCommand(CommandId::ExportFCPXML);
    ASSERT_TRUE(waitUntil([&] { return files::exists(document); }));
    EXPECT_TRUE(contentOf(document).contains("video.Aerial"));
}

// The three stills differ in nothing but name and extension. Together they get no format badge,
// while one alone shows its own.
TEST_F(Inspector, TheFormatBadgeNamesOnlyAFormatThatTheSelectionShares)
{
    const AssetList stills = catalog().addAssets({{{"name", "a"}, {"type", 2}, {"fileext", "jpg"}},
                                                  {{"name", "b"}, {"type", 2}, {"fileext", "png"}},
                                                  {{"name", "c"}, {"type", 2}, {"fileext", "tif"}}});
    list(3);
    select(stills);
    for (const char* word : {"JPG", "PNG", "TIF", "TROVANE"})
        EXPECT_FALSE(findControl<QLabel>(inspector(), word)) << word;
    select({stills[1]});
    EXPECT_TRUE(findControl<QLabel>(inspector(), "PNG"));
}

TEST_F(Inspector, EditsOfSeveralAssetsKeepWhatIsTheirOwn)
{
    const AssetList clips = catalog().addAssets(
        {{{"name", "one"}, {"tags", QStringList{"a", "b"}}}, {{"name", "two"}, {"tags", QStringList{"b", "c"}}}});
    list(2);
    select(clips);
    auto* tags = findControl<DXSlateTokenField>(inspector());
    // The clips have a and b, and b and c, so b is what they share.
    EXPECT_EQ(tags->tokens(), QStringList{"b"});
    QTest::keyClicks(tags->editor(), "d");
    // The notification arrives while "d" is still being typed, and the field must not be reset by
    // it.
    NOTI_SEARCH_ITEMS_UPDATED.post({}); // leaves the typing alone
    QTest::keyClick(tags->editor(), Qt::Key_Return);
    // Only the added tag is applied, to each clip's own list: a, b becomes a, b, d, and b, c
    // becomes b, c, d. Writing the field's content instead would lose a and c.
    ASSERT_TRUE(comesToHold(clips[0], "tags", QVariantList{"a", "b", "d"}));
    EXPECT_EQ(stored(clips[1], "tags"), (QVariantList{"b", "c", "d"})) << "in their order, the new ones last";
    // Only the tag typed here joins the list, not those that the assets had already.
    EXPECT_EQ(preferences::tagsString(), "d");

    const AssetPtr last = content::selectedItems().last()->asset();
    // One title for several assets is numbered in the order of the selection, so the last of two
    // becomes "Take 2".
    enter(inspector(), "Title", "Take");
    EXPECT_TRUE(comesToHold(last, "name", "Take 2"));
    click(inspector(), "Flag");
    EXPECT_TRUE(waitUntil([&] { return findControl(inspector(), "Remove Flag"); }));
    savePicture(inspector(), "inspector-several");

    select({last});
    // A blank title is refused, and the field shows the old name again.
    enter(inspector(), "Title", "  ");
    EXPECT_EQ(field("Title")->text(), "Take 2");

    DXSearchCache::sharedCache().searchTrash();
    EXPECT_TRUE(waitUntil([&] { return findControl(inspector(), "Nothing Selected"); }));
}

// Has a real preview encoded, hence the long wait, and never selects the clip again: the light has
// to follow the job by itself.
TEST_F(Inspector, ThePreviewLightTurnsGreenByItself)
{
    const AssetPtr clip = catalog().importFiles({testmedia::makeClip("Harbour at dawn.mov")}).first();
    ASSERT_OK(AssetOperations(catalog().library()).updateAssets({clip}, QVariantMap{{"tags", QStringList{"sea"}}}));
    list(1);
    select({clip});
    auto* preview = findControl<PreviewStatusView>(inspector());
    click(preview, "Preview Actions");
    ASSERT_EQ(preview->light(), Light::Off);
    auto* menu = preview->findChild<QMenu*>();
    findMenuItem(menu, "Create Preview")->trigger();
    // The click above opened the menu, and triggering an action from code doesn't close it.
    menu->close();

    ASSERT_TRUE(waitUntil([&] { return preview->light() == Light::Green; }, 120s));
    auto* jobs = findControl<JobListView>(inspector());
    // Jobs are listed below the workflow they belong to, so this is the first job of the first
    // group.
    const QModelIndex job = jobs->model()->index(0, 0, jobs->model()->index(0, 0));
    EXPECT_EQ(job.data(), "Encode Preview");
    // A finished job's name reads as light text on the dark list, not as the default black.
    const QImage row = jobs->viewport()->grab(jobs->visualRect(job)).toImage();
    // Lightness goes from 0 to 255. The brightest greyish pixel of the row must lie above 150.
    int lightest = 0;
    for (int y = 0; y < row.height(); ++y) {
        for (int x = 0; x < row.width(); ++x) {
            if (const QColor pixel = row.pixelColor(x, y); pixel.hslSaturation() < 40) // not the status icon
                lightest = std::max(lightest, pixel.lightness());
        }
    }
    EXPECT_GT(lightest, 150);
    savePicture(&window(), "inspector-info");
    // Clicking a finished job just says that it is done. On a failed one the same click runs it
    // again, as the next test shows.
    emit jobs->clicked(job);
    EXPECT_TRUE(presenter.takeAlert().contains("is done"));
}

// Makes the job fail by putting a text in place of the movie, then restores the movie and starts
// the job again by clicking its row.
TEST_F(Inspector, AFailedJobIsRunAgainFromItsRow)
{
    const AssetPtr clip = catalog().importFiles({testmedia::makeClip("Pier.mov")}).first();
    const QString master = clip->managedMasterPath();
    const QString kept = scratchPath("kept.mov");
    ASSERT_OK(files::rename(master, kept, files::IfExists::Fail));
    ASSERT_OK(files::write(master, "not a movie"));
    list(1);
    select({clip});
    auto* preview = findControl<PreviewStatusView>(inspector());
    click(preview, "Preview Actions");
    auto* menu = preview->findChild<QMenu*>();
    findMenuItem(menu, "Create Preview")->trigger();
    menu->close();
    ASSERT_TRUE(waitUntil([&] { return preview->light() == Light::Red; }, 120s));

    // The row says why, and its tool tip says it in full.
    auto* jobs = findControl<JobListView>(inspector());
    // The index is kept for the check after the second run, so the test counts on the list
    // updating this row in place.
    const QModelIndex failed = jobs->model()->index(0, 0, jobs->model()->index(0, 0));
    ASSERT_TRUE(waitUntil([&] { return failed.data().toString().contains("failed"); }));
    const QString tip = failed.data(Qt::ToolTipRole).toString();
    EXPECT_TRUE(tip.contains("failed") && tip.contains("try it again")) << tip.toStdString();
    EXPECT_TRUE(failed.data().toString().contains(" failed: ")) << "with the worker's reason";
    savePicture(&window(), "inspector-failed-job");

    // The text file still lies at the master's path, so the movie has to replace it.
    ASSERT_OK(files::rename(kept, master, files::IfExists::Replace));
    emit jobs->clicked(failed);
    EXPECT_TRUE(presenter.takeAlert().contains("failed"));
    EXPECT_TRUE(waitUntil([&] { return preview->light() == Light::Green; }, 120s));
    // The reason for the failure must go once the job has succeeded.
    EXPECT_TRUE(waitUntil([&] { return failed.data(Qt::ToolTipRole).toString().isEmpty(); }));
}

// A copy job and a metadata job that waits for it make up one workflow. The copy is reported as
// failed, and the row of the second job must then explain itself.
TEST_F(Inspector, TheJobsAfterAFailedOneSayWhyTheyDidNotRun)
{
    const AssetPtr clip = catalog().importFiles({testmedia::makeClip("Quay.mov")}).first();
    DXSqlite& queue = DXSqlite::sharedInstance();
    QString copy;
    // Taken as a worker takes it, so that the copy worker finds none.
    ASSERT_OK(queue.inOneStep([&] {
        // The shared workflow ID puts both jobs into one group, and `after` names the job that has
        // to succeed first.
        const auto add = [&](JobType type, const QString& action, const QString& after) {
            const DXJobItem job{.jobType = type,
                                .action = action,
                                .assetID = clip->id(),
                                .dbName = catalog().library()->dbName(),
                                .workflowID = "deliver",
                                .workflowName = "Deliver",
                                .input = clip->managedMasterPath(),
                                .output = scratchPath("Deliveries/Quay.mov"),
                                .prevJobID = after,
                                .dataDict = {{"value", "Red"}, {"updatedb", false}}};
            return queue.addJob(job, "run").valueOr({});
        };
        copy = add(JobType::Copy, jobaction::kCopy, {});
        add(JobType::Metadata, "color", copy);
        // Takes the copy job within the same step that adds it, which leaves no moment for another
        // worker to get it.
        EXPECT_TRUE(queue.requestJobWithType(JobType::Copy).valueOr(std::nullopt));
    }));
    ASSERT_OK(queue.reportResultWithJobID(copy, JobType::Copy, false, {}, "The folder Deliveries is gone."));

    list(1);
    select({clip});
    auto* jobs = findControl<JobListView>(inspector());
    const auto rowText = [&](int row) {
        return jobs->model()->index(row, 0, jobs->model()->index(0, 0)).data().toString();
    };
    // Row 0 is the copy with the reported reason. Row 1 never ran and points to the job before it.
    ASSERT_TRUE(waitUntil([&] { return rowText(1).contains("The job before it failed"); })) << qPrintable(rowText(1));
    EXPECT_TRUE(rowText(0).contains("The folder Deliveries is gone.")) << qPrintable(rowText(0));
    savePicture(&window(), "inspector-failed-chain");
}

// Imports by reference, so the photo's path is part of its record and breaks when the file is
// moved.
TEST_F(Inspector, RelinksAMovedFileButNeverToItself)
{
    const QString original = testmedia::makeStill("card/photo.jpg");
    const AssetPtr photo = catalog().importFiles({original}, ImportType::Reference).first();
    const QString moved = scratchPath("archive/renamed.jpg");
    ASSERT_OK(files::rename(original, moved, files::IfExists::Fail));
    list(1);
    select({photo});
    // Answers the file dialog in advance, then looks through the open windows for one that asks to
    // confirm. When there is none the helper simply returns, and the caller checks the alert.
    const auto relinkTo = [&](const QString& path) {
        presenter.willChoose({path});
        click(inspector(), "Relink");
        for (QWidget* shown : visibleWindows()) {
            if (auto* button = findControl<QPushButton>(shown, "Relink…")) {
                savePicture(shown, "inspector-relink");
                return button->click();
            }
        }
    };

    // The asset's own master is refused as a target, and the stored path stays what it was.
    relinkTo(photo->managedMasterPath());
    EXPECT_TRUE(presenter.takeAlert().contains("could not be linked"));
    EXPECT_EQ(stored(photo, "importfrompath"), original);

    relinkTo(moved);
    // The moved file brings up a question first. The path checked below shows that the link was
    // made after it.
    EXPECT_TRUE(presenter.takeAlert().contains("Relink to it anyway?"));
    click(inspector(), "Show in File Manager");
    EXPECT_EQ(desktopSession.revealed, QStringList{moved});
    EXPECT_EQ(stored(photo, "importfrompath"), moved);
}

TEST_F(Inspector, TheMasterLightAndTheListsColumnTellTheSame)
{
    const AssetPtr photo = catalog().importFiles({testmedia::makeStill("card/photo.jpg")}).first();
    const QString master = photo->managedMasterPath();
    runCommand(CommandId::ViewList);
    list(1);
    // The page has its own object for the asset. The online state has to be asked for that one and
    // not for the imported `photo`.
    const AssetPtr listed = DXSearchCache::sharedCache().searchResult()->items().first()->asset();
    ASSERT_TRUE(waitUntil([&] { return presentation::online(listed) == presentation::Online::Yes; }));

    // Moved away in another program after the list was checked: what the inspector sees, the list says too.
    ASSERT_OK(files::rename(master, master + ".away", files::IfExists::Fail));
    select({photo});
    const auto* light = findControl<MasterStatusView>(inspector())->findChild<StatusRow*>();
    ASSERT_TRUE(waitUntil([&] { return light->light() == Light::Red; }));
    EXPECT_TRUE(waitUntil([&] { return presentation::online(listed) == presentation::Online::No; }));

    // Moved back while the application was in the background.
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    ASSERT_OK(files::rename(master + ".away", master, files::IfExists::Fail));
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_TRUE(waitUntil([&] { return light->light() == Light::Green; }));
    EXPECT_TRUE(waitUntil([&] { return presentation::online(listed) == presentation::Online::Yes; }));
}

TEST_F(Inspector, ShowsWhatAnotherProgramChangedOnceTheAssetIsChosen)
{
    const AssetList clips = catalog().addAssets({{{"name", "one"}}, {{"name", "two"}}});
    list(2);
    select({clips[0]});
    // As a workflow's worker does, from a process of its own: the page's copy of the record knows nothing of it.
    const AssetPtr elsewhere = DXAsset::assetWithDictionary(clips[0]->assetDictionary());
    const LibraryPtr library = DXAppData::sharedData().currentLibrary();
    ASSERT_OK(AssetOperations(library).updateAssets({elsewhere}, QVariantMap{{"tags", QStringList{"approved"}}}));
    // Selecting the other clip and coming back is what makes the inspector read the record again.
    select({clips[1]});
    select({clips[0]});
    auto* tags = findControl<DXSlateTokenField>(inspector());
    EXPECT_TRUE(waitUntil([&] { return tags->tokens() == QStringList{"approved"}; }))
        << tags->tokens().join(',').toStdString();
    EXPECT_EQ(content::selectedItems().first()->asset()->tags(), QStringList{"approved"})
        << "The page keeps the old one";
}

// After a change the page's record is replaced by one read from the catalog. The test makes three
// kinds of change in turn and checks after each that import details, media line, duration, preview
// and online state are still there.
TEST_F(Inspector, ARecordReadAgainKeepsEveryFactOfTheView)
{
    const AssetPtr clip = catalog().importFiles({testmedia::makeClip("Harbour.mov")}).first();
    const AssetPtr other = catalog().addAsset({{"name", "other"}});
    ASSERT_OK(AssetOperations(catalog().library())
                  .updateAssets({clip}, QVariantMap{{"importdisklabel", "CARD 7"},
                                                    {"importvolume", "/media/card7"},
                                                    {"importfrompath", "/media/card7/DCIM/Harbour.mov"},
                                                    {"haspreview", true}}));
    list(2);
    // The page's copy, which a search made meanwhile replaces.
    const auto shown = [&] { return DXSearchCache::sharedCache().searchResult()->assetWithAssetID(clip->id()); };
    const QString mediaLine = DXAssetUtil::mediaInfoFromAsset(shown());
    ASSERT_FALSE(mediaLine.isEmpty());
    ASSERT_FALSE(DXAssetUtil::durationFromAsset(shown()).isEmpty());
    ASSERT_TRUE(waitUntil([&] { return presentation::online(shown()) == presentation::Online::Yes; }));
    const auto fact = [&](const QString& name) {
        const auto labels = inspector()->findChildren<DXSlateLabel*>();
        const auto value = std::ranges::find_if(labels, [&](auto* label) { return label->accessibleName() == name; });
        // A missing label gives a text that fits no expectation, so the test fails with a readable
        // message.
        return value == labels.end() ? QString("(none)") : (*value)->text();
    };

    // Each changes the stored record, so that the next read differs from the page's copy and replaces it.
    struct Edit {
        const char* name;
        std::function<void()> make;
        std::function<bool(const AssetPtr&)> isShown;
    };
    const std::vector<Edit> edits{
        {"a rating in the list", [&] { changes::setRating(content::selectedItems(), 4); },
         [](const AssetPtr& asset) { return asset->rating() == 4; }},
        {"a flag", [&] { changes::toggleFlag(content::selectedItems()); },
         [](const AssetPtr& asset) { return asset->flagged(); }},
        {"another program",
         [&] {
             // The page can't know of this change yet. That is why its `isShown` accepts at once,
             // and the wait for the update date below does the work.
             const AssetPtr elsewhere = DXAsset::assetWithDictionary(shown()->metaDataDictionary());
             ASSERT_OK(AssetOperations(catalog().library()).updateAssets({elsewhere}, QVariantMap{{"rating", 1}}));
         },
         [](const AssetPtr&) { return true; }},
    };
    for (const auto& [edit, make, isShown] : edits) {
        SCOPED_TRACE(edit);
        select({clip});
        make();
        ASSERT_TRUE(waitUntil([&] { return isShown(shown()); }));
        // Choosing another asset and then this one again has the record read from the catalog.
        select({other});
        select({clip});
        const QDateTime changed = DXCorvixUtil::dateFromNumber(stored(clip, "updatedate"));
        // Equal update dates prove that the page now holds the new record. Checking earlier could
        // pass on the old copy.
        ASSERT_TRUE(waitUntil([&] { return shown()->updateDate() == changed; }));
        settle();
        const AssetPtr asset = shown();
        EXPECT_EQ(fact("Disk label"), "CARD 7");
        EXPECT_EQ(fact("Volume"), "/media/card7");
        EXPECT_EQ(asset->importFromPath(), "/media/card7/DCIM/Harbour.mov");
        EXPECT_EQ(DXAssetUtil::mediaInfoFromAsset(asset), mediaLine);
        EXPECT_FALSE(DXAssetUtil::durationFromAsset(asset).isEmpty());
        EXPECT_TRUE(asset->hasPreview()) << "Sharing to a review service needs it";
        EXPECT_EQ(presentation::onlineString(asset), "Online");
    }
    savePicture(&window(), "inspector-record-read-again");
}

using InspectorOnSmallScreen = Inspector;

TEST_F(InspectorOnSmallScreen, SaysWhereAMasterIsInWholeSentences)
{
    // The question whether a text fits has a meaning on the small screen alone, so the test stops
    // at another size.
    ASSERT_EQ(QGuiApplication::primaryScreen()->size(), kSmallScreen);
    SecondMachine other({.shared = true, .creatable = true});
    const LibraryPtr library = other.connect();
    const AssetPtr clip =
        catalog()
            .importFiles({testmedia::makeClip("Harbour.mov")}, ImportType::Copy, library->projects().first())
            .first();
    // Its package isn't reached from here: its server hands the master over.
    ASSERT_OK(library->update({.mountPath = QString()}));
    openLibrary(library);
    list(1);
    select({clip});
    const QString sentence = LocalizedString("meta.general.location.server");
    DXSlateLabel* location = nullptr;
    // Searches again on each try, as the label appears once the location is known.
    ASSERT_TRUE(waitUntil([&] {
        location = findControl<DXSlateLabel>(inspector(), sentence);
        return location != nullptr;
    }));
    settle();
    // A wrapping label is whole when it is as high as its text needs at that width. A label of one
    // line is whole when its text is no wider than its contents.
    const bool isWhole = location->wordWrap() ? location->height() >= location->heightForWidth(location->width())
                                              : location->fontMetrics().horizontalAdvance(location->text()) <=
                                                    location->contentsRect().width();
    EXPECT_TRUE(isWhole) << "Shortened to " << location->width() << " pixels";
    saveScreen("small-screen-inspector");
}

// Two users change the tags of one clip in turn. Each save must apply just the user's own
// additions and removals to what the catalog holds by then.
TEST_F(Inspector, ShowsAnotherUsersTagsAndChangesOnlyTheUsersOwn)
{
    const AssetPtr clip = catalog().addAsset({{"name", "Harbour"}});
    list(1);
    select({clip});
    const support::OtherClient other;
    auto* tags = findControl<DXSlateTokenField>(inspector());
    ASSERT_EQ(other.update(clip, {{"tags", QStringList{"approved", "sea"}}}), 0);
    // Without choosing it again.
    ASSERT_TRUE(waitUntil([&] {
        return tags->tokens() == QStringList({"approved", "sea"});
    })) << tags->tokens().join(',').toStdString();

    // The user types while the other adds a tag, which the field, busy, doesn't show yet.
    QTest::keyClicks(tags->editor(), "mi");
    ASSERT_EQ(other.update(clip, {{"tags", QStringList{"approved", "sea", "night"}}}), 0);
    const auto shown = [&] { return DXSearchCache::sharedCache().searchResult()->assetWithAssetID(clip->id()); };
    // The page's record already has "night" while the field still shows the user's typing.
    ASSERT_TRUE(waitUntil([&] { return shown()->tags().contains("night"); }));
    EXPECT_EQ(tags->tokens(), QStringList({"approved", "sea", "mi"})) << "The typing stays";
    QTest::keyClicks(tags->editor(), "ne");
    QTest::keyClick(tags->editor(), Qt::Key_Return);
    const auto comeToBe = [&](const QStringList& wanted) {
        return waitUntil([&] { return stored(clip, "tags").toStringList() == wanted; });
    };
    // "night" was never in the field. Storing the field's four-character view of things,
    // "approved, sea, mine", would have removed it.
    EXPECT_TRUE(comeToBe({"approved", "sea", "night", "mine"}))
        << stored(clip, "tags").toStringList().join(',').toStdString();
    ASSERT_TRUE(waitUntil([&] { return tags->tokens().size() == 4; }));

    // A removal takes only that tag.
    QTest::keyClick(tags->editor(), Qt::Key_Backspace);
    ASSERT_EQ(other.update(clip, {{"tags", QStringList{"approved", "sea", "night", "mine", "dusk"}}}), 0);
    QTest::keyClick(tags->editor(), Qt::Key_Return);
    EXPECT_TRUE(comeToBe({"approved", "sea", "night", "dusk"}))
        << stored(clip, "tags").toStringList().join(',').toStdString();
    EXPECT_TRUE(waitUntil([&] { return tags->tokens() == QStringList({"approved", "sea", "night", "dusk"}); }));
    savePicture(&window(), "inspector-tags-of-two-users");
}

TEST_F(Inspector, ASizeNotKnownYetReadsTheSameInTheListAndHere)
{
    // This clip has a size and the other record has none, which gives one asset of each kind for
    // the sum below.
    const AssetPtr clip = catalog().addAsset({{"name", "Harbour"}, {"filesize", 1'500'000}});
    const support::OtherClient other;
    ASSERT_EQ(other.addImages(1), 0); // a record whose file is still on its way
    list(2);
    const SearchResultPtr page = DXSearchCache::sharedCache().searchResult();
    const auto found =
        std::ranges::find_if(page->items(), [](auto& item) { return item->asset()->name() == "Still 0"; });
    ASSERT_NE(found, page->items().end());
    const AssetPtr still = (*found)->asset();

    // The cast relies on the list view showing a ListModel.
    const auto* rows = static_cast<const ListModel*>(&app().find<DXListViewController>()->model());
    const QModelIndex size = rows->index(rows->rowOf(*found), int(indexOfColumn(rows->columns(), "filesize")));
    EXPECT_EQ(size.data().toString(), "Size unknown");
    const auto summary = [&] {
        QStringList texts;
        for (const DXSlateLabel* label : inspector()->findChildren<DXSlateLabel*>())
            texts << label->text();
        return texts.join('|');
    };
    select({still});
    EXPECT_THAT(summary().toStdString(), testing::HasSubstr("Size unknown"));
    EXPECT_THAT(summary().toStdString(), testing::Not(testing::HasSubstr("bytes")));
    select({still, clip});
    // One unknown size makes the whole sum unknown. Showing 1,500,000 bytes as the total of both
    // would be wrong.
    EXPECT_THAT(summary().toStdString(), testing::HasSubstr("Size unknown  ·  --:--:--.--"));
    EXPECT_THAT(summary().toStdString(), testing::Not(testing::HasSubstr("in all")));
    savePicture(inspector(), "inspector-size-unknown");
}

// Two pairs of clips share their names, one short and one long. The short name serves as the
// title's placeholder, and the long one gives way to the count.
TEST_F(Inspector, SeveralAssetsShowNoDurationAndTheirCountWhereTheirNameWouldBeCut)
{
    const QString longName = "Harbour at dawn, second unit, wide lens, from the north pier";
    const AssetList clips = catalog().addAssets({{{"name", "Take"}, {"filesize", 1000}},
                                                 {{"name", "Take"}, {"filesize", 2000}},
                                                 {{"name", longName}},
                                                 {{"name", longName}}});
    list(4);
    select({clips[0], clips[1]});
    EXPECT_EQ(field("Title")->placeholderText(), "Take");
    const auto kindLine = [&] {
        const auto labels = inspector()->findChildren<DXSlateLabel*>();
        const auto line = std::ranges::find_if(labels, [](auto* label) { return label->text().contains("in all"); });
        return line == labels.end() ? QString("(none)") : (*line)->text();
    };
    // 1000 and 2000 bytes make 3.00 KB, with 1000 bytes to the kilobyte. The duration stays a row
    // of dashes.
    EXPECT_EQ(kindLine(), "3.00 KB in all  ·  --:--:--.--");
    savePicture(inspector(), "inspector-several-short-name");

    select({clips[2], clips[3]});
    EXPECT_EQ(field("Title")->placeholderText(), "2 items selected") << "the whole name would not fit";
    savePicture(inspector(), "inspector-several-long-name");
}

TEST_F(Inspector, NamesAProjectThatAnotherClientMadeJustBefore)
{
    const support::OtherClient other;
    // The project is made by another client while this application is running, so its name isn't
    // among those read at the start.
    const QString project = other.addProject("Harbour");
    ASSERT_FALSE(project.isEmpty());
    ASSERT_EQ(other.addImages(1, project), 0);
    list(1); // at once, before anything else here has read the projects again
    const AssetPtr still = DXSearchCache::sharedCache().searchResult()->items().first()->asset();
    select({still});
    const auto labels = inspector()->findChildren<DXSlateLabel*>();
    const auto fact = std::ranges::find_if(labels, [](auto* label) { return label->accessibleName() == "Project"; });
    ASSERT_NE(fact, labels.end());
    EXPECT_EQ((*fact)->text(), "Harbour");
}

// Both records lack something that selecting them fills in: the photo's file date is out of step
// with the disk, and the clip's camera value sits under "extra".
TEST_F(Inspector, SelectingMendsOldRecords)
{
    const AssetPtr photo = catalog().importFiles({testmedia::makeStill("photo.jpg")}).first();
    const AssetPtr red =
        catalog().addAsset({{"name", "A001"}, {"fileext", "R3D"}, {"extra", QVariantMap{{"iso", 800}}}});
    run("touch", {"-d", "2020-01-02 03:04:05.678 UTC", photo->managedMasterPath()});
    list(2);
    select({photo});
    // The date is stored as one number made of its UTC digits, so 2020-01-02 03:04:05.678 becomes
    // 20200102030405678.
    EXPECT_TRUE(comesToHold(photo, "modifydate", 20200102030405678LL));
    select({red});
    // The value 800 is found below "red" after the selection, where the fields of this format are
    // looked up.
    EXPECT_TRUE(comesToHold(red, "red.iso", 800));
}

TEST_F(Inspector, AReadOnlyLibraryRefusesEdits)
{
    // The library accepts new assets but no edits, so a clip can be added for the test and then
    // not be changed.
    const SecondMachine server({.shared = true, .creatable = true, .editable = false});
    const LibraryPtr library = server.connect();
    const AssetPtr clip = catalog().addAsset({{"name", "theirs"}}, library->projects().first());
    openLibrary(library);
    list(1);
    ASSERT_FALSE(DXAppData::sharedData().isEditableLibrary());
    select({clip});

    enter(inspector(), "Title", "mine");
    EXPECT_TRUE(presenter.takeAlert().contains("can't rename"));
    // After the refusal the field must show the stored name and not the typed one.
    EXPECT_EQ(field("Title")->text(), "theirs");

    runCommand(CommandId::InspectorMetadata);
    enter(inspector(), "Scene", "12");
    click(inspector(), "Save");
    EXPECT_TRUE(presenter.takeAlert().contains("can't edit metadata"));
    EXPECT_EQ(field("Scene")->text(), "");
    // Quits while the server still runs. It is a local object and goes at the end of this body,
    // before the fixture does.
    quit();
}

// The map and the selection must follow each other in both directions: choosing a photo selects
// its pin, and clicking a pin chooses its photo.
TEST_F(Inspector, TheMapKeepsInStepWithItsStrip)
{
    const AssetList photos = catalog().importFiles({testmedia::makeGeotaggedJpeg("Sydney.jpg", -33.8688, 151.2093),
                                                    testmedia::makeGeotaggedJpeg("Perth.jpg", -31.95, 115.86),
                                                    testmedia::makeStill("Nowhere.jpg")});
    list(3);
    content::setMapMode(true);
    auto* map = findControl<MapView>(&window());
    ASSERT_TRUE(map);
    // The third photo has no place and so gets no pin.
    ASSERT_EQ(map->annotations().size(), 2);
    const QPointF sydney = mercator::project(-33.8688, 151.2093);
    const QPointF pin = map->annotationWithID(photos[0]->id())->position;
    EXPECT_LT(QLineF(pin, sydney).length(), 1e-6);

    const double span = map->region().span;
    // Compares in view pixels and waits, as the map may take a moment to arrive.
    const auto hasCenteredOn = [&](const QPointF& place) {
        return waitUntil([&] { return QLineF(map->toView(place), QRectF(map->rect()).center()).length() < 0.01; });
    };
    select({photos[1]});
    EXPECT_EQ(map->selectedAnnotation()->title, "Perth");
    // Selecting may move the map but must not zoom it.
    EXPECT_EQ(map->region().span, span);
    select({photos[2]});
    EXPECT_FALSE(map->selectedAnnotation());

    // The click goes 12 pixels above the exact place, where the body of the pin is drawn.
    QTest::mouseClick(map, Qt::LeftButton, {}, map->toView(pin).toPoint() - QPoint(0, 12));
    ASSERT_TRUE(hasCenteredOn(pin));
    EXPECT_EQ(content::selectedItems().first()->asset()->name(), "Sydney");
    settle();
    savePicture(&window(), "map-offline");

    QImage tile(256, 256, QImage::Format_RGB32);
    tile.fill(Qt::darkCyan);
    const QString tileFile = scratchPath("tile.png");
    tile.save(tileFile);
    // Answers each request with the same tile. The handler refers to `tileFile`, which is declared
    // earlier and therefore outlives the server.
    const auto tileServer = required(http::Server::start(
        {.loopbackOnly = true, .handle = [&](const auto&) { return http::ServerResponse::withFile(tileFile); }}));
    maptiles::satelliteURL.set(formatText("http://127.0.0.1:%d/{z}/{x}/{y}.png", tileServer->port()));
    click(&window(), "Satellite");
    EXPECT_EQ(preferences::mapType(), 1);
    // One pixel near the corner is enough, since the tile has a single colour.
    EXPECT_TRUE(waitUntil([&] { return map->grab().toImage().pixelColor(5, 5) == Qt::darkCyan; }));

    // The clicked photo is still selected, so it is the one that goes, and one pin is left.
    runCommand(CommandId::MoveToTrash);
    EXPECT_TRUE(waitUntil([&] { return map->annotations().size() == 1; }));
}

TEST_F(Inspector, APlaceThatCantBeLookedUpKeepsTheMapAndSaysSo)
{
    catalog().importFiles({testmedia::makeGeotaggedJpeg("Sydney.jpg", -33.8688, 151.2093)});
    list(1);
    content::setMapMode(true);
    auto* map = findControl<MapView>(&window());
    ASSERT_TRUE(map);

    // Nothing answers at the reserved port, so the lookup fails without leaving the machine.
    geocoder::serviceURL.set(formatText("http://127.0.0.1:%d/search", reservePort()));
    DXSearchCache& search = DXSearchCache::sharedCache();
    search.searchWithMapAddress("Harbour Bridge");
    ASSERT_TRUE(waitUntil([&] { return !search.isSearching() && search.searchResult()->error(); }));
    settle();
    EXPECT_TRUE(map->isVisible());
    EXPECT_TRUE(findControl<QLabel>(&window(), LocalizedString("map.place.cant.look.up", "Harbour Bridge")));
    // A failed lookup isn't an empty result, so the message for no items must not appear.
    EXPECT_FALSE(findControl<QLabel>(&window(), LocalizedString("search.noitems")));
    savePicture(&window(), "map-place-not-looked-up");
}

} // namespace
