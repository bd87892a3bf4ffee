/*
 * Runs the round trip through real widgets, files and a test catalog: proxies replaced by masters,
 * copies into a live folder, and preview downloads. The fixtures open a library first, because the
 * code under test works on the current one. Much of the work ends in callbacks, so the tests wait
 * for a visible result, such as a window, a finished copy or a notification, before they check
 * anything. Answers to dialogs are set before the action that raises the question.
 */
#include "app/Utils/DXAssetUtil.h"
#include "app/Utils/PasteboardTypes.h"
#include "app/interchange/formats/Xml.h"
#include "catalog-client/core/DXLiveFolder.h"
#include "catalog-client/core/DXSearchManager.h"
#include "extension/host/PluginWindow.h"
#include "extension/roundtrip/DXCopyListViewController.h"
#include "extension/roundtrip/DXDownloadService.h"
#include "extension/roundtrip/DXReplaceHiResPanel.h"
#include "extension/roundtrip/DropZoneViewController.h"
#include "extension/roundtrip/LiveFolderDrops.h"
#include "extension/roundtrip/MasterReplacement.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/Texts.h"
#include "platform/desktop/Editors.h"
#include "tests/app/AppTest.h"
#include "tests/client/SecondMachine.h"
#include "tests/media/TestMedia.h"

using namespace client;
using namespace extension;
using namespace support;
namespace xml = interchange::xml;

namespace {

// Sends enter and drop straight to the widget, without a system drag. Such a drag has no source
// object, so the zone takes it for one from another application.
void drop(QWidget& target, const QByteArray& text)
{
    QMimeData data;
    data.setData(pasteboard::kFCPXML, text);
    QDragEnterEvent enter({5, 5}, Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&target, &enter);
    QDropEvent release({5, 5}, Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&target, &release);
}

class DropZone : public AppTest {
protected:
    DropZone()
    {
        startWithLibrary();
        showWindow(&zone, {720, 420});
    }

    DropZoneViewController zone;
};

class LiveFolderCopies : public AppTest {
protected:
    LiveFolderCopies()
    {
        startWithLibrary();
        presenter.willChoose({makeFolder("Cards")});
        runCommand(CommandId::NewLiveFolder);
        // Copies need the folder registered and its first scan over; otherwise that scan could be
        // mistaken for the one which the copies should cause.
        EXPECT_TRUE(waitUntil([&] {
            folder =
                DXAppData::sharedData().currentLibrary()->liveFolderRegistry().liveFolderWithPath(scratchPath("Cards"));
            return folder && folder->scanStatus() == ScanStatus::Normal;
        }));
    }

    void dropFiles(const QStringList& paths)
    {
        QList<QUrl> urls;
        std::ranges::transform(paths, std::back_inserter(urls), &QUrl::fromLocalFile);
        QMimeData data;
        data.setUrls(urls);
        drops.take(data, folder);
    }

    // Waits for exactly `count` finished items; a cancelled copy counts as finished too.
    bool copiesEnd(int count) const
    {
        return waitUntil([&] { return std::ranges::count_if(queue.items(), &DXCopyItem::isFinished) == count; }, 60s);
    }

    LiveFolderPtr folder;
    // Declared before `drops`, which keeps a reference to it and therefore has to be destroyed
    // first.
    DXCopyManager queue;
    LiveFolderDrops drops{queue, nullptr};
};

using PreviewDownloads = WindowTest;

} // namespace

TEST_F(DropZone, AProjectCutWithProxiesComesBackOnTheMasters)
{
    ASSERT_OK(desktop::setEditor(desktop::kFinalCutProX, {"true", "10.4"}));
    // The ampersand in the first name has to survive being written as XML and read back.
    const AssetList assets = catalog().importFiles(
        {testmedia::makeClip(scratchPath("Harbour & quay.mov")), testmedia::makeClip(scratchPath("my_clip.mov"))});
    savePicture(&zone, "extension-drop-zone");

    // One medium of each kind: known by its uid, known by its downloaded name, and foreign.
    drop(zone, QString(R"(<fcpxml version="1.10"><resources>
        <asset id="r1" name="[Proxy] Harbour" uid="%1"><media-rep kind="original-media" sig="X" src="file:///p/1.mov"/>
            <media-rep kind="proxy-media" src="file:///p/small.mov"/></asset>
        <asset id="r2" name="my_clip_%2" uid="../../system" src="file:///p/2.mov"/>
        <asset id="r3" name="Music" src="file:///music.wav"/></resources>
        <project name="Cut"><sequence><spine><asset-clip ref="r1" name="[Proxy] Harbour"/>
            <asset-clip ref="r2" name="my_clip_%2"/></spine></sequence></project></fcpxml>)")
                   .arg(assets[0]->id(), assets[1]->id())
                   .toUtf8());
    auto* panel = waitForWindow<DXReplaceHiResPanel>();
    // The rows come from a task, so the table starts empty. The foreign medium must be listed as
    // well, which makes three.
    ASSERT_TRUE(panel && waitUntil([&] { return findControl<QTreeWidget>(panel)->topLevelItemCount() == 3; }));
    fill(panel, {}, "Conform");
    savePicture(panel, "extension-replace-proxies");
    click(panel, "Replace and Send");
    ASSERT_TRUE(waitUntil([&] { return !desktopSession.launched.isEmpty(); }));

    pugi::xml_document sent;
    // The last launch argument is the path of the project that the panel wrote.
    ASSERT_OK(xml::parse(sent, contentOf(desktopSession.launched.first().arguments.last())));
    const auto valuesOf = [&](const char* query) {
        QStringList values;
        for (const pugi::xpath_node& node : sent.select_nodes(query))
            values.append(node.attribute().value());
        return values;
    };
    // The proxy's small.mov is gone and the foreign source is unchanged. The second medium was
    // matched by its name, because "../../system" does not have the form of an asset ID.
    EXPECT_EQ(valuesOf("//@src"), (QStringList{xml::urlOfPath(assets[0]->originMasterPath()),
                                               xml::urlOfPath(assets[1]->originMasterPath()), "file:///music.wav"}));
    // These are the names from the new event downwards: the project gains its marker, the first
    // clip loses "[Proxy] ", and the second loses the underscore and the ID.
    EXPECT_EQ(valuesOf("/fcpxml/event/descendant-or-self::*/@name"),
              (QStringList{"Conform", "[Hi-Res] Cut", "Harbour", "my_clip"}));
    // The uid goes from every asset, including the one that was not found, and the signature goes
    // with the replaced source.
    EXPECT_EQ(valuesOf("//@uid | //@sig"), QStringList());
}

TEST_F(DropZone, RefusesWhatIsNotAProjectWithMedia)
{
    // Each text fails at a later check than the one before: it does not parse, its project sits
    // inside an event, or it has a project but no asset.
    const QList<std::pair<QByteArray, const char*>> cases = {
        {"<fcpxml><project>", "fcpx.replace.hires.parsing.error"},
        {"<fcpxml><event><project/></event></fcpxml>", "fcpx.replace.hires.only.support.project"},
        {"<fcpxml><resources/><project/></fcpxml>", "fcpx.replace.hires.noasset"}};
    for (const auto& [text, textKey] : cases) {
        drop(zone, text);
        EXPECT_EQ(presenter.takeAlert(), LocalizedString(textKey));
    }
}

TEST_F(LiveFolderCopies, SkipCopiesOnlyTheNewFilesWhichTheCatalogThenLists)
{
    makeFile("Cards/old.txt", "old");
    // Other is the Skip button, which is offered because just one of the three destinations is
    // taken.
    presenter.willAnswer(AlertButton::Other);
    dropFiles({testmedia::makeClip(scratchPath("Harbour.mov")), makeFile("in/old.txt", "new"),
               testmedia::makeStill(scratchPath("Slate.png"))});
    EXPECT_EQ(presenter.takeAlert(), LocalizedString("item.copy.file.exit.replace.some"));
    // Two items finish, not three: the skipped file is not put into the queue at all.
    ASSERT_TRUE(copiesEnd(2));
    EXPECT_EQ(contentOf(scratchPath("Cards/old.txt")), "old");

    const auto areListed = [&] {
        QStringList names;
        const LibraryPtr library = DXAppData::sharedData().currentLibrary();
        for (const AssetPtr& asset :
             required(DXSearchManager::sharedManager().searchAssetWithLibrary(library, Predicate(), 0, 10)).result)
            names.append(asset->name());
        return names.contains("Harbour") && names.contains("Slate");
    };
    // The copies show up after the requested scan, not as soon as they are on disk, hence the long
    // wait.
    EXPECT_TRUE(waitUntil(areListed, 60s));
    DXCopyListViewController list(queue);
    showWindow(&list);
    const QAbstractItemModel& rows = *list.findChild<QAbstractItemView*>()->model();
    QStringList icons;
    for (int row = 0; row < rows.rowCount(); ++row)
        icons << rows.data(rows.index(row, 0), Qt::DecorationRole).value<QIcon>().name();
    // The clip was dropped before the still, so this expects the list to show the latest copy
    // first.
    EXPECT_EQ(icons, QStringList({DXAssetUtil::typeIconLiveFolderWithType(MediaType::Image),
                                  DXAssetUtil::typeIconLiveFolderWithType(MediaType::Video)}));
    savePicture(&list, "extension-copies");
}

TEST_F(LiveFolderCopies, ACancelledReplaceKeepsTheOldFile)
{
    makeFile("Cards/take.bin", "old");
    const QString source = makeFile("in/take.bin", "new");
    // Growing the file to 4,000,000,000 bytes makes the copy last long enough to be cancelled
    // midway.
    ASSERT_TRUE(QFile::resize(source, 4'000'000'000));
    QObject canceller;
    queue.changed.observe(&canceller, [&, cancelled = false]() mutable {
        // The flag is set before the cancel call, so a further change that the call brings about
        // does not cancel a second time.
        if (queue.progress() && !std::exchange(cancelled, true))
            queue.cancelWithID(queue.items().first().ID);
    });
    presenter.willAnswer(AlertButton::OK);
    dropFiles({source});
    ASSERT_TRUE(copiesEnd(1));
    // The item must end by the cancellation; a copy that had simply completed would make the
    // checks below meaningless.
    EXPECT_EQ(queue.items().first().errorMessage, "copy aborted");
    EXPECT_EQ(contentOf(scratchPath("Cards/take.bin")), "old");
    // Hidden files are listed too, so a partial copy left under another name would be noticed.
    EXPECT_EQ(QDir(scratchPath("Cards")).entryList(QDir::Files | QDir::Hidden), QStringList{"take.bin"});
}

TEST_F(LiveFolderCopies, NothingIsCopiedOntoOrIntoItsOwnSource)
{
    const QString inside = makeFile("Cards/day/day/take.mov");
    ASSERT_TRUE(QFile::link(scratchPath("Cards"), scratchPath("link")));
    // Three ways to overlap: through the link, "day" is its own destination; the inner "day" would
    // replace the folder that holds it; and "Cards" would be copied into itself.
    for (const QString& source : {scratchPath("link/day"), paths::parent(inside), scratchPath("Cards")})
        EXPECT_FALSE(CopyPlan::make({source}, *folder, {})) << qPrintable(source);

    // Neither file exists in the folder, so the second is marked as replacing purely because the
    // first one claims the same destination.
    const CopyPlan twins = required(CopyPlan::make({makeFile("a/take.mov"), makeFile("b/take.mov")}, *folder, {}));
    EXPECT_FALSE(twins.copies[0].replaces);
    EXPECT_TRUE(twins.copies[1].replaces);
}

TEST_F(PreviewDownloads, ABatchEndsWithThePreviewsThatArrived)
{
    TestClient catalog;
    SecondMachine machine;
    const LibraryPtr library = machine.connect();
    const auto addRemote = [&](const QString& name) {
        return catalog.addAsset(
            {{"name", name}, {"haspreview", true}, {"previewpath", "/Media/Preview/" + name + ".mov"}},
            library->projectTree().projects().first());
    };
    // The catalog promises a preview for both assets, but a file is written for the first alone,
    // so the second download cannot succeed.
    const AssetList assets = {addRemote("here"), addRemote("missing")};
    const QString preview = paths::join(machine.packageFolder(), "Media/Preview/here.mov");
    ASSERT_OK(files::makeFolder(paths::parent(preview)));
    ASSERT_OK(files::write(preview, "preview"));

    DXDownloadService service;
    // An empty optional means that no notification has come, which an empty list could not tell
    // from a batch without previews.
    std::optional<AssetList> arrived;
    // Observing starts before the items are queued, so the notification cannot be missed.
    NOTI_DOWNLOAD_COMPLETED.observe(&service, [&](const AssetList& batch) { arrived = batch; });
    DXDownloadManager::sharedManager().addDownloadPreviewItemsWithAssets(assets);
    ASSERT_TRUE(waitUntil([&] { return arrived.has_value(); }, 60s));
    // The batch is reported once both items have ended, and it carries just the one that arrived.
    ASSERT_EQ(arrived->size(), 1);
    EXPECT_EQ(arrived->first()->id(), assets.first()->id());
}
