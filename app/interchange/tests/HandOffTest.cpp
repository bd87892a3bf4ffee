/*
 * Exercises the ways in which catalogued assets leave for other programs: an XML or CSV file at a
 * chosen path, a document sent to an editor, and the data of a drag. The fixture imports copies of
 * one generated movie, and a test then breaks a master, adds a preview or stores annotations
 * before it starts the hand-off. Tests that use content::handOff or a browser command judge the
 * alert and the resulting file. Three tests run an ExportPass directly, because its outcome tells
 * the clips added apart from the clips exported with their annotations.
 */
#include "app/interchange/export/HandOff.h"

#include "app/Utils/PasteboardTypes.h"
#include "app/browser/DXContentViewController.h"
#include "app/browser/views/ViewHooks.h"
#include "app/interchange/formats/DXFCPXTime.h"
#include "app/interchange/formats/DXFCPXXML.h"
#include "catalog-client/ServerControl.h"
#include "catalog-client/core/AssetAnnotations.h"
#include "catalog-client/core/DXAnnotation.h"
#include "catalog-client/core/DXAsset.h"
#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/core/DXSearchManager.h"
#include "controls/DXProgressWindow.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Paths.h"
#include "platform/PropertyList.h"
#include "platform/Texts.h"
#include "platform/desktop/Editors.h"
#include "platform/mongo/Client.h"
#include "service-links/catalog-link/CatalogProtocol.h"
#include "service-links/request/LibraryEntry.h"
#include "service-links/request/Vocabulary.h"
#include "tests/app/AppTest.h"
#include "tests/media/TestMedia.h"

using namespace client;
using namespace interchange;
using namespace support;
using enum content::HandOff;
using testing::HasSubstr;

namespace {

class HandingOff : public AppTest {
protected:
    // The library has to be open before a helper runs, because importClips and givePreview both
    // reach it through catalog().
    void SetUp() override { startWithLibrary(); }

    // Every name gets the same movie bytes, so the imported assets differ by name and path alone.
    // Tests index the result in the order of the names; the drag test, for one, expects assets[1]
    // to be "b.mov".
    AssetList importClips(const QStringList& names)
    {
        const QByteArray clip = contentOf(testmedia::makeClip("clip.mov"));
        QStringList paths;
        for (const QString& name : names)
            paths << makeFile("shoot/" + name + ".mov", clip);
        return catalog().importFiles(paths, ImportType::Reference);
    }

    // Overwrites the master where it lies, so the asset stays in the catalog and its file still
    // exists but can't be read as a movie.
    static void damage(const AssetPtr& asset) { required(files::write(asset->originMasterPath(), "no movie")); }

    // A preview takes both steps: a real clip at the asset's preview path inside the library
    // package, and the flag on the asset object. Tests must therefore hand off this same object
    // afterwards.
    void givePreview(const AssetPtr& asset)
    {
        testmedia::makeClip(paths::join(catalog().library()->packageFolder(), asset->previewPath()));
        asset->setHasPreview(true);
    }

    // The answer to the file dialog is queued first, because handOff asks for the path while it
    // runs. The last argument turns true from six assets on; the callers here pass one or two, so
    // they get false.
    void exportTo(const QString& path, content::HandOff kind, const AssetList& assets)
    {
        presenter.willChoose({path});
        content::handOff(kind, assets, assets.size() > 5);
    }

    /// Runs a command on everything that the browser lists, once that is `count` assets.
    void runOnAll(CommandId command, int count)
    {
        runCommand(CommandId::Refresh);
        // The refresh may not have filled the browser yet, so each round selects again and
        // compares the count. A failed assertion returns from this helper only: the command is
        // then not run, but the calling test goes on.
        ASSERT_TRUE(waitUntil([&] {
            content::selectNextItem();
            if (auto* view = findControl<QAbstractItemView>(app().find<DXContentViewController>()))
                view->selectAll();
            return content::selectedItems().size() == count;
        }));
        runCommand(command);
    }
};

} // namespace

TEST_F(HandingOff, OneUnreadableFileOfSixGivesFiveClipsAndSaysSo)
{
    // The first three names carry characters that XML must escape (&, <, > and quotes) and
    // non-Latin letters. They must come back unchanged from a real XML parser.
    const AssetList assets = importClips({"R&D <1>", "\"Quoted\"", "海辺", "d", "e", "f"});
    // The broken asset is "f", not one of the three special names, so those are all still expected
    // in the file.
    damage(assets.last());
    const QString path = scratchPath("out.fcpxml");
    presenter.willChoose({path});
    runOnAll(CommandId::ExportFCPXML, 6);

    EXPECT_EQ(presenter.takeAlert(), LocalizedString("item.export.fcpx.partial.cant.generate"));
    // The XPath joins two counts into one text: 5 clips in all, then the 3 whose names match
    // exactly, giving "53". A name escaped twice or cut short would lower the second digit.
    EXPECT_EQ(run("xmllint", {"--xpath", R"(concat(count(//asset-clip),
        count(//asset-clip[@name='R&D <1>' or @name='"Quoted"' or @name='海辺'])))",
                              path})
                  .trimmed(),
              "53");
    EXPECT_FALSE(Sheet::isAttachedTo(&window()));
}

TEST_F(HandingOff, NothingIsWrittenOverAGoodFileWhenNothingWasAdded)
{
    const AssetList assets = importClips({"a"});
    // The folder "none" is not created here, so the clip itself is readable and it is the writing
    // that fails.
    exportTo(scratchPath("none") + "/out.xml", ExportFCP7XML, assets);
    EXPECT_TRUE(presenter.takeAlert().startsWith(LocalizedString("item.export.fcp7.cant.write")));
    // The name proposed in the file dialog comes from the asset "a", with the extension of the
    // format.
    EXPECT_EQ(presenter.fileRequests.last().startPath, "a.xml");

    // With its only master unreadable, the pass has nothing to add. It must find that out before
    // it touches the chosen file, which is why "good.xml" keeps its content.
    damage(assets.first());
    const QString path = makeFile("good.xml", "good");
    exportTo(path, ExportPremiereXML, assets);
    EXPECT_EQ(presenter.takeAlert(), LocalizedString("item.export.premiere.cant.generate.xml"));
    EXPECT_EQ(contentOf(path), "good");
}

TEST_F(HandingOff, SendsMastersWithTheirProxiesToTheEditor)
{
    const QString received = scratchPath("received.fcpxml");
    // The script gets the target path as its first argument and the sent document as its second.
    // It copies to a ".part" file and renames it, so the wait below can't see a half-written
    // document under the final name.
    const QString editor = makeFile("editor.sh", R"(cp "$2" "$1.part" && mv "$1.part" "$1")");
    ASSERT_OK(desktop::setEditor(desktop::kFinalCutProX, {QString("sh \"%1\" \"%2\"").arg(editor, received), "10.6"}));
    // The cancel test reads launches from the fixture's session object. Here the editor command
    // has to run for real, since only the script creates the file that the test waits for.
    desktop::Session::install(nullptr);
    const AssetList assets = importClips({"a", "b"});

    // Neither clip has a preview yet, so both kinds of sending find nothing to send, and each
    // explains it with its own alert.
    content::handOff(SendToFCPXWithPreviewFiles, assets, false);
    EXPECT_EQ(presenter.takeAlert(), LocalizedString("item.sendfcpx.no.previewitems"));
    content::handOff(SendToFCPXTogetherPreviewFiles, assets, false);
    EXPECT_EQ(presenter.takeAlert(), LocalizedString("item.sendfcpx.no.onlineitems"));

    // Only "a" gets a preview, so only "a" qualifies for sending master and preview together. The
    // two media-rep elements expected below are its master and its preview; a third would mean
    // that "b" had slipped in with its master alone.
    givePreview(assets.first());
    content::handOff(SendToFCPXTogetherPreviewFiles, assets, false);
    ASSERT_TRUE(waitUntil([&] { return files::exists(received); }));
    const QByteArray text = contentOf(received);
    // The editor was registered with version "10.6", and the document format is expected to follow
    // from that.
    EXPECT_TRUE(text.contains("<fcpxml version=\"1.9\">"));
    EXPECT_TRUE(text.contains(assets.first()->id().toUtf8()));
    EXPECT_EQ(text.count("<media-rep"), 2);
}

TEST_F(HandingOff, CancelStopsThePassAndSendsNothing)
{
    ASSERT_OK(desktop::setEditor(desktop::kFinalCutPro7, {"editor"}));
    // The list repeats one asset 20000 times, which keeps the pass busy long enough for the test
    // to find the progress sheet and cancel it halfway.
    content::handOff(SendToFCP7, AssetList(20000, importClips({"Interview, take 3"}).first()), true);
    // The QPointer turns null when the sheet is destroyed, and the wait after reject() relies on
    // that.
    const QPointer sheet = waitForWindow<DXProgressWindow>();
    ASSERT_TRUE(waitUntil([&] { return findControl<QLabel>(sheet, "Interview, take 3.mov"); }));
    savePicture(sheet, "interchange-sending");
    sheet->reject();
    ASSERT_TRUE(waitUntil([&] { return !sheet; }));
    // A cancelled pass leaves no trace: no editor launched, no alert about a failure, and no XML
    // document left in the temporary folder.
    EXPECT_TRUE(desktopSession.launched.isEmpty());
    EXPECT_TRUE(presenter.alerts.isEmpty());
    EXPECT_TRUE(QDir(folders::temporary()).entryList({"*.xml"}).isEmpty());
}

TEST_F(HandingOff, AClipWithoutItsAnnotationsGoesInButDoesNotCount)
{
    const AssetList assets = importClips({"a"});
    // This library shares the working connection but has a name of its own, "gone", so asking for
    // its annotations fails while the media of the assets can still be read.
    const auto unreachable =
        std::make_shared<DXLibrary>("gone", LibraryDetails{.connection = catalog().library()->connection()});
    DXFCPXXML document("Day", "1.6");
    const PassOutcome outcome =
        ExportPass{unreachable, assets, MediaChoice::Masters, libraryMediaSource()}.run(document);
    // The two counts part here: the clip is in the document, so it is added, but it went in
    // without its annotations, so it is not exported.
    EXPECT_EQ(outcome.addedCount, 1);
    EXPECT_EQ(outcome.exportedCount, 0);
}

TEST_F(HandingOff, AnAssetWhoseAnnotationsCantBeReadCostsTheOthersNoneOfTheirs)
{
    const AssetList assets = importClips({"a", "b", "c"});
    // All marks sit at frame 5, so only the comment tells them apart in the document.
    const auto annotate = [](const AssetPtr& asset, const QStringList& comments) {
        AnnotationList marks;
        for (const QString& comment : comments)
            marks << std::make_shared<DXAnnotation>(
                DXAnnotation{.assetID = asset->id(), .startFrame = 5, .comment = comment});
        required(AssetAnnotations(asset).createAnnotations(marks));
    };
    annotate(assets[0], {"Slate", "Clap", "Boom"});
    annotate(assets[1], {"Gull"});
    annotate(assets[2], {"Flash"});
    // A value that JSON can't carry fails every search that finds it, and so every request for several assets.
    const auto entry = ServerControl::call(DXCorvixService::getLibraryForDBName, catalog().library()->dbName());
    ASSERT_OK(entry);
    // The record goes straight into the database, past the catalog, because the catalog's own call
    // has no part in storing the date in "when". It belongs to "b", so only that asset's
    // annotations become unreadable.
    ASSERT_OK(
        mongo::Client(LibraryEntry(*entry).dbPortForLibrary())
            .collection(kDXCorvixCollectionAnnotations)
            .insert({{"assetid", assets[1]->id()}, {"comment", "Odd"}, {"when", QDateTime::currentDateTimeUtc()}}));

    DXFCPXXML document("Day", "1.6");
    const PassOutcome outcome =
        ExportPass{catalog().library(), assets, MediaChoice::Masters, libraryMediaSource()}.run(document);
    // All three clips are added, but "b" doesn't count as exported, and the outcome carries the
    // error that its search gave.
    EXPECT_EQ(outcome.addedCount, 3);
    EXPECT_EQ(outcome.exportedCount, 2);
    EXPECT_TRUE(outcome.annotationError);

    // The others' marks come in the order that each asset's own search gives.
    QStringList expected;
    for (const AssetPtr& asset : {assets[0], assets[2]}) {
        for (const AnnotationPtr& mark :
             required(DXSearchManager::sharedManager().searchAnnotationInAsset(asset, catalog().library())).annotations)
            expected << mark->comment;
    }
    QStringList marked;
    // Collects the marker values in document order. The class [^>] keeps a match inside one tag,
    // so a value can't be taken from a later element.
    for (const QRegularExpressionMatch& match :
         QRegularExpression(R"re(<marker [^>]*value="([^"]*)")re").globalMatch(QString::fromUtf8(document.data())))
        marked << match.captured(1);
    EXPECT_EQ(marked, expected);
    // Three marks of "a" and one of "c" make 4. The fixed number keeps the comparison above from
    // passing on two empty lists.
    EXPECT_EQ(expected.size(), 4);
}

TEST_F(HandingOff, StoredAnnotationsWhoseTimesCantBeWrittenAreLeftOutAndCounted)
{
    const AssetList assets = importClips({"a"});
    // Records that the catalog took before it checked their times.
    const auto entry = ServerControl::call(DXCorvixService::getLibraryForDBName, catalog().library()->dbName());
    ASSERT_OK(entry);
    const mongo::Collection annotations =
        mongo::Client(LibraryEntry(*entry).dbPortForLibrary()).collection(kDXCorvixCollectionAnnotations);
    // Writes to the collection directly, so times that the catalog would refuse can still be
    // stored. Marker type 0 is a marker, 1 a keyword and 2 a rating.
    const auto store = [&](const QString& comment, qint64 startFrame, qint64 duration, int markerType) {
        ASSERT_OK(annotations.insert({{"assetid", assets[0]->id()},
                                      {"comment", comment},
                                      {"startframe", startFrame},
                                      {"duration", duration},
                                      {"markertype", markerType}}));
    };
    // Four of the six can't be written: one starts below zero, one range runs backwards, and two
    // start at 2^62 and 2^46 frames, which fit in 64 bits as frame numbers but not as written
    // times. The last record is kept although its duration is -3, because a marker marks a point
    // and not a range.
    store("before", -10, 5, 1);
    store("backwards", 10, -3, 2);
    store("far", qint64(4) << 60, 1, 0);
    store("beyond", qint64(1) << 46, 1, 1);
    store("good", 10, 5, 1);
    store("marker", 20, -3, 0);

    const QString path = scratchPath("out.fcpxml");
    exportTo(path, ExportFCPXML, assets);
    EXPECT_EQ(presenter.takeAlert(), LocalizedString("item.export.fcpx.annotations.left.out", "4"));
    const QString written = QString::fromUtf8(contentOf(path));
    EXPECT_THAT(written.toStdString(), testing::AllOf(HasSubstr("value=\"good\""), HasSubstr("value=\"marker\"")));
    // Every time written reads back as one, and none of a mark lies below zero.
    for (const QRegularExpressionMatch& match :
         QRegularExpression(R"re(<(marker|keyword|rating) [^>]*>)re").globalMatch(written)) {
        for (const char* name : {"start", "duration"}) {
            const QString text =
                QRegularExpression(QString(R"re(\b%1="([^"]*)")re").arg(name)).match(match.captured(0)).captured(1);
            // The assertion ends the test at the first text that is no time, because the next line
            // reads through the result.
            const auto time = DXFCPXTime::parse(text);
            ASSERT_TRUE(time) << qPrintable(match.captured(0));
            EXPECT_GE(time->timeValue, 0) << qPrintable(match.captured(0));
        }
    }
    // The space after each tag name keeps longer element names out of the count. Two marks remain,
    // "good" and "marker", which agrees with the 4 in the alert.
    EXPECT_EQ(written.count("<keyword ") + written.count("<marker ") + written.count("<rating "), 2);
}

TEST_F(HandingOff, EachClipOfAPassOfSeveralBatchesGetsItsOwnAnnotations)
{
    // The annotations are asked for a hundred assets at a time, ahead of the readers; every clip still gets its own.
    const AssetList clips = importClips({"a", "b"});
    const QStringList comments{"Slate", "Gull"};
    for (int index = 0; index < clips.size(); ++index)
        required(AssetAnnotations(clips[index])
                     .createAnnotations({std::make_shared<DXAnnotation>(
                         DXAnnotation{.assetID = clips[index]->id(), .startFrame = 5, .comment = comments[index]})}));
    // A batch of the first clip, one of the second, and ten of the first again.
    AssetList assets;
    QStringList expected;
    // The 210 entries should yield 100 times "Slate", 100 times "Gull" and 10 times "Slate". If a
    // batch received its neighbour's annotations, the lists would differ from entry 100 on. The
    // repeats also show that each occurrence of an asset gets the marker again.
    for (const auto& [clip, count] : {std::pair{0, 100}, std::pair{1, 100}, std::pair{0, 10}}) {
        for (int each = 0; each < count; ++each) {
            assets << clips[clip];
            expected << comments[clip];
        }
    }

    DXFCPXXML document("Day", "1.6");
    const PassOutcome outcome =
        ExportPass{catalog().library(), assets, MediaChoice::Masters, libraryMediaSource()}.run(document);
    EXPECT_EQ(outcome.exportedCount, assets.size());
    QStringList marked;
    for (const QRegularExpressionMatch& match :
         QRegularExpression(R"re(<marker [^>]*value="([^"]*)")re").globalMatch(QString::fromUtf8(document.data())))
        marked << match.captured(1);
    EXPECT_EQ(marked, expected);
}

TEST_F(HandingOff, TheListReadsBackAsCSV)
{
    const AssetPtr asset = catalog().addAsset({{"name", "Say \"cheese\""}, {"tags", QStringList{"a\"b", "海"}}});
    // Made as a favorite and then flagged as a reject, this mark must appear as "Reject" in the
    // Type column. The texts "S2", "E2" and "D2" reach their columns as they stand.
    const AnnotationPtr reject = DXAnnotation::annotationWithAssetID(asset->id(), 3, 1, "S2", "E2", "D2", "reject",
                                                                     ColorLabel::None, MarkerType::Favorite, {});
    reject->isReject = true;
    required(AssetAnnotations(asset).createAnnotations(
        {DXAnnotation::annotationWithAssetID(asset->id(), 0, 2, "S", "E", "D", "one,\n\"two\"", ColorLabel::Blue,
                                             MarkerType::KeywordRange, "note"),
         reject}));
    const QString path = scratchPath("list.csv");
    exportTo(path, ExportCSV, {asset, catalog().addAsset({{"name", "bare"}})});
    ASSERT_TRUE(waitUntil([&] { return files::exists(path); }));

    // Every field is quoted, even an empty one, and no line break follows the last row.
    EXPECT_TRUE(contentOf(path).endsWith(R"("reject","","")"));
    // Python's strict CSV reader judges the quoting. Opening with newline='' preserves the line
    // break inside a comment, and the length printed first shows that each row has nine fields
    // even when the text holds commas.
    const QByteArray rows = run("python3", {"-Xutf8", "-c", R"(import csv, sys
for row in csv.reader(open(sys.argv[1], newline=''), strict=True): print(len(row), *row, sep='|'))",
                                            path});
    // Tags share one row, joined by a comma, and each annotation has its own. The asset "bare" has
    // neither, so it adds no row.
    EXPECT_EQ(rows, "9|Name|Extension|Type|Start|End|Duration|Comment|Note|Color\n"
                    "9|Say \"cheese\"|mov|Tag||||a\"b, 海||\n"
                    "9|Say \"cheese\"|mov|Keyword|S|E|D|one,\n\"two\"|note|Blue\n"
                    "9|Say \"cheese\"|mov|Reject|S2|E2|D2|reject||\n");
}

TEST_F(HandingOff, ADragCarriesIDsFilesAndFCPXML)
{
    const AssetList assets = importClips({"a", "b"});
    givePreview(assets[0]);
    // Marking "b" as a live folder asset moves its ID to another pasteboard type, while its file
    // and its clip still travel with those of "a".
    assets[1]->setIsLiveFolder(true);
    const auto data = views::dragData(assets, false);
    EXPECT_EQ(plist::parse(data->data(pasteboard::kAsset))->toStringList(), QStringList{assets[0]->id()});
    EXPECT_EQ(plist::parse(data->data(pasteboard::kLiveFolderAsset))->toStringList(), QStringList{assets[1]->id()});
    EXPECT_FALSE(data->hasFormat(pasteboard::kFCPXLibraryAsset));
    EXPECT_EQ(data->urls().value(1).toLocalFile(), scratchPath("shoot/b.mov"));
    EXPECT_EQ(data->data("text/uri-list").count("file://"), 2);
    EXPECT_EQ(data->data(pasteboard::kFCPXML).count("<asset-clip"), 2);
    EXPECT_FALSE(Sheet::isAttachedTo(&window()));

    // With true, the drag offers previews instead of masters. "b" has no preview and is left out,
    // so one URL remains.
    const QList<QUrl> previews = views::dragData(assets, true)->urls();
    ASSERT_EQ(previews.size(), 1);
    EXPECT_TRUE(previews.first().path().endsWith(assets[0]->previewPath()));

    // The upper-case extension shows that FCPXML files are recognised whatever their case. One
    // such file is passed on byte for byte; two, even the same asset twice, give empty data and an
    // alert, as does a file that is no medium.
    const AssetList others = catalog().importFiles({makeFile("Cut.FCPXML", "<cut/>"), makeFile("notes.txt")});
    EXPECT_EQ(views::dragData(others, false)->data(pasteboard::kFCPXML), "<cut/>");
    EXPECT_EQ(views::dragData({others[0], others[0]}, false)->data(pasteboard::kFCPXML), "");
    EXPECT_EQ(presenter.takeAlert(), LocalizedString("item.cant.dragdrop.fcpxml.more2"));
    EXPECT_EQ(views::dragData({others[1]}, false)->data(pasteboard::kFCPXML), "");
    EXPECT_EQ(presenter.takeAlert(), LocalizedString("item.sendfcpx.no.mediaitems"));
}
