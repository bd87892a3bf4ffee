/*
 * Tests live folders through the running application, with real files in a scratch folder and the
 * catalog's answers as evidence. The fixture adds a folder by the same command a user would run,
 * waits for scans to end, and reads the catalog back as asset IDs by path. Comparing those IDs
 * before and after a change shows whether an asset followed its file or was made anew. Much of the
 * work happens in the background, so the tests wait for a state, and where nothing more should
 * appear they let the application settle first.
 */
#include "app/Sidebar/model/DXSidebarManager.h"
#include "app/Sidebar/model/SidebarHooks.h"
#include "app/Utils/DXAppData.h"
#include "app/Utils/Preferences.h"
#include "app/browser/search/DXSearchCache.h"
#include "app/live-folders/DXLiveFolderRemoveWindow.h"
#include "app/live-folders/DXLiveFolderService.h"
#include "app/live-folders/info/DXLiveFolderInfoPopup.h"
#include "catalog-client/core/AssetOperations.h"
#include "catalog-client/core/DXAnnotation.h"
#include "catalog-client/core/DXSearchManager.h"
#include "platform/FileCopy.h"
#include "platform/NativePath.h"
#include "platform/Texts.h"
#include "tests/app/AppTest.h"
#include "tests/media/TestMedia.h"

#include <unistd.h>

using namespace client;
using namespace livefolders;
using namespace support;

namespace {

using IDsByPath = QMap<QString, QString>;

// The helpers need a library, so a test calls startWithLibrary before them.
class LiveFolders : public AppTest {
protected:
    LiveFolderPtr add(const QString& folder)
    {
        // The answer is laid ready before the command runs, since the command is what opens the
        // chooser.
        presenter.willChoose({folder});
        runCommand(CommandId::NewLiveFolder);
        LiveFolderPtr node;
        EXPECT_TRUE(waitUntil(
            [&] {
                node = library()->liveFolderRegistry().liveFolderWithPath(folder);
                // The node can exist before its first scan is over, so its status and the
                // service's are awaited too. If the wait fails, the test goes on with whatever
                // node was found, perhaps null.
                return node && node->scanStatus() == ScanStatus::Normal && service().isAllScanCompleted();
            },
            60s));
        return node;
    }

    void scan(const LiveFolderPtr& folder)
    {
        service().manualScanWithLiveFolder(folder);
        // A fatal assertion leaves only this helper, not the test that called it.
        ASSERT_TRUE(waitUntil([&] { return service().isAllScanCompleted(); }, 60s));
    }

    static LibraryPtr library() { return DXAppData::sharedData().currentLibrary(); }
    DXLiveFolderService& service() const
    {
        // The service is looked up among the application's children, so a test fails with an
        // exception when it isn't there.
        for (QObject* child : app().children()) {
            if (auto* found = dynamic_cast<DXLiveFolderService*>(child))
                return *found;
        }
        throw std::runtime_error("The service is not wired in");
    }

    static AssetList assets()
    {
        return required(DXSearchManager::sharedManager().searchAssetWithLibrary(library(), Predicate(), 0, 1000))
            .result;
    }

    /// The assets' IDs, by their files' paths below the scratch folder.
    static IDsByPath catalogued()
    {
        IDsByPath ids;
        for (const AssetPtr& asset : assets()) {
            // Cuts off the scratch folder and its slash. With "/tmp/s" as the folder, "/tmp/s/x"
            // has 8 characters, so 7 are cut and "/tmp/s/live/a.txt" becomes "live/a.txt".
            const QString path = asset->importFromPath().sliced(scratchPath("x").size() - 1);
            // A second asset for the same file gets a key of its own. Without that it would
            // replace the first in the map and go unnoticed.
            ids.insert(ids.contains(path) ? path + " (twice)" : path, asset->id());
        }
        return ids;
    }

    static testing::AssertionResult catalogBecomes(const IDsByPath& expected)
    {
        // Compares IDs as well as paths, so an asset that was deleted and made again under the
        // same path doesn't pass.
        if (waitUntil([&] { return catalogued() == expected; }))
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << qPrintable(catalogued().keys().join(", "));
    }

    static void move(const QString& from, const QString& to)
    {
        EXPECT_OK(files::move(scratchPath(from), scratchPath(to)));
    }
};

} // namespace

TEST_F(LiveFolders, TheBrowserShowsWhatTheFirstScanFound)
{
    startWithLibrary();
    makeFile("live/notes.txt");
    add(scratchPath("live"));
    EXPECT_TRUE(waitUntil([] {
        const SearchResultPtr& page = DXSearchCache::sharedCache().searchResult();
        // The page can be null until a search has answered.
        return page && page->items().size() == 1;
    }));
    const auto counted = [](qint64 count) {
        return waitUntil([&] {
            const auto allMedia = DXSidebarManager::sharedManager().eventItemForEventType(EventType::AllMedia);
            return allMedia && allMedia->totalSearchCount == count;
        });
    };
    EXPECT_TRUE(counted(1));
    makeFile("live/more notes.txt");
    scan(library()->liveFolderRegistry().liveFolderWithPath(scratchPath("live")));
    EXPECT_TRUE(counted(2)) << "The sidebar's count stays behind the scan";
}

TEST_F(LiveFolders, ANameThatIsNotUTF8IsCataloguedOnceByItsBytes)
{
    startWithLibrary();
    // Octal 377 is the byte 0xFF, which no valid UTF-8 text contains. The name is built from
    // bytes, and decoding has to give a text that leads back to them.
    const QString odd = NativePath::decode(NativePath(makeFolder("live")).bytes() + "/bad\377name.txt");
    ASSERT_OK(files::write(odd, "notes"));
    const LiveFolderPtr root = add(scratchPath("live"));
    ASSERT_TRUE(waitUntil([] { return assets().size() == 1; }));
    // If the decoded path didn't match the file again, a further scan would add a second asset or
    // lose the first.
    scan(root);
    scan(root);
    ASSERT_EQ(assets().size(), 1);
    // The managed master is a link, and its target must read as the same path that the file was
    // written to.
    EXPECT_EQ(required(files::linkTarget(assets()[0]->managedMasterPath())), odd);
}

// A first scan reads the media of its new files on several threads ahead of cataloguing them.
TEST_F(LiveFolders, AFirstScanGivesEachClipTheFactsAndThumbnailOfItsOwnFile)
{
    startWithLibrary();
    // The widths all differ, so facts taken from another thread's file would show.
    const QMap<QString, QSize> sizes{{"live/a/wide.mov", {320, 180}},
                                     {"live/a/tall.mov", {180, 320}},
                                     {"live/b/large.mov", {640, 360}},
                                     {"live/b/small.mov", {160, 120}},
                                     {"live/square.mov", {200, 200}}};
    for (auto clip = sizes.begin(); clip != sizes.end(); ++clip)
        testmedia::makeClip(clip.key(), {.size = clip.value(), .frames = 2});
    // This file isn't in the map, so it is expected to have a width of 0 and no thumbnail.
    makeFile("live/b/notes.txt");
    QFile unfinished(testmedia::makeClip("live/b/unfinished.mov", {.frames = 2}));
    ASSERT_TRUE(unfinished.open(QIODevice::Append)); // still being written, so left for a later scan

    add(scratchPath("live"));
    // Five clips and the notes make six. The unfinished clip isn't among them.
    ASSERT_EQ(assets().size(), sizes.size() + 1);
    for (const AssetPtr& asset : assets()) {
        const QString path = asset->importFromPath().sliced(scratchPath("x").size() - 1);
        const QSize size = sizes.value(path, {0, 0});
        EXPECT_EQ(asset->metaValue(u"mediainfo.video_width").toInt(), size.width()) << qPrintable(path);
        const QImage thumbnail = QImage::fromData(files::read(asset->thumbnailURL().toLocalFile()).valueOr({}));
        EXPECT_EQ(thumbnail.isNull(), size.isEmpty()) << qPrintable(path);
        // Only the orientation is compared, since a thumbnail needn't have the clip's size. For
        // the square clip, 200 > 200 is false, so its thumbnail must not be wider than high.
        if (!thumbnail.isNull())
            EXPECT_EQ(thumbnail.width() > thumbnail.height(), size.width() > size.height()) << qPrintable(path);
    }
    // No half-written media may stay in the package. The names start with a dot, so hidden files
    // have to be asked for.
    QStringList drafts;
    for (QDirIterator file(library()->packageFolder() + "/Media", {".partial*"}, QDir::Files | QDir::Hidden,
                           QDirIterator::Subdirectories);
         file.hasNext();)
        drafts.append(file.next());
    EXPECT_TRUE(drafts.isEmpty()) << qPrintable(drafts.join(", "));
}

TEST_F(LiveFolders, AnAssetFollowsItsFileFromTheLastWriteUntilItLeaves)
{
    startWithLibrary();
    // Made before the folder is added, so that its node exists and its ID can be compared after
    // the rename.
    makeFolder("live/day 1");
    const LiveFolderPtr root = add(scratchPath("live"));
    const QString nodeID = root->subFolders().value(0)->id();

    QFile slow(scratchPath("live/notes.txt"));
    // Unbuffered, so that each write reaches the file at once while it stays open.
    ASSERT_TRUE(slow.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    slow.write("half");
    scan(root);
    // The scan saw the file, but it is still open for writing and so isn't catalogued.
    EXPECT_TRUE(assets().isEmpty());
    slow.write(" and half");
    slow.close();
    // No scan is asked for here; the service has to notice the end of the writing by itself.
    ASSERT_TRUE(waitUntil([] { return assets().size() == 1; }));
    const QString id = assets()[0]->id();
    // "half" has 4 bytes and " and half" has 9, which makes 13.
    EXPECT_EQ(assets()[0]->fileSize(), 13);

    move("live/notes.txt", "live/script.txt");
    ASSERT_TRUE(catalogBecomes({{"live/script.txt", id}}));
    move("live/script.txt", "live/day 1/script.txt");
    ASSERT_TRUE(catalogBecomes({{"live/day 1/script.txt", id}}));
    // A renamed folder is watched on under its new name, and its old name is no failure to report.
    testing::internal::CaptureStderr();
    move("live/day 1", "live/v1.2");
    const bool followed = catalogBecomes({{"live/v1.2/script.txt", id}});
    // The renamed folder keeps its node, rather than getting a new one while the old is deleted.
    EXPECT_EQ(assets()[0]->liveSubFolder()->id(), nodeID);

    makeFile("live/v1.2/script.txt", "the second draft");
    // The new text is 16 bytes long, so this size shows that the change was heard under the
    // folder's new name.
    const bool heard = waitUntil([] { return assets()[0]->fileSize() == 16; });
    const QString logged = QString::fromStdString(testing::internal::GetCapturedStderr());
    // Fatal checks wait until the capture has ended; returning earlier would leave the error
    // output captured.
    ASSERT_TRUE(followed && heard);
    EXPECT_FALSE(logged.contains("Could not access the path")) << qPrintable(logged);
    EXPECT_EQ(catalogued().values(), QStringList{id});

    move("live/v1.2", "elsewhere");
    EXPECT_TRUE(waitUntil([&] {
        // Deletion depends on the passing of time, so the clock is moved on, but only while no
        // scan is under way.
        Clock::advance(service().isAllScanCompleted() ? 11s : 0s);
        return assets().isEmpty() && root->subFolders().isEmpty();
    }));
    // Leaving the catalog must not touch the file itself.
    EXPECT_EQ(contentOf(scratchPath("elsewhere/script.txt")), "the second draft");
}

TEST_F(LiveFolders, WhatHappenedWhileTheApplicationWasClosedIsFoundAtItsStart)
{
    startWithLibrary();
    for (const char* name : {"a", "c", "left", "right", "linked", "saved"})
        makeFile(formatText("live/%@.txt", name), name);
    add(scratchPath("live"));
    const IDsByPath before = catalogued();
    ASSERT_EQ(before.size(), 6);
    // From here until start, nothing watches the folder, so the first scan has to work out each
    // change from what it finds on disk.
    quit();

    ASSERT_OK(files::remove(scratchPath("live/a.txt")));
    makeFile("live/b.txt", "b"); // likely under the file number that has just come free
    move("live/c.txt", "live/new/d.txt");
    // Left and right change places by way of a third name, so both paths still exist but each
    // holds the other's file.
    move("live/left.txt", "live/swap");
    move("live/right.txt", "live/left.txt");
    move("live/swap", "live/right.txt");
    // A hard link: two names for one file. Only one of them can keep the asset.
    ASSERT_EQ(::link(qPrintable(scratchPath("live/linked.txt")), qPrintable(scratchPath("live/also.txt"))), 0);
    ASSERT_OK(files::write(scratchPath("live/saved.txt"), "saved by replacing"));
    start();

    // In sorted order, as the map's keys are; otherwise the comparison would fail.
    const QStringList expected{"live/also.txt",  "live/b.txt",     "live/left.txt", "live/linked.txt",
                               "live/new/d.txt", "live/right.txt", "live/saved.txt"};
    ASSERT_TRUE(waitUntil([&] { return DXAppData::sharedData().isConnected() && catalogued().keys() == expected; }));
    const IDsByPath after = catalogued();
    // Neither the new file nor the second name of the linked one may take over an asset from
    // before.
    EXPECT_FALSE(before.values().contains(after["live/b.txt"]));
    EXPECT_FALSE(before.values().contains(after["live/also.txt"]));
    EXPECT_EQ(after["live/new/d.txt"], before["live/c.txt"]);
    // The asset goes with the file and not with the name, so the left path now has the ID that was
    // the right one's.
    EXPECT_EQ(after["live/left.txt"], before["live/right.txt"]);
    EXPECT_EQ(after["live/linked.txt"], before["live/linked.txt"]);
    // Here the path is what stays the same, and the asset keeps its ID although the content was
    // rewritten.
    EXPECT_EQ(after["live/saved.txt"], before["live/saved.txt"]);
}

TEST_F(LiveFolders, AFolderThatIsMissingUnmountedOrUnreadableLosesNothing)
{
    startWithLibrary();
    makeFile("live/a.txt");
    makeFile("live/card/b.txt");
    const LiveFolderPtr root = add(scratchPath("live"));
    const IDsByPath before = catalogued();

    move("live/card", "unplugged card");
    // An empty folder in the old place looks like a mount point without its card. Its files must
    // not be taken for deleted.
    makeFolder("live/card");
    scan(root);
    EXPECT_EQ(catalogued(), before);
    // The empty folder stands in the way, so the move has to replace it.
    ASSERT_OK(files::move(scratchPath("unplugged card"), scratchPath("live/card"), {files::IfExists::Replace}));

    move("live", "unplugged");
    scan(root);
    EXPECT_EQ(root->scanStatus(), ScanStatus::FolderOffline);
    // An empty folder in place of the root is treated like a missing one, not as a folder whose
    // files were all deleted.
    makeFolder("live");
    scan(root);
    EXPECT_EQ(root->scanStatus(), ScanStatus::FolderOffline);
    ASSERT_OK(files::remove(scratchPath("live")));
    // The link points to its own name, so following it goes round in a loop and gives an error
    // other than "not found".
    ASSERT_OK(files::makeLink(scratchPath("live"), "live")); // fails to list even for the superuser
    scan(root);
    EXPECT_EQ(root->scanStatus(), ScanStatus::Error);
    EXPECT_EQ(catalogued(), before);

    ASSERT_OK(files::remove(scratchPath("live")));
    scan(root);
    move("unplugged", "live");
    // No scan is asked for after the folder returns. Once the clock has moved on, the service must
    // find it by itself.
    Clock::advance(6s);
    ASSERT_TRUE(waitUntil([&] { return root->scanStatus() == ScanStatus::Normal && service().isAllScanCompleted(); }));
    EXPECT_EQ(catalogued(), before);
    makeFile("live/card/c.txt");
    // The two files from before and this new one make three.
    EXPECT_TRUE(waitUntil([] { return assets().size() == 3; })) << "It is watched again";
}

TEST_F(LiveFolders, RemovingOneLeavesItsNeighboursAndTheFiles)
{
    startWithLibrary();
    // "A/BC" starts with the text "A/B", and "backup/A/B" contains it. A removal that compared
    // plain text instead of whole path parts would take these files too.
    for (const char* path : {"A/B/kept.txt", "A/B/dropped.txt", "A/BC/other.txt", "backup/A/B/copy.txt"})
        makeFile(path);
    const LiveFolderPtr removed = add(scratchPath("A/B"));
    const LiveFolderPtr neighbour = add(scratchPath("A/BC"));
    add(scratchPath("backup"));
    // A holds both folders added before, so choosing it has to be refused.
    presenter.willChoose({scratchPath("A")});
    runCommand(CommandId::NewLiveFolder);
    EXPECT_TRUE(presenter.takeAlert().contains("It holds the live folder"));

    IDsByPath expected = catalogued();
    const AssetPtr kept =
        required(DXSearchManager::sharedManager().searchAssetWithLibrary(library(), expected["A/B/kept.txt"]));
    // Moving this asset into a project makes it more than a part of the live folder, so emptying
    // the folder must spare it.
    ASSERT_OK(AssetOperations(library()).moveAssets({kept}, catalog().project()));
    // Without a value as long as there is no answer, which keeps "not yet" apart from a failure.
    std::optional<bool> emptied;
    // Scanning stops before the folder is emptied, so that no event adds the files again
    // meanwhile.
    sidebar::unscanLiveFolder(removed);
    sidebar::emptyLiveFolder(removed, true, [&](bool outcome) { emptied = outcome; });
    savePicture(waitForWindow<DXLiveFolderRemoveWindow>(), "live-folder-remove");
    ASSERT_TRUE(waitUntil([&] { return emptied.has_value(); }));
    EXPECT_TRUE(*emptied);
    sidebar::forgetLiveFolderFiles(removed);
    settle();
    // Had the removal taken something from the neighbour's records, a scan after it would show in
    // the comparison below.
    scan(neighbour);

    expected.remove("A/B/dropped.txt");
    EXPECT_EQ(catalogued(), expected);
    // Read from the catalog again, because `kept` was fetched before the move.
    EXPECT_FALSE(
        required(DXSearchManager::sharedManager().searchAssetWithLibrary(library(), kept->id()))->isLiveFolder());
    EXPECT_TRUE(files::exists(scratchPath("A/B/dropped.txt")));
}

TEST_F(LiveFolders, ASidecarBringsTagsAndAnnotations)
{
    startWithLibrary();
    // Without this preference the sidecar would be ignored.
    preferences::importLiveFolderAssetAnnotationFromTVPXML.set(true);
    testmedia::makeClip(scratchPath("live/day 1/clip.final.mov"));
    // One annotation is whole, one has no start frame, and one has a start frame that is no
    // number. The color 8 lies above the highest label, 7.
    makeFile("live/day 1/clip.final.tvpxml",
             R"(<tvpxml><asset><tag>b-roll,interview</tag><rating>4</rating><color>8</color>
        <annotations><annotation><startframe>5</startframe><duration>1</duration><starttimecode>00:00:00:05</starttimecode>
        <endtimecode>00:00:00:05</endtimecode><durationtimecode>00:00:00:01</durationtimecode><comment>Hello</comment>
        <color>3</color></annotation><annotation><comment>No time</comment></annotation><annotation>
        <startframe>abc</startframe><duration>1</duration><starttimecode>00:00:00:00</starttimecode>
        <endtimecode>00:00:00:00</endtimecode><durationtimecode>00:00:00:01</durationtimecode><comment>No digits</comment>
        </annotation></annotations></asset></tvpxml>)");
    const LiveFolderPtr root = add(scratchPath("live"));

    ASSERT_EQ(assets().size(), 1);
    const AssetPtr clip = assets()[0];
    EXPECT_EQ(clip->tags(), (QStringList{"b-roll", "interview"}));
    EXPECT_EQ(clip->rating(), 4);
    const AnnotationList annotations =
        required(DXSearchManager::sharedManager().searchAnnotationInAsset(clip, library())).annotations;
    // Only the whole one arrives. The "abc" start frame is dropped while the sidecar is read; the
    // one without a start passes that step and is left out later.
    ASSERT_EQ(annotations.size(), 1);
    EXPECT_EQ(annotations[0]->comment, "Hello");

    DXLiveFolderInfoPopup popup(root);
    showWindow(&popup);
    // The text appears only after the count's search has answered, hence the wait.
    EXPECT_TRUE(waitUntil([&] { return findControl(&popup, "1 item"); }));
    savePicture(&popup, "live-folder-info");
}

TEST_F(LiveFolders, ARemoteRequestScansOnlyAFileOfTheFolderItself)
{
    startWithLibrary();
    const LiveFolderPtr root = add(makeFolder("live"));
    sidebar::unscanLiveFolder(root); // so that no event can do the request's work
    makeFile("secret.txt");
    makeFile("live/asked for.txt");
    makeFile("live/other.txt");

    LiveFolderRegistry& registry = library()->liveFolderRegistry();
    // The answer to this request doesn't matter here; what counts is that the file outside never
    // reaches the catalog.
    std::ignore =
        await([&](auto done) { registry.requestManualScanForLiveFolder(root->id(), "../secret.txt", nullptr, done); });
    EXPECT_OK(
        await([&](auto done) { registry.requestManualScanForLiveFolder(root->id(), "asked for.txt", nullptr, done); }));
    ASSERT_TRUE(waitUntil([] { return !assets().isEmpty(); }));
    // The wanted file has arrived by now. Settling gives a wrongly taken one the time to appear as
    // well.
    settle();
    // The file next to it is missing too, so a request covers one file and not its folder.
    EXPECT_EQ(catalogued().keys(), QStringList{"live/asked for.txt"});
}

TEST_F(LiveFolders, ALinkThatLeadsOutOfTheFolderIsLeftOut)
{
    startWithLibrary();
    const QString secret = makeFile("elsewhere/secret.txt");
    ASSERT_OK(files::makeLink(scratchPath("live/sneaky.mov"), secret));
    // A link whose target lies inside the folder is kept, and both it and its target are
    // catalogued.
    ASSERT_OK(files::makeLink(scratchPath("live/near.txt"), makeFile("live/inside.txt")));
    const LiveFolderPtr root = add(scratchPath("live"));
    const QStringList inside{"live/inside.txt", "live/near.txt"};
    EXPECT_EQ(catalogued().keys(), inside);

    // Nor does a scan of that one file take it.
    LiveFolderRegistry& registry = library()->liveFolderRegistry();
    // The request itself succeeds even though the link is then left out, so the catalog has to be
    // checked afterwards.
    EXPECT_OK(
        await([&](auto done) { registry.requestManualScanForLiveFolder(root->id(), "sneaky.mov", nullptr, done); }));
    ASSERT_TRUE(waitUntil([&] { return service().isAllScanCompleted(); }));
    settle();
    EXPECT_EQ(catalogued().keys(), inside);
}
